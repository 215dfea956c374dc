/*
 * Serves files from a FAT volume held in any form of image, reading what it can and reporting the
 * rest as damage. Open finds the volume, merges its FATs and lists the root directory once;
 * ReadFile then works from that table and list, going back to the image only for file data.
 * ReadFile follows a file's cluster chain and compares it with the entry's size, and ReadClusters
 * joins the sectors. Neighbouring sectors are fetched as one run, with single reads where a run
 * fails.
 */
#include "disk/fat_image.h"

#include <algorithm>

#include <fmt/format.h>

#include "disk/fat_copies.h"
#include "disk/fat_volume.h"
#include "disk/image_sectors.h"
#include "disk/image_slice.h"

namespace tembrix {

namespace {

// The helpers below the file system know no path, so Open adds the location to their errors here.
Unexpected Named(Error error, const std::string& location) {
    error.path = location;
    return Fail(std::move(error));
}

// Root directory sectors that cannot be read are passed over, so that the
// entries after them are still found: each entry there reads as deleted.
constexpr std::uint8_t kDeletedEntry = 0xE5;
constexpr std::size_t kEntryBytes = 32;

Damage ClusterDamage(DamageKind kind, std::uint32_t cluster) {
    Damage damage{kind};
    damage.cluster = cluster;
    return damage;
}

// Only a failure of the read as a whole is an error. Damaged sectors are kept as read and lost
// ones blanked, with one warning for each kind that carries the number of sectors.
Expected<std::vector<std::uint8_t>> ReadRootDirectory(ImageReader& image, const FatGeometry& geometry,
                                                      DiskWarnings& warnings) {
    auto root = ReadSectors(image, geometry.rootOffset, geometry.rootBytes, geometry.bytesPerSector, "root directory");
    if (!root) return Fail(root.error());
    std::uint64_t lost = 0;
    std::uint64_t damaged = 0;
    for (std::size_t s = 0; s < root->states.size(); ++s) {
        if (root->states[s] == SectorState::Sound) continue;
        if (root->states[s] == SectorState::Damaged) {
            ++damaged;
            continue;
        }
        ++lost;
        const std::size_t from = s * geometry.bytesPerSector;
        // The root directory need not end on a sector boundary, so the last sector is held to the
        // bytes there are.
        const std::size_t to = std::min<std::size_t>(from + geometry.bytesPerSector, root->bytes.size());
        std::fill(root->bytes.begin() + static_cast<std::ptrdiff_t>(from),
                  root->bytes.begin() + static_cast<std::ptrdiff_t>(to), 0);
        // Zeros alone would not do: an entry starting with 0 ends the listing, and the files in
        // later sectors would vanish.
        for (std::size_t entry = from; entry < to; entry += kEntryBytes) root->bytes[entry] = kDeletedEntry;
    }
    if (lost != 0) warnings.push_back({.kind = DiskWarningKind::RootUnreadable, .count = lost});
    if (damaged != 0) warnings.push_back({.kind = DiskWarningKind::RootDamaged, .count = damaged});
    return std::move(root->bytes);
}

} // namespace

// Only stores its parts; whatever can fail has been done in Open.
FatImage::FatImage(std::unique_ptr<ImageReader> image, std::string location, const FatGeometry& geometry,
                   FatTable table, std::vector<FatFileEntry> files, DiskWarnings warnings)
    : image_(std::move(image)), location_(std::move(location)), geometry_(geometry), table_(std::move(table)),
      files_(std::move(files)), warnings_(std::move(warnings)) {}

// Takes over the image, which is destroyed with everything else when opening fails. Warnings
// gather in the order of the steps: volume, FAT copies, root directory, then damage the form
// itself can place.
Expected<std::unique_ptr<FatImage>> FatImage::Open(std::unique_ptr<ImageReader> image, std::string location) {
    auto volume = LocateVolume(*image);
    if (!volume) return Named(volume.error(), location);
    // The geometry counts from the start of the volume, so a volume that is not the whole image is
    // read through a slice. Everything after this must use the slice, or offsets would miss by
    // volume->offset.
    if (volume->offset != 0 || volume->bytes != image->Size())
        image = std::make_unique<ImageSlice>(std::move(image), volume->offset, volume->bytes, volume->partition);
    const FatGeometry& geometry = volume->geometry;
    DiskWarnings warnings = std::move(volume->warnings);

    // Only the part the clusters use: a boot sector may declare a FAT of 256 MiB.
    auto fat = ReadFatCopies(*image, geometry);
    if (!fat) return Named(fat.error(), location);
    warnings.insert(warnings.end(), fat->warnings.begin(), fat->warnings.end());
    auto root = ReadRootDirectory(*image, geometry, warnings);
    if (!root) return Named(root.error(), location);
    // A form that can tell where its damage lies names the sectors under the file system.
    if (DamageList named = image->DamagedSectors(0, geometry.dataOffset); !named.empty())
        warnings.push_back({.kind = DiskWarningKind::SystemAreaDamaged, .damage = std::move(named)});
    FatTable table(geometry.type, geometry.LastCluster(), std::move(fat->bytes), std::move(fat->lost),
                   geometry.bytesPerSector);
    return std::unique_ptr<FatImage>(new FatImage(std::move(image), std::move(location), geometry, std::move(table),
                                                  ListRootFiles(*root), std::move(warnings)));
}

// Fails only when the name is missing or the first cluster is impossible. Any later trouble goes
// into the file's damage, and the bytes that could be placed are still returned.
Expected<DiskFile> FatImage::ReadFile(std::string_view name) {
    const auto entry = FindRootFile(files_, name);
    if (!entry) return Fail({ErrorKind::NoSuchFile, location_, 0, std::string(name)});
    DiskFile file;
    // An empty file owns no cluster and usually stores 0 as its first, which the range check below
    // would refuse.
    if (entry->size == 0) return file;
    const std::uint32_t first = entry->firstCluster;
    // ClusterOffset subtracts 2 from an unsigned number, so a cluster below 2 must not reach it.
    if (first < kFirstCluster || first > geometry_.LastCluster()) {
        Error error(ErrorKind::FileUnreadable, entry->name, 0,
                    "it starts at cluster " + std::to_string(first) + ", outside the disk's clusters 2 to " +
                        std::to_string(geometry_.LastCluster()));
        error.context = location_;
        return Fail(std::move(error));
    }

    const ClusterChain chain = FollowChain(table_, first);
    const std::uint64_t clusterBytes = geometry_.ClusterBytes();
    // Rounded up to whole clusters: 5000 bytes in clusters of 1024 need 5.
    const std::size_t needed = static_cast<std::size_t>((entry->size + clusterBytes - 1) / clusterBytes);
    DamageList problems;
    if (chain.problem) problems.push_back(*chain.problem);
    const auto chainLength = [&](DamageKind kind) {
        Damage length{kind};
        length.count = chain.clusters.size();
        length.total = needed;
        length.offset = entry->size;
        return length;
    };
    // A chain that is too short is reported even beside the chain's own problem. One that is too
    // long is reported only when the chain ended properly, since otherwise its length means
    // nothing.
    if (chain.clusters.size() < needed)
        problems.push_back(chainLength(DamageKind::ChainShort));
    else if (chain.clusters.size() > needed && !chain.problem)
        problems.push_back(chainLength(DamageKind::ChainLong));

    // Clusters beyond the needed ones are never read, and a short chain gives what it has: with 3
    // clusters of the 5 needed, 3072 of 5000 bytes.
    const std::size_t used = std::min(needed, chain.clusters.size());
    // Whatever the entry claims, no more than a sequencer file can be.
    const auto readable = static_cast<std::uint32_t>(std::min<std::uint64_t>(entry->size, kMaxDiskFileBytes));
    file.bytes = ReadClusters(std::span(chain.clusters).first(used), readable, problems);
    // Catches every cause of missing bytes at once: a short chain, an image that ends early, or an
    // entry larger than kMaxDiskFileBytes.
    if (file.bytes.size() < entry->size) {
        Damage placed{DamageKind::BytesPlacedShort};
        placed.count = file.bytes.size();
        placed.total = entry->size;
        problems.push_back(placed);
    }
    file.damage = std::move(problems);
    file.storedName = entry->name;
    for (const std::uint32_t cluster : std::span(chain.clusters).first(used)) {
        const std::vector<SectorAddress> places =
            image_->RecoveredSectors(geometry_.ClusterOffset(cluster), clusterBytes);
        file.recovered.insert(file.recovered.end(), places.begin(), places.end());
    }
    return file;
}

// Returns at most `size` bytes, fewer when the clusters or the image run out. Damage with a known
// place is added to `problems` as it is met; the other bad sectors are only counted, and the
// totals follow at the end.
std::vector<std::uint8_t> FatImage::ReadClusters(std::span<const std::uint32_t> clusters, std::uint32_t size,
                                                 DamageList& problems) {
    const std::uint32_t bps = geometry_.bytesPerSector;
    const std::uint64_t imageSize = image_->Size();
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> sector(bps);
    SectorRun run;
    std::uint64_t markedSectors = 0;
    std::uint64_t failedSectors = 0;
    std::uint64_t damagedSectors = 0;
    bool cut = false;
    for (std::size_t c = 0; c < clusters.size(); ++c) {
        const std::uint32_t cluster = clusters[c];
        const std::uint64_t clusterOffset = geometry_.ClusterOffset(cluster);
        // Stops at the last sector the file needs, so unused sectors at the end of a cluster cause
        // no damage reports.
        for (std::uint32_t s = 0; s < geometry_.sectorsPerCluster && bytes.size() < size; ++s) {
            const std::uint64_t offset = clusterOffset + std::uint64_t{s} * bps;
            if (offset >= imageSize) {
                // Nothing beyond can be placed at its offset, so the file ends here.
                problems.push_back(ClusterDamage(DamageKind::ClusterPastEnd, cluster));
                cut = true;
                break;
            }
            // The last sector of a cut image gives what it holds.
            const auto part =
                std::span(sector).first(static_cast<std::size_t>(std::min<std::uint64_t>(bps, imageSize - offset)));
            // A song's sectors in consecutive clusters come in one read; a run
            // that fails, and a cut last sector, are read sector by sector.
            if (part.size() == bps && !run.Holds(offset, bps))
                run.Read(*image_, offset, RunBytes(clusters.subspan(c), s, size - bytes.size()));
            // After a failed run Holds is still true for its range, so the run is not tried again
            // for each sector; `read` being false sends them to ReadSector.
            const bool inRun = part.size() == bps && run.read && run.Holds(offset, bps);
            // A run has one result for all its bytes, so each sector copied from it still gets its
            // own state from StateOf.
            const SectorState state = inRun && run.Copy(*image_, offset, part) ? StateOf(*image_, offset, part)
                                                                               : ReadSector(*image_, offset, part);
            // A form that can tell where its damage lies names the sector, which is then not counted.
            const DamageList named =
                state != SectorState::Sound ? image_->DamagedSectors(offset, part.size()) : DamageList{};
            problems.insert(problems.end(), named.begin(), named.end());
            // The imager's text is no part of the song, whether or not the form names the sector.
            if (state == SectorState::Marked) std::fill(part.begin(), part.end(), std::uint8_t{0});
            // A sector already named counts as sound here, or it would be reported twice.
            switch (named.empty() ? state : SectorState::Sound) {
            case SectorState::Sound: break;
            case SectorState::Damaged: ++damagedSectors; break;
            case SectorState::Marked: ++markedSectors; break;
            case SectorState::Failed: ++failedSectors; break;
            }
            // The file may end inside a sector: of 5000 bytes, 4608 fill nine sectors of 512 and
            // the tenth gives 392.
            const auto take = static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(part.size(), size - bytes.size()));
            bytes.insert(bytes.end(), part.begin(), part.begin() + take);
            // A cut sector is damage only if the file wanted more than it held.
            if (part.size() < bps && bytes.size() < size) {
                problems.push_back(ClusterDamage(DamageKind::ClusterCut, cluster));
                cut = true;
                break;
            }
        }
        // The breaks above leave only the sector loop; `cut` ends the cluster loop too.
        if (cut) break;
    }
    for (const auto& [kind, count] : {std::pair{DamageKind::SectorsMarked, markedSectors},
                                      {DamageKind::SectorsUnreadable, failedSectors},
                                      {DamageKind::SectorsDamaged, damagedSectors}})
        if (count != 0) {
            Damage sectors{kind};
            sectors.count = count;
            problems.push_back(sectors);
        }
    return bytes;
}

// Counts how many bytes from `firstSector` of the first cluster lie in one piece on the disk. With
// clusters 5, 6 and 9 of two 512-byte sectors and firstSector 1, that is 512 + 1024 = 1536, since
// 9 does not follow 6. `clusters` must not be empty.
std::uint64_t FatImage::RunBytes(std::span<const std::uint32_t> clusters, std::uint32_t firstSector,
                                 std::uint64_t wanted) const {
    const std::uint64_t start =
        geometry_.ClusterOffset(clusters[0]) + std::uint64_t{firstSector} * geometry_.bytesPerSector;
    std::uint64_t bytes = geometry_.ClusterBytes() - std::uint64_t{firstSector} * geometry_.bytesPerSector;
    for (std::size_t c = 1; c < clusters.size() && clusters[c] == clusters[c - 1] + 1 && bytes < wanted; ++c)
        bytes += geometry_.ClusterBytes();
    // Whole sectors, none past the image, and no more than a run is read at once.
    const std::uint64_t inImage = (image_->Size() - start) / geometry_.bytesPerSector * geometry_.bytesPerSector;
    const std::uint64_t wantedSectors = (wanted + geometry_.bytesPerSector - 1) / geometry_.bytesPerSector;
    // The caller asks only where a whole sector lies inside the image, so `inImage` is at least
    // one sector and its subtraction cannot wrap.
    return std::min({bytes, inImage, wantedSectors * geometry_.bytesPerSector, kMaxRunBytes});
}

// The order of the tests keeps both unsigned subtractions from wrapping. A run of 1536 bytes from
// 1024 holds 512 bytes at 2048, but not at 2560, where it ends.
bool FatImage::SectorRun::Holds(std::uint64_t offset, std::size_t count) const {
    return offset >= start && offset - start <= size && count <= size - (offset - start);
}

// Replaces the previous run. The range is recorded even when the read fails, which is how
// ReadClusters knows not to repeat it.
void FatImage::SectorRun::Read(ImageReader& image, std::uint64_t offset, std::uint64_t bytes) {
    start = offset;
    size = bytes;
    buffer.resize(static_cast<std::size_t>(bytes));
    read = image.ReadAt(offset, buffer);
}

bool FatImage::SectorRun::Copy(ImageReader& image, std::uint64_t offset, std::span<std::uint8_t> out) const {
    // A run that failed as a whole is read sector by sector, to find which sectors fail.
    if (!read) return image.ReadAt(offset, out);
    // Needs Holds to be true for `offset` and the size of `out`; nothing is checked here.
    std::copy_n(buffer.begin() + static_cast<std::ptrdiff_t>(offset - start), out.size(), out.begin());
    return true;
}

} // namespace tembrix
