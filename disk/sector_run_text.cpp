/*
 * Puts runs of damaged sectors into words, with FaultText as the one table behind all three public
 * functions: it supplies the phrase for a kind, and its null marks a kind that is no sector run. A
 * new sector kind therefore needs only a case there.
 */
#include "disk/sector_run_text.h"

#include <fmt/format.h>

namespace tembrix {

namespace {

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

} // namespace

bool IsSectorRun(DamageKind kind) {
    return FaultText(kind) != nullptr;
}

std::string SectorRunText(const Damage& run) {
    if (!IsSectorRun(run.kind)) return {};
    const std::string where = fmt::format("cylinder {} head {}", run.sector.cylinder, run.sector.head);
    if (run.count <= 1) return fmt::format("{} sector {}: {}", where, run.sector.number, FaultText(run.kind));
    // The last number is inclusive, hence the minus one: number 2 with a count of 3 reads "sectors
    // 2 to 4".
    return fmt::format("{} sectors {} to {}: {}", where, run.sector.number, run.sector.number + run.count - 1,
                       FaultText(run.kind));
}

std::vector<std::string> SectorRunTexts(const DamageList& runs) {
    std::vector<std::string> texts;
    for (const Damage& run : runs)
        if (IsSectorRun(run.kind)) texts.push_back(SectorRunText(run));
    return texts;
}

} // namespace tembrix
