#pragma once

#include <string>
#include <vector>

namespace tembrix {

// What one child process cost, as the kernel counted it.
struct ChildTimes {
    double userSeconds = 0;
    double systemSeconds = 0;
};

// Runs `argv` (argv[0] a path) as a child with its output thrown away and
// waits for it. Throws when it cannot start or does not exit with 0.
ChildTimes RunChild(const std::vector<std::string>& argv);

} // namespace tembrix
