#pragma once

#include <vector>

#include "engine/damage.h"

namespace tembrix {

// The damage that a place in time can be given to: a list that ends early
// stops its MIDI track there, so the damage is at that track's end. Each
// names its MIDI track: 0 for the setup track, 1 to 8 for the others.
// Damage with no place in time (a header cut short, events left out, the
// disk's) yields nothing.
std::vector<Damage> DamagedTracks(const DamageList& damage);

} // namespace tembrix
