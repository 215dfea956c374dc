#include "conversion/descriptor_path.h"

#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <filesystem>

#include <fmt/format.h>

namespace tembrix {

namespace {

bool AllDigits(const std::string& text) {
    if (text.empty() || text.size() > 9) return false;
    for (const char c : text)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

} // namespace

int DescriptorNamed(const std::string& path) {
    namespace fs = std::filesystem;
    const std::string ownFolder = fmt::format("/proc/{}/fd", ::getpid());
    fs::path at(path);
    // Link by link: the last one, into /proc/self/fd, would lead on to the
    // file the descriptor is open on, and the descriptor's name is lost.
    for (int hop = 0; hop < 40; ++hop) {
        const fs::path parent = at.has_parent_path() ? at.parent_path() : fs::path(".");
        char folder[PATH_MAX];
        if (::realpath(parent.c_str(), folder) != nullptr && ownFolder == folder && AllDigits(at.filename().string()))
            return std::atoi(at.filename().c_str());
        char target[PATH_MAX];
        const ssize_t size = ::readlink(at.c_str(), target, sizeof target - 1);
        if (size < 0) return -1;
        const fs::path next(std::string(target, static_cast<std::size_t>(size)));
        at = next.is_absolute() ? next : parent / next;
    }
    return -1;
}

} // namespace tembrix
