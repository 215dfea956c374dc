#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tembrix {

// The hidden name a temporary file of ours gets where it needs one:
// ".tembrix-PROCESS-COUNTER.part", so that a later run can tell whose it is.
std::string TemporaryName(std::uint64_t process, std::uint64_t counter);

// The process in one of those names, written as TemporaryName writes it;
// nothing for any other name.
std::optional<std::uint64_t> OwnerOfTemporary(std::string_view name);

// The names among `names` that a process other than `self` left, of those
// `gone` says no longer run. A live run may be writing its own this moment.
std::vector<std::string> DeadTemporaries(const std::vector<std::string>& names, std::uint64_t self,
                                         const std::function<bool(std::uint64_t process)>& gone);

// The folders already swept of dead temporaries: each once a process.
class SweptFolders {
public:
    // True the first time `folder` is asked about.
    bool FirstVisit(const std::string& folder);

private:
    std::mutex mutex_;
    std::set<std::string> folders_;
};

} // namespace tembrix
