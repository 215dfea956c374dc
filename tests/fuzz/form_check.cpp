/*
 * Checks what an image form's reader returns: a refusal must carry a detail, and an opened image
 * must keep the rules for reads, damage and sector map before its songs are read.
 */
#include "tests/fuzz/form_check.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "tests/fuzz/midi_check.h"
#include "tests/fuzz/read_every_song.h"

namespace tembrix {

void CheckSectors(ImageReader& image) {
    // Only the start: a form may describe a disk far larger than its file.
    std::vector<std::uint8_t> start(static_cast<std::size_t>(std::min<std::uint64_t>(image.Size(), 64 * 1024)));
    // The damage list is asked for only when the read fails, and must then explain the failure.
    Require(image.ReadAt(0, start) || !image.DamagedSectors(0, start.size()).empty(),
            "the sectors of an opened image read, but for the damaged ones");
    std::vector<std::uint8_t> past(1);
    Require(!image.ReadAt(image.Size(), past), "nothing reads past the sectors");
    for (const Damage& damage : image.DamagedSectors(0, image.Size()))
        Require(IsSectorRun(damage.kind) && damage.sector.number >= 1 && damage.count >= 1,
                "damage names a run of sectors on the disk");
    const SectorMap map = image.Sectors();
    for (std::size_t i = 0; i < map.size(); ++i) {
        const MappedSector& s = map[i];
        Require(s.number >= 1 && s.revolution >= kMergedRevolutions && s.revolution != 0,
                "a mapped sector is numbered from 1 and came off a revolution counted from 1, or none");
        // Pairs compare by cylinder, then head, so cylinder 3 head 1 comes before cylinder 4 head
        // 0. Equal pairs pass, as sectors of one track share them.
        if (i > 0)
            Require(std::pair(map[i - 1].cylinder, map[i - 1].head) <= std::pair(s.cylinder, s.head),
                    "the map runs track by track");
    }
}

void CheckForm(Expected<std::unique_ptr<ImageReader>> image) {
    if (!image) {
        Require(!image.error().detail.empty(), "a refused image form says why");
        return;
    }
    // This check only borrows the image, so it comes before ReadEverySong, which takes ownership.
    CheckSectors(**image);
    ReadEverySong(std::move(*image));
}

} // namespace tembrix
