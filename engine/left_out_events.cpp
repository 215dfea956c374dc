/*
 * Turns the per-track tallies into damage entries, appended behind whatever the list already
 * holds, with tracks numbered from 1.
 */
#include "engine/left_out_events.h"

namespace tembrix {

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
