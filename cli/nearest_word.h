#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tembrix {

// The candidate nearest to `word`, by edit distance (insertions, deletions,
// substitutions and swaps of neighbours; a change of case costs half), when
// it is near enough to be the likely meaning: within a third of the word's
// length, leading dashes aside, or a change of case for a single letter.
// The first of equally near candidates; nothing when none is near.
std::optional<std::string> NearestWord(std::string_view word, const std::vector<std::string>& candidates);

} // namespace tembrix
