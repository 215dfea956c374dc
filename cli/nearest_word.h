#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tembrix {

// The only candidate that `word` begins, for a word of two letters or more
// (leading dashes aside); else the candidate nearest to it by edit distance
// (insertions, deletions, substitutions and swaps of neighbours; a change of
// case costs half), when it is near enough to be the likely meaning: within
// one edit or a third of the word's length, or a change of case for a single
// letter. The first of equally near candidates; nothing when none is near.
std::optional<std::string> NearestWord(std::string_view word, const std::vector<std::string>& candidates);

} // namespace tembrix
