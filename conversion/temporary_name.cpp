/*
 * Makes temporary file names that carry a process number and reads it back, so that leftovers can
 * be matched to a process that has ended. Reading accepts only the form that writing gives, which
 * keeps other files out of the list.
 */
#include "conversion/temporary_name.h"

#include <charconv>

#include <fmt/format.h>

namespace tembrix {

namespace {

constexpr std::string_view kPrefix = ".tembrix-", kSuffix = ".part";

// Digits as TemporaryName writes them: no sign, no leading zero, no more than fit.
std::optional<std::uint64_t> Number(std::string_view text) {
    // Nineteen digits always fit in 64 bits; twenty may not.
    if (text.empty() || text.size() > 19 || (text.size() > 1 && text.front() == '0')) return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Parsing "12x" stops at the x without an error, so the end must be compared too.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

} // namespace

std::string TemporaryName(std::uint64_t process, std::uint64_t counter) {
    return fmt::format("{}{}-{}{}", kPrefix, process, counter, kSuffix);
}

std::optional<std::uint64_t> OwnerOfTemporary(std::string_view name) {
    // The length check keeps the subtraction below from wrapping. ".tembrix-42-7.part" leaves
    // "42-7", whose owner is 42.
    if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix))
        return std::nullopt;
    name = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const std::optional<std::uint64_t> process = Number(name.substr(0, dash));
    if (!process || !Number(name.substr(dash + 1))) return std::nullopt;
    return process;
}

std::vector<std::string> DeadTemporaries(const std::vector<std::string>& names, std::uint64_t self,
                                         const std::function<bool(std::uint64_t)>& gone) {
    std::vector<std::string> dead;
    for (const std::string& name : names)
        if (const std::optional<std::uint64_t> owner = OwnerOfTemporary(name); owner && *owner != self && gone(*owner))
            dead.push_back(name);
    return dead;
}

bool SweptFolders::FirstVisit(const std::string& folder) {
    // Lookup and insertion are one step under the lock, so of two threads naming one new folder,
    // one gets true.
    const std::lock_guard lock(mutex_);
    return folders_.insert(folder).second;
}

} // namespace tembrix
