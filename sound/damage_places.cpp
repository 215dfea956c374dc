/*
 * Picks out, in list order, the tracks numbered 0 to 8 that end early.
 */
#include "sound/damage_places.h"

namespace tembrix {

std::vector<Damage> DamagedTracks(const DamageList& damage) {
    std::vector<Damage> places;
    for (const Damage& d : damage)
        if (d.kind == DamageKind::TrackEndsEarly && d.track >= 0 && d.track <= 8) places.push_back(d);
    return places;
}

} // namespace tembrix
