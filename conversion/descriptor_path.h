#pragma once

#include <string>

namespace tembrix {

// The descriptor of this process that `path` names through /proc/self/fd,
// as /dev/stdout and /dev/fd/3 do, whatever file it is open on; -1 for any
// other path. Such a path has no name of its own to give a song or a file.
int DescriptorNamed(const std::string& path);

} // namespace tembrix
