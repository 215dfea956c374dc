#pragma once

#include <string>

namespace tembrix {

// A folder under TMPDIR that lives as long as the benchmark run needs it.
class BenchFolder {
public:
    explicit BenchFolder(const std::string& label);
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string PathOf(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// Removes every file in `folder`, so that what is timed next makes new ones.
void EmptyFolder(const std::string& folder);

} // namespace tembrix
