/*
 * Adds up the per-track counts and words them as one phrase for people, with tracks numbered from
 * 1 and singular or plural to match.
 */
#include "engine/left_out_events.h"

#include <numeric>
#include <vector>

namespace tembrix {

int LeftOutEvents::Total() const {
    return std::accumulate(perTrack_.begin(), perTrack_.end(), 0);
}

std::string LeftOutEvents::Describe() const {
    const int total = Total();
    if (total == 0) return {};
    std::vector<std::string> tracks;
    for (std::size_t t = 0; t < perTrack_.size(); ++t)
        if (perTrack_[t] > 0) tracks.push_back(std::to_string(t + 1));
    std::string where = tracks.front();
    // The last track is joined with "and", those between with a comma: "1, 2 and 5".
    for (std::size_t i = 1; i < tracks.size(); ++i) where += (i + 1 == tracks.size() ? " and " : ", ") + tracks[i];
    return std::to_string(total) + (total == 1 ? " event" : " events") +
           " with a data byte of 0x80 or more left out, in " + (tracks.size() == 1 ? "track " : "tracks ") + where;
}

} // namespace tembrix
