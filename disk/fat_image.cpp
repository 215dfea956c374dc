#include "disk/fat_image.h"

#include <algorithm>

namespace tembrix {

namespace {

std::string Plural(std::uint64_t count, const std::string& thing)
{
    return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

std::string Join(const std::vector<std::string>& parts, std::string_view separator)
{
    std::string text;
    for (const std::string& part : parts) {
        if (!text.empty())
            text += separator;
        text += part;
    }
    return text;
}

Unexpected Refused(ErrorKind kind, std::string why) { return Fail({kind, {}, 0, std::move(why)}); }

Unexpected Named(Error error, const std::string& location)
{
    error.path = location;
    return Fail(std::move(error));
}

// Reads `bytes` at `offset`, or says which region lies past the image's end.
Expected<std::vector<std::uint8_t>> ReadRegion(ImageReader& image, std::uint64_t offset, std::uint64_t bytes,
                                               std::string_view region)
{
    // Checked before allocating: the boot sector may claim far more than the image holds.
    if (offset > image.Size() || image.Size() - offset < bytes)
        return Refused(ErrorKind::FileSystemUnreadable,
                       "the image ends at byte " + std::to_string(image.Size()) + ", inside its " + std::string(region));
    std::vector<std::uint8_t> data(static_cast<std::size_t>(bytes));
    if (!image.ReadAt(offset, data))
        return Refused(ErrorKind::FileSystemUnreadable, "its " + std::string(region) + " cannot be read");
    return data;
}

// Sectors of a system region that the imager could not read: the files
// they describe may be listed wrongly or not at all.
std::uint64_t CountMarkedSectors(std::span<const std::uint8_t> region, std::uint32_t bytesPerSector)
{
    std::uint64_t count = 0;
    for (std::size_t offset = 0; offset < region.size(); offset += bytesPerSector)
        count += IsBadSectorMarker(region.subspan(offset, std::min<std::size_t>(bytesPerSector, region.size() - offset)));
    return count;
}

std::string DescribeWarnings(const std::string& location, const FatGeometry& geometry, std::uint64_t imageSize,
                             std::uint64_t markedFatSectors, std::uint64_t markedRootSectors)
{
    std::vector<std::string> warnings;
    if (imageSize != geometry.TotalBytes())
        warnings.push_back("the image is " + std::to_string(imageSize) + " bytes, but its boot sector describes " +
                           std::to_string(geometry.TotalBytes()) + " (" + std::to_string(geometry.totalSectors) +
                           " sectors of " + std::to_string(geometry.bytesPerSector) + " bytes)");
    if (markedFatSectors != 0)
        warnings.push_back(Plural(markedFatSectors, "sector") + " of its FAT could not be read by the imager");
    if (markedRootSectors != 0)
        warnings.push_back(Plural(markedRootSectors, "sector") + " of its root directory could not be read by the imager");
    return warnings.empty() ? std::string() : location + ": " + Join(warnings, "; ");
}

} // namespace

bool IsBadSectorMarker(std::span<const std::uint8_t> sector)
{
    if (sector.empty() || sector.size() % kBadSectorMarker.size() != 0)
        return false;
    for (std::size_t i = 0; i < sector.size(); ++i)
        if (sector[i] != static_cast<std::uint8_t>(kBadSectorMarker[i % kBadSectorMarker.size()]))
            return false;
    return true;
}

FatImage::FatImage(std::unique_ptr<ImageReader> image, std::string location, const FatGeometry& geometry,
                   FatTable table, std::vector<FatFileEntry> files, std::string warning)
    : image_(std::move(image)), location_(std::move(location)), geometry_(geometry), table_(std::move(table)),
      files_(std::move(files)), warning_(std::move(warning))
{
}

Expected<std::unique_ptr<FatImage>> FatImage::Open(std::unique_ptr<ImageReader> image, std::string location)
{
    std::vector<std::uint8_t> boot(kBootSectorSize);
    if (!image->ReadAt(0, boot))
        return Fail({ErrorKind::NotADiskImage, location, 0,
                     "too small to hold a boot sector (" + std::to_string(image->Size()) + " bytes)"});
    const Expected<FatGeometry> geometry = ParseBootSector(boot);
    if (!geometry)
        return Named(geometry.error(), location);

    // Only the part the clusters use: a boot sector may declare a FAT of 256 MiB.
    auto fat = ReadRegion(*image, geometry->fatOffset, geometry->fatBytesUsed, "FAT");
    if (!fat)
        return Named(fat.error(), location);
    auto root = ReadRegion(*image, geometry->rootOffset, geometry->rootBytes, "root directory");
    if (!root)
        return Named(root.error(), location);
    std::string warning = DescribeWarnings(location, *geometry, image->Size(),
                                           CountMarkedSectors(*fat, geometry->bytesPerSector),
                                           CountMarkedSectors(*root, geometry->bytesPerSector));
    FatTable table(geometry->type, geometry->LastCluster(), std::move(*fat));
    return std::unique_ptr<FatImage>(new FatImage(std::move(image), std::move(location), *geometry, std::move(table),
                                                  ListRootFiles(*root), std::move(warning)));
}

Expected<DiskFile> FatImage::ReadFile(std::string_view name)
{
    const auto entry = FindRootFile(files_, name);
    if (!entry)
        return Fail({ErrorKind::NoSuchFile, location_, 0, std::string(name)});
    DiskFile file;
    if (entry->size == 0)
        return file;
    const std::uint32_t first = entry->firstCluster;
    if (first < kFirstCluster || first > geometry_.LastCluster()) {
        Error error(ErrorKind::FileUnreadable, entry->name, 0,
                    "it starts at cluster " + std::to_string(first) + ", outside the disk's clusters 2 to " +
                        std::to_string(geometry_.LastCluster()));
        error.context = location_;
        return Fail(std::move(error));
    }

    const ClusterChain chain = FollowChain(table_, first);
    const std::uint64_t clusterBytes = geometry_.ClusterBytes();
    const std::size_t needed = static_cast<std::size_t>((entry->size + clusterBytes - 1) / clusterBytes);
    std::vector<std::string> problems;
    if (!chain.problem.empty())
        problems.push_back(chain.problem);
    const std::string sizeText = std::to_string(needed) + " its size of " + std::to_string(entry->size) + " bytes needs";
    if (chain.clusters.size() < needed)
        problems.push_back("its cluster chain holds " + Plural(chain.clusters.size(), "cluster") + ", short of the " +
                           sizeText);
    else if (chain.clusters.size() > needed && chain.problem.empty())
        problems.push_back("its cluster chain runs " + Plural(chain.clusters.size(), "cluster") + ", more than the " +
                           sizeText);

    const std::size_t used = std::min(needed, chain.clusters.size());
    // Whatever the entry claims, no more than a sequencer file can be.
    const auto readable = static_cast<std::uint32_t>(std::min<std::uint64_t>(entry->size, kMaxDiskFileBytes));
    file.bytes = ReadClusters(std::span(chain.clusters).first(used), readable, problems);
    if (file.bytes.size() < entry->size)
        problems.push_back("only " + std::to_string(file.bytes.size()) + " of its " + std::to_string(entry->size) +
                           " bytes could be placed");
    if (!problems.empty())
        file.damage = entry->name + ": " + Join(problems, "; ");
    return file;
}

std::vector<std::uint8_t> FatImage::ReadClusters(std::span<const std::uint32_t> clusters, std::uint32_t size,
                                                 std::vector<std::string>& problems)
{
    const std::uint32_t bps = geometry_.bytesPerSector;
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> sector(bps);
    SectorRun run;
    std::uint64_t markedSectors = 0;
    std::uint64_t failedSectors = 0;
    bool cut = false;
    for (std::size_t c = 0; c < clusters.size(); ++c) {
        const std::uint32_t cluster = clusters[c];
        const std::uint64_t clusterOffset = geometry_.ClusterOffset(cluster);
        for (std::uint32_t s = 0; s < geometry_.sectorsPerCluster && bytes.size() < size; ++s) {
            const std::uint64_t offset = clusterOffset + std::uint64_t{s} * bps;
            if (offset + bps > image_->Size()) {
                // Nothing beyond can be placed at its offset, so the file ends here.
                problems.push_back("cluster " + std::to_string(cluster) +
                                   " lies past the end of the image, which is cut short");
                cut = true;
                break;
            }
            if (!run.Holds(offset, bps))
                run.Read(*image_, offset, RunBytes(clusters.subspan(c), s, size - bytes.size()));
            if (!run.Copy(*image_, offset, sector)) {
                ++failedSectors;
                std::fill(sector.begin(), sector.end(), std::uint8_t{0});
            } else if (IsBadSectorMarker(sector)) {
                ++markedSectors;
                std::fill(sector.begin(), sector.end(), std::uint8_t{0});
            }
            const auto take = static_cast<std::ptrdiff_t>(std::min<std::uint64_t>(bps, size - bytes.size()));
            bytes.insert(bytes.end(), sector.begin(), sector.begin() + take);
        }
        if (cut)
            break;
    }
    if (markedSectors != 0)
        problems.push_back(Plural(markedSectors, "sector") + " could not be read by the imager (zero-filled)");
    if (failedSectors != 0)
        problems.push_back(Plural(failedSectors, "sector") + " could not be read (zero-filled)");
    return bytes;
}

std::uint64_t FatImage::RunBytes(std::span<const std::uint32_t> clusters, std::uint32_t firstSector,
                                 std::uint64_t wanted) const
{
    const std::uint64_t start = geometry_.ClusterOffset(clusters[0]) + std::uint64_t{firstSector} * geometry_.bytesPerSector;
    std::uint64_t bytes = geometry_.ClusterBytes() - std::uint64_t{firstSector} * geometry_.bytesPerSector;
    for (std::size_t c = 1; c < clusters.size() && clusters[c] == clusters[c - 1] + 1 && bytes < wanted; ++c)
        bytes += geometry_.ClusterBytes();
    // Whole sectors, none past the image, and no more than a run is read at once.
    const std::uint64_t inImage = (image_->Size() - start) / geometry_.bytesPerSector * geometry_.bytesPerSector;
    const std::uint64_t wantedSectors = (wanted + geometry_.bytesPerSector - 1) / geometry_.bytesPerSector;
    return std::min({bytes, inImage, wantedSectors * geometry_.bytesPerSector, kMaxRunBytes});
}

bool FatImage::SectorRun::Holds(std::uint64_t offset, std::size_t count) const
{
    return offset >= start && offset - start <= size && count <= size - (offset - start);
}

void FatImage::SectorRun::Read(ImageReader& image, std::uint64_t offset, std::uint64_t bytes)
{
    start = offset;
    size = bytes;
    buffer.resize(static_cast<std::size_t>(bytes));
    read = image.ReadAt(offset, buffer);
}

bool FatImage::SectorRun::Copy(ImageReader& image, std::uint64_t offset, std::span<std::uint8_t> out) const
{
    // A run that failed as a whole is read sector by sector, to find which sectors fail.
    if (!read)
        return image.ReadAt(offset, out);
    std::copy_n(buffer.begin() + static_cast<std::ptrdiff_t>(offset - start), out.size(), out.begin());
    return true;
}

} // namespace tembrix
