/*
 * Puts damage into words, from a single entry up to a whole conversion report. The overload for
 * one Damage chooses a phrase by its kind, and the one for a list sorts the phrases into the
 * disk's and the song's and joins them. The overload for a report wraps that text in a full
 * sentence. Events left out are the exception to one phrase an entry: LeftOut gathers them across
 * the list. The numeric fields of a Damage change meaning with its kind, so a phrase must read
 * them as its own kind fills them.
 */
#include <fmt/format.h>

#include "conversion/describe.h"
#include "conversion/song_conversion.h"
#include "conversion/zero_sectors.h"
#include "disk/wording.h"

namespace tembrix {

namespace {

// Gives one sentence for three kinds, with the part that was cut short chosen by the switch.
std::string EndsEarly(const Damage& damage) {
    std::string part;
    switch (damage.kind) {
    case DamageKind::HeaderEndsEarly: part = "the song header"; break;
    case DamageKind::MeasureListEndsEarly: part = "the measure list"; break;
    // Track 0 is the setup track and goes by that name; with track 0 and offset 96 the phrase is
    // "the setup track ends early, at byte 96".
    default: part = damage.track == 0 ? std::string("the setup track") : fmt::format("track {}", damage.track);
    }
    return fmt::format("{} ends early, at byte {}", part, damage.offset);
}

// The cluster named is the one where following the chain stopped; `why` completes the sentence
// after the colon.
std::string ChainBreaks(const Damage& damage, std::string_view why) {
    return fmt::format("its cluster chain breaks at cluster {}: {}", damage.cluster, why);
}

// The fields carry other things here than their names suggest: count is the clusters in the chain,
// total the clusters needed, and offset the file's size in bytes. Count 2, total 3 and offset 3000
// read "its cluster chain holds 2 clusters, short of the 3 its size of 3000 bytes needs".
std::string ChainLength(const Damage& damage, std::string_view verb, std::string_view than) {
    return fmt::format("its cluster chain {} {}, {} the {} its size of {} bytes needs", verb,
                       Plural(damage.count, "cluster"), than, damage.total, damage.offset);
}

// "3 events with a data byte of 0x80 or more left out, in tracks 2 and 5":
// one phrase for every track's.
std::string LeftOut(const DamageList& damage) {
    std::uint64_t total = 0;
    std::vector<std::string> tracks;
    for (const Damage& d : damage)
        if (d.kind == DamageKind::EventsLeftOut) {
            // Counts are added over all tracks, while the track numbers keep the order of the list
            // and are not sorted or merged.
            total += d.count;
            tracks.push_back(std::to_string(d.track));
        }
    // No such events gives an empty text, which the caller tests so as not to join an empty
    // phrase.
    if (tracks.empty()) return {};
    std::string where = tracks.front();
    // The first number is already in `where`, so the loop starts at 1. Tracks 1, 2 and 5 become
    // "1", then "1, 2", then "1, 2 and 5".
    for (std::size_t i = 1; i < tracks.size(); ++i) where += (i + 1 == tracks.size() ? " and " : ", ") + tracks[i];
    return fmt::format("{} with a data byte of 0x80 or more left out, in {} {}", Plural(total, "event"),
                       tracks.size() == 1 ? "track" : "tracks", where);
}

} // namespace

// Empty for a kind without a case. The list overload calls this for kinds other than EventsLeftOut
// and joins whatever comes back.
std::string DescribeDamage(const Damage& damage) {
    switch (damage.kind) {
    case DamageKind::HeaderEndsEarly:
    case DamageKind::MeasureListEndsEarly:
    case DamageKind::TrackEndsEarly: return EndsEarly(damage);
    // A list of one goes through LeftOut, so that a single entry and a whole list share their
    // wording.
    case DamageKind::EventsLeftOut: return LeftOut({damage});
    // This kind and the next two differ in who met the fault and in what the bytes now are: zeros
    // put in for the imager's or our own failed read, or data kept although it is marked damaged.
    case DamageKind::SectorsMarked:
        return Plural(damage.count, "sector") + " could not be read by the imager (zero-filled)";
    case DamageKind::SectorsUnreadable: return Plural(damage.count, "sector") + " could not be read (zero-filled)";
    case DamageKind::SectorsDamaged:
        return Plural(damage.count, "sector") + " came off the disk damaged, as the image records (kept as read)";
    // These kinds have a place on the disk, so the wording by cylinder, head and sector is used
    // instead of a count.
    case DamageKind::SectorsMissing:
    case DamageKind::SectorsBadCrc:
    case DamageKind::SectorsDataError:
    case DamageKind::SectorsConflict:
    case DamageKind::SectorsMisplaced: return DescribeSectorRun(damage);
    // Both ends of the range are included, hence the - 1. If kZeroSectorBytes were 512, offset
    // 1024 with count 2 would give bytes 1024 to 2047.
    case DamageKind::SectorsZeroFilled:
        if (damage.count == 1)
            return fmt::format(
                "its sector at bytes {} to {} is all zeros, as an imager leaves a sector it could not read",
                damage.offset, damage.offset + kZeroSectorBytes - 1);
        return fmt::format(
            "its {} sectors at bytes {} to {} are all zeros, as an imager leaves sectors it could not read",
            damage.count, damage.offset, damage.offset + damage.count * kZeroSectorBytes - 1);
    case DamageKind::ImagerTextKept:
        return fmt::format("the imager's bad-sector text stands in for {}; it is converted as it stands",
                           Plural(damage.count, "sector"));
    case DamageKind::ChainLoops: return fmt::format("its cluster chain loops back to cluster {}", damage.cluster);
    case DamageKind::ChainEntryLost:
        return ChainBreaks(damage, "the FAT sector that holds its entry could not be read");
    case DamageKind::ChainMarkedBad: return ChainBreaks(damage, "the FAT marks it bad");
    case DamageKind::ChainMarkedFree: return ChainBreaks(damage, "the FAT marks it free");
    // The value is said in hexadecimal without padding: 4080 reads 0xFF0.
    case DamageKind::ChainReserved:
        return ChainBreaks(damage, fmt::format("its FAT entry holds the reserved value 0x{:X}", damage.value));
    // Here value is the cluster pointed to and count is the number of the last cluster, not an
    // amount.
    case DamageKind::ChainPastLast:
        return ChainBreaks(
            damage, fmt::format("it points to cluster {}, past the last cluster {}", damage.value, damage.count));
    case DamageKind::ChainShort: return ChainLength(damage, "holds", "short of");
    case DamageKind::ChainLong: return ChainLength(damage, "runs", "more than");
    // The cluster starts beyond the image, so none of it is there; ClusterCut below is for one
    // that starts inside and ends outside.
    case DamageKind::ClusterPastEnd:
        return fmt::format("cluster {} lies past the end of the image, which is cut short", damage.cluster);
    case DamageKind::ClusterCut:
        return fmt::format("cluster {} runs past the end of the image, which is cut short", damage.cluster);
    // For this kind count and total are bytes, not clusters or sectors.
    case DamageKind::BytesPlacedShort:
        return fmt::format("only {} of its {} bytes could be placed", damage.count, damage.total);
    }
    return {};
}

std::string DescribeDamage(const DamageList& damage, std::string_view file) {
    std::vector<std::string> disk, song;
    // Entries for events left out are passed over here, or they would be said once for each track
    // and again by LeftOut below.
    for (const Damage& d : damage)
        if (d.kind != DamageKind::EventsLeftOut) (FoundOnDisk(d.kind) ? disk : song).push_back(DescribeDamage(d));
    // Added after the loop, so this phrase ends the song's part wherever its entries stood in the
    // list.
    if (std::string left = LeftOut(damage); !left.empty()) song.push_back(std::move(left));
    // A song file given alone is named by the message around these words.
    std::string text = disk.empty()   ? std::string()
                       : file.empty() ? Join(disk, "; ")
                                      : fmt::format("{}: {}", file, Join(disk, "; "));
    // The separator is needed only when the disk's part came first. The file name covers that part
    // alone: with song damage only, the text starts without a name.
    if (!song.empty()) text += (text.empty() ? "" : "; ") + Join(song, "; ");
    return text;
}

std::string DescribeDamage(const ConversionReport& report) {
    // The caller can take an empty text as no damage and print nothing.
    if (report.damage.empty()) return {};
    return fmt::format("{} is damaged ({}): {} holds what could be converted", report.song,
                       DescribeDamage(report.damage, report.damagedFile), report.destination);
}

// The places are joined by commas without a fault, because these sectors were read in the end.
std::string DescribeRecovered(const ConversionReport& report) {
    if (report.recovered.empty()) return {};
    std::vector<std::string> places;
    for (const SectorAddress sector : report.recovered) places.push_back(DescribeSector(sector));
    return fmt::format("{}: {}", report.damagedFile, Join(places, ", "));
}

} // namespace tembrix
