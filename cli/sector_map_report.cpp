/*
 * Turns a disk's sector map into a report for a reader or for a script. InfoOfSectors takes the
 * map once from the disk, turns away a disk whose map is empty before anything reaches `out`, and
 * hands any other map to one of two writers. Both walk the map in its own order: the text form
 * draws a mark a sector, the JSON form adds an object a sector.
 */
#include "cli/sector_map_report.h"

#include <fmt/format.h>

#include "cli/json_document.h"
#include "cli/path_text.h"

namespace tembrix {

namespace {

using Json = nlohmann::ordered_json;

// A new status needs a mark here, a word in StatusWord, an entry in the legend and a place in
// WriteText's counts.
char Mark(SectorStatus status) {
    switch (status) {
    case SectorStatus::Good: return '.';
    case SectorStatus::Recovered: return '+';
    case SectorStatus::Bad: return 'X';
    case SectorStatus::Conflict: return '!';
    case SectorStatus::Missing: break;
    }
    return '-';
}

const char* StatusWord(SectorStatus status) {
    switch (status) {
    case SectorStatus::Good: return "good";
    case SectorStatus::Recovered: return "recovered";
    case SectorStatus::Bad: return "bad";
    case SectorStatus::Conflict: return "conflict";
    case SectorStatus::Missing: break;
    }
    return "missing";
}

// The two special values are tested first, so neither reaches a script as a revolution number: one
// becomes the string "merged", the other null.
Json RevolutionJson(int revolution) {
    if (revolution == kMergedRevolutions) return "merged";
    if (revolution == kNoRevolution) return nullptr;
    return revolution;
}

void WriteText(std::ostream& out, const OpenedDisk& disk, const SectorMap& map) {
    out << "Form: " << disk.Form() << '\n'
        << "Marks: . good, + recovered by merging revolutions, X bad, ! revolutions disagree, - missing\n";
    // Indexed by the numeric value of SectorStatus: the closing line relies on the order good,
    // recovered, bad, conflict, missing, counted from 0.
    std::size_t counts[5] = {};
    // No increment here: the inner loop moves `i`, and its first test always holds, so each round
    // advances. A line is a run of neighbours: two sectors of head 0, then one of head 1, give
    // lines of two marks and one.
    for (std::size_t i = 0; i < map.size();) {
        const MappedSector& first = map[i];
        out << fmt::format("cylinder {:2} head {} ", first.cylinder, first.head);
        for (; i < map.size() && map[i].cylinder == first.cylinder && map[i].head == first.head; ++i) {
            out << Mark(map[i].status);
            ++counts[static_cast<std::size_t>(map[i].status)];
        }
        out << '\n';
    }
    out << fmt::format("{} good, {} recovered, {} bad, {} disagreeing, {} missing\n", counts[0], counts[1], counts[2],
                       counts[3], counts[4]);
}

// The qualified call at the end reaches the namespace's WriteJson for documents; unqualified, the
// name would find this function first.
void WriteJson(std::ostream& out, const OpenedDisk& disk, const SectorMap& map) {
    Json document = JsonDocument();
    document["disk"] = PathAsUtf8(disk.Location());
    document["form"] = disk.Form();
    // ordered_json keeps its members in a vector, so a key added to `document` after this could
    // leave the reference dangling.
    Json& sectors = document["sectors"] = Json::array();
    for (const MappedSector& sector : map)
        sectors.push_back({{"cylinder", sector.cylinder},
                           {"head", sector.head},
                           {"sector", sector.number},
                           {"status", StatusWord(sector.status)},
                           {"revolution", RevolutionJson(sector.revolution)}});
    ::tembrix::WriteJson(out, document);
}

} // namespace

int InfoOfSectors(const CliContext& context, const OpenedDisk& disk, bool json) {
    const SectorMap map = disk.Sectors();
    if (map.empty()) {
        const std::string form = disk.Form().empty() ? "folder" : disk.Form();
        context.Error(fmt::format("{} is a {}, which keeps no record of how its sectors were read: --sectors maps "
                                  "track images (HFE, IMD, TD0) and flux images (SCP, KryoFlux)",
                                  PathAsUtf8(disk.Location()), form));
        return kExitUnusable;
    }
    if (json)
        WriteJson(context.out, disk, map);
    else
        WriteText(context.out, disk, map);
    return kExitOk;
}

} // namespace tembrix
