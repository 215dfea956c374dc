/*
 * Finds the candidate a mistyped word most likely meant. NearestWord first looks for a single
 * candidate that the word begins, then falls back on the smallest Distance within a limit. Costs
 * and limit are both in halves of an edit, so they must change together.
 */
#include "cli/nearest_word.h"

#include <algorithm>
#include <cctype>

namespace tembrix {

namespace {

// In halves, so that a change of case can cost less than any other edit.
constexpr int kEdit = 2;
constexpr int kCaseChange = 1;

int SubstitutionCost(char a, char b) {
    if (a == b) return 0;
    // The cast matters: std::tolower is undefined for negative char values other than EOF.
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    return lower(a) == lower(b) ? kCaseChange : kEdit;
}

// Optimal string alignment distance, in halves.
int Distance(std::string_view a, std::string_view b) {
    const std::size_t columns = b.size() + 1;
    std::vector<int> d((a.size() + 1) * columns);
    // Cell (i, j) holds the cost of turning the first i characters of a into the first j of b.
    const auto at = [&](std::size_t i, std::size_t j) -> int& { return d[i * columns + j]; };
    for (std::size_t i = 0; i <= a.size(); ++i) at(i, 0) = static_cast<int>(i) * kEdit;
    for (std::size_t j = 0; j <= b.size(); ++j) at(0, j) = static_cast<int>(j) * kEdit;
    for (std::size_t i = 1; i <= a.size(); ++i)
        for (std::size_t j = 1; j <= b.size(); ++j) {
            at(i, j) = std::min(
                {at(i - 1, j) + kEdit, at(i, j - 1) + kEdit, at(i - 1, j - 1) + SubstitutionCost(a[i - 1], b[j - 1])});
            // A swap of neighbours counts as one edit: "lsit" to "list" costs 2, not 4 for two
            // substitutions.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                at(i, j) = std::min(at(i, j), at(i - 2, j - 2) + kEdit);
        }
    return at(a.size(), b.size());
}

} // namespace

std::optional<std::string> NearestWord(std::string_view word, const std::vector<std::string>& candidates) {
    // For a word of dashes alone the search gives npos, which min turns into the size, leaving 0
    // letters.
    const std::size_t letters = word.size() - std::min(word.find_first_not_of('-'), word.size());
    // A short word is a start of a long one more often than a slip ("--al").
    if (letters >= 2) {
        std::optional<std::string> started;
        bool several = false;
        for (const std::string& candidate : candidates)
            if (candidate.size() > word.size() && candidate.starts_with(word)) {
                // A candidate listed twice does not count as several.
                several = several || (started && *started != candidate);
                started = candidate;
            }
        if (started && !several) return started;
    }
    // Six letters allow 6 * 2 / 3 = 4, two edits; one letter allows 1, a change of case.
    const int nearEnough = std::max(letters >= 2 ? kEdit : kCaseChange, static_cast<int>(letters) * kEdit / 3);
    std::optional<std::string> nearest;
    // One above the limit, so that the strict comparison admits the limit itself and keeps the
    // first of equals.
    int best = nearEnough + 1;
    for (const std::string& candidate : candidates)
        if (const int distance = Distance(word, candidate); distance < best) {
            best = distance;
            nearest = candidate;
        }
    return nearest;
}

} // namespace tembrix
