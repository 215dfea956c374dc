#include "engine/left_out_events.h"

#include <numeric>

namespace tembrix {

int LeftOutEvents::Total() const {
    return std::accumulate(perTrack_.begin(), perTrack_.end(), 0);
}

void LeftOutEvents::AppendTo(DamageList& damage) const {
    for (std::size_t t = 0; t < perTrack_.size(); ++t)
        if (perTrack_[t] > 0) {
            Damage left{DamageKind::EventsLeftOut};
            left.track = static_cast<int>(t) + 1;
            left.count = static_cast<std::uint64_t>(perTrack_[t]);
            damage.push_back(left);
        }
}

} // namespace tembrix
