/*
 * Tells what kind of disk image a file is from its first bytes and returns a reader for its
 * sectors. OpenForm does the work: a raw image comes back as it is, HFE and SCP are decoded
 * through the reader they are given, and IMD, TD0 and archives are first read into memory by
 * WholeFile. What an archive holds goes through OpenForm once more, and the result is wrapped in
 * InflatedImage so that its form names the container too.
 */
#include "disk/image_form.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "disk/compressed_image.h"
#include "disk/hfe_image.h"
#include "disk/imd_image.h"
#include "disk/kryoflux_stream.h"
#include "disk/scp_image.h"
#include "disk/sector_image.h"
#include "disk/td0_image.h"
#include "disk/zip_archive.h"
#include "disk/zipped_stream_set.h"

namespace tembrix {

namespace {

enum class Form { Raw, Hfe, Scp, KryoFlux, Imd, Td0, Compressed };

bool StartsWith(std::span<const std::uint8_t> start, std::string_view signature) {
    return start.size() >= signature.size() && std::equal(signature.begin(), signature.end(), start.begin());
}

// The first match wins. Raw is what remains, so unknown data is passed on as a raw image, not
// refused.
Form FormOf(std::span<const std::uint8_t> start) {
    if (StartsWith(start, kHfeV1Signature) || StartsWith(start, kHfeV3Signature)) return Form::Hfe;
    if (StartsWith(start, kScpSignature)) return Form::Scp;
    if (IsKryoFluxStream(start)) return Form::KryoFlux;
    if (StartsWith(start, kImdSignature)) return Form::Imd;
    if (IsTd0Header(start)) return Form::Td0;
    if (IsCompressed(start)) return Form::Compressed;
    return Form::Raw;
}

// An image that came out of an archive: the same sectors, a longer name.
class InflatedImage final : public ImageReader {
public:
    InflatedImage(std::unique_ptr<ImageReader> image, std::string container)
        : image_(std::move(image)), container_(std::move(container)) {}

    // Each query of ImageReader is passed on. Most have defaults in the base class, so one left
    // out here would still compile but report no damage or an empty sector map.
    std::uint64_t Size() const override { return image_->Size(); }
    bool ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override { return image_->ReadAt(offset, out); }
    bool Damaged(std::uint64_t offset, std::uint64_t size) override { return image_->Damaged(offset, size); }
    DamageList DamagedSectors(std::uint64_t offset, std::uint64_t size) const override {
        return image_->DamagedSectors(offset, size);
    }
    // A raw image in the container "zip" gives "raw image, zip-compressed".
    std::string Form() const override { return fmt::format("{}, {}-compressed", image_->Form(), container_); }
    SectorMap Sectors() const override { return image_->Sectors(); }
    std::vector<SectorAddress> RecoveredSectors(std::uint64_t offset, std::uint64_t size) const override {
        return image_->RecoveredSectors(offset, size);
    }

private:
    std::unique_ptr<ImageReader> image_;
    std::string container_;
};

Expected<std::vector<std::uint8_t>> WholeFile(ImageReader& file) {
    // Checked before the buffer is allocated, so an oversized file costs no memory.
    if (file.Size() > kMaxTrackFileBytes)
        return UnsoundImage(fmt::format("it is {} bytes, more than an image of a floppy in its form", file.Size()));
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(file.Size()));
    if (!file.ReadAt(0, bytes)) return UnsoundImage("it cannot be read");
    return bytes;
}

Expected<std::unique_ptr<ImageReader>> OpenForm(std::unique_ptr<ImageReader> file, bool inArchive) {
    // ReadAt fails when asked for bytes past the end, so a file under 16 bytes is asked only for
    // what it has.
    std::vector<std::uint8_t> start(
        static_cast<std::size_t>(std::min<std::uint64_t>(file->Size(), kFormSignatureBytes)));
    if (!file->ReadAt(0, start)) start.clear();
    const Form form = FormOf(start);
    if (form == Form::Raw) return file;
    // `file` is destroyed when this function returns, so the opened image must not keep a
    // reference to it.
    if (form == Form::Hfe) return OpenHfeImage(*file);
    if (form == Form::Scp) return OpenScpImage(*file);
    if (form == Form::KryoFlux) return UnsoundImage("it is one KryoFlux stream file: open the folder of its set");
    auto bytes = WholeFile(*file);
    if (!bytes) return Fail(bytes.error());
    if (form == Form::Imd) return OpenImdImage(*bytes);
    if (form == Form::Td0) return OpenTd0Image(*bytes);
    // Only the call below sets `inArchive`, so unpacking goes one level deep. A zipped stream set
    // inside another archive is refused here too.
    if (inArchive) return UnsoundImage("it is compressed twice; it should hold a disk image");
    // Asked before Inflate, which gives the bytes of a single image, while a stream set is spread
    // over several files.
    if (IsZip(*bytes) && HoldsStreamSet(*bytes)) {
        auto set = OpenZippedStreamSet(std::move(*bytes));
        if (!set) return Fail(set.error());
        return std::unique_ptr<ImageReader>(std::make_unique<InflatedImage>(std::move(*set), "zip"));
    }
    auto inflated = Inflate(*bytes);
    if (!inflated) return Fail(inflated.error());
    auto inner = OpenForm(std::make_unique<MemoryImageReader>(std::move(inflated->bytes)), true);
    if (!inner) return Fail(inner.error());
    return std::unique_ptr<ImageReader>(std::make_unique<InflatedImage>(std::move(*inner), inflated->container));
}

} // namespace

bool HasImageFormSignature(std::span<const std::uint8_t> start) {
    // This is true of a lone KryoFlux stream as well, which OpenImageForm answers with an error.
    return FormOf(start) != Form::Raw;
}

Expected<std::unique_ptr<ImageReader>> OpenImageForm(std::unique_ptr<ImageReader> file) {
    return OpenForm(std::move(file), false);
}

} // namespace tembrix
