#pragma once

#include <string>
#include <vector>

#include "engine/damage.h"

namespace tembrix {

// A run of damaged sectors by its place on the disk: "cylinder 3 head 1
// sector 5: bad CRC", "cylinder 0 head 0 sectors 2 to 4: missing". The one
// wording for both a file's damage and the disk's own warnings.
std::string SectorRunText(const Damage& run);

// Each of `runs` so; a value that is no run of sectors gives nothing.
std::vector<std::string> SectorRunTexts(const DamageList& runs);

// Whether `kind` is a run of sectors that SectorRunText words.
bool IsSectorRun(DamageKind kind);

} // namespace tembrix
