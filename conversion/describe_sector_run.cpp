/*
 * Words damaged sectors by their place, as cylinder, head and sector, followed by the fault.
 * FaultText decides which kinds of damage are runs of sectors at all.
 */
#include <fmt/format.h>

#include "conversion/describe.h"

namespace tembrix {

namespace {

// Null marks a kind that is no run of sectors; a new kind of run needs its words here.
const char* FaultText(DamageKind kind) {
    switch (kind) {
    case DamageKind::SectorsMissing: return "missing";
    case DamageKind::SectorsBadCrc: return "bad CRC";
    case DamageKind::SectorsDataError: return "data error";
    case DamageKind::SectorsConflict: return "revolutions read it differently";
    case DamageKind::SectorsMisplaced: return "its ID field names another track";
    default: return nullptr;
    }
}

std::string Track(SectorAddress sector) {
    return fmt::format("cylinder {} head {}", sector.cylinder, sector.head);
}

} // namespace

std::string DescribeSector(SectorAddress sector) {
    return fmt::format("{} sector {}", Track(sector), sector.number);
}

std::string DescribeSectorRun(const Damage& run) {
    const char* fault = FaultText(run.kind);
    if (fault == nullptr) return {};
    // A count of 0 is said as a single sector too.
    if (run.count <= 1) return fmt::format("{}: {}", DescribeSector(run.sector), fault);
    // The last sector is included: number 2 with count 3 ends at 2 + 3 - 1 = 4.
    return fmt::format("{} sectors {} to {}: {}", Track(run.sector), run.sector.number,
                       run.sector.number + run.count - 1, fault);
}

std::vector<std::string> DescribeSectorRuns(const DamageList& runs) {
    std::vector<std::string> texts;
    for (const Damage& run : runs)
        if (IsSectorRun(run.kind)) texts.push_back(DescribeSectorRun(run));
    return texts;
}

} // namespace tembrix
