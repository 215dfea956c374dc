/*
 * Turns flux into a sector image in two passes. The first decodes the tracks with the quick loop
 * and learns which sector number they usually end at; the second rereads tracks that lack a sound
 * sector up to that number and decodes them with the steady loop. Within a track, copies of a
 * sector from different revolutions are gathered by number and reduced to one. The surviving
 * sectors are then moved into a collector, from which the image is built.
 */
#include "disk/flux_image.h"

#include <algorithm>
#include <map>

#include <fmt/format.h>

#include "disk/flux_pll.h"
#include "disk/revolution_merge.h"
#include "disk/sector_image.h"

namespace tembrix {

namespace {

// A track's sectors by number.
using TrackSectors = std::map<std::uint8_t, FoundSector>;

// The sectors of `track` as the loop of `gains` reads each revolution.
TrackSectors DecodeTrack(const FluxTrack& track, PllGains gains) {
    std::map<std::uint8_t, std::vector<SectorCopy>> copies;
    double cellTicks = 0; // a track keeps its rate from one revolution to the next
    for (std::size_t r = 0; r < track.revolutions.size(); ++r) {
        const std::vector<std::uint32_t>& flux = track.revolutions[r];
        // Zero means no rate was found yet, so the next revolution is tried; until then FluxCells
        // returns no cells.
        if (cellTicks == 0) cellTicks = FindCellTicks(flux, track.tickNs);
        const PackedCells cells = FluxCells(flux, cellTicks, gains);
        for (MfmSector& sector : DecodeMfmTrack(cells))
            copies[sector.number].push_back({static_cast<int>(r + 1), std::move(sector)});
    }
    TrackSectors sectors;
    for (auto& [number, all] : copies) {
        // An ID read wrong with a sound CRC is rare; the size most copies give wins.
        std::map<std::uint8_t, std::size_t> sizes;
        for (const SectorCopy& copy : all) ++sizes[copy.sector.sizeCode];
        const std::uint8_t size =
            std::max_element(sizes.begin(), sizes.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
        // ChooseSectorCopy thus gets copies of one size only, and at least one, since the winning
        // size came from a copy. On a tie the lowest size code wins.
        std::erase_if(all, [size](const SectorCopy& copy) { return copy.sector.sizeCode != size; });
        sectors.emplace(number, ChooseSectorCopy(track.cylinder, track.head, all));
    }
    return sectors;
}

bool Sound(const TrackSectors& sectors, std::uint8_t number) {
    const auto found = sectors.find(number);
    return found != sectors.end() && found->second.fault == SectorFault::None;
}

// The highest sector number most tracks reach.
std::uint8_t UsualLastSector(const std::vector<TrackSectors>& tracks) {
    std::map<std::uint8_t, unsigned> ends;
    for (const TrackSectors& sectors : tracks)
        if (!sectors.empty()) ++ends[sectors.rbegin()->first];
    if (ends.empty()) return 0;
    // The commonest end wins, and the lower number on a tie: ends of 18, 18 and 19 give 18, so one
    // stray high number does not make the other tracks look short.
    return std::max_element(ends.begin(), ends.end(), [](auto& a, auto& b) { return a.second < b.second; })->first;
}

} // namespace

Expected<std::unique_ptr<ImageReader>> DecodeFluxImage(FluxTracks& tracks) {
    std::vector<TrackSectors> decoded(tracks.Count());
    std::vector<bool> readable(tracks.Count(), false);
    std::size_t revolutions = 0;
    for (std::size_t i = 0; i < tracks.Count(); ++i) {
        const std::optional<FluxTrack> track = tracks.Read(i);
        if (!track) continue;
        readable[i] = true;
        revolutions = std::max(revolutions, track->revolutions.size());
        decoded[i] = DecodeTrack(*track, kQuickPll);
    }
    const std::uint8_t last = UsualLastSector(decoded);
    for (std::size_t i = 0; i < tracks.Count(); ++i) {
        bool whole = true;
        for (std::uint8_t number = kFirstSectorNumber; number <= last && whole; ++number)
            whole = Sound(decoded[i], number);
        // A track that could not be read the first time is not tried again.
        if (whole || !readable[i]) continue;
        // Read anew because the first pass keeps only sectors, not the flux.
        const std::optional<FluxTrack> track = tracks.Read(i);
        if (!track) continue;
        for (auto& [number, sector] : DecodeTrack(*track, kSteadyPll)) {
            if (Sound(decoded[i], number)) continue;
            const bool absent = !decoded[i].contains(number);
            // The second pass may add a missing sector even if it is faulty, but replaces a faulty
            // one only with a sound one. Sound sectors of the first pass stay.
            if (absent || sector.fault == SectorFault::None) decoded[i].insert_or_assign(number, std::move(sector));
        }
    }
    SectorCollector collector;
    for (TrackSectors& sectors : decoded)
        for (auto& [number, sector] : sectors)
            if (!collector.Add(std::move(sector))) return UnsoundImage(TooManySectorBytes());
    if (collector.Empty()) return UnsoundImage(fmt::format("its {} tracks hold no sector", tracks.Name()));
    return SectorImage::Build(
        std::move(collector), tracks.Cylinders(),
        fmt::format("{}, {} revolution{}", tracks.Name(), revolutions, revolutions == 1 ? "" : "s"));
}

} // namespace tembrix
