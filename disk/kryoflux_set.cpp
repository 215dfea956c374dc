#include "disk/kryoflux_set.h"

#include <algorithm>
#include <cctype>

#include "disk/ascii_case.h"
#include "disk/flux_image.h"
#include "disk/kryoflux_stream.h"
#include "disk/sector_image.h"

namespace tembrix {

namespace {

class StreamTracks final : public FluxTracks {
public:
    explicit StreamTracks(std::vector<StreamFile> files) : files_(std::move(files)) {}

    std::size_t Count() const override { return files_.size(); }
    unsigned Cylinders() const override { return files_.empty() ? 0 : files_.back().cylinder + 1u; }
    std::string Name() const override { return "KryoFlux stream"; }

    std::optional<FluxTrack> Read(std::size_t index) override {
        const StreamFile& file = files_[index];
        const std::optional<std::vector<std::uint8_t>> bytes = file.read();
        if (!bytes) return std::nullopt;
        Expected<KryoFluxStream> stream = ReadKryoFluxStream(*bytes);
        if (!stream || stream->revolutions.empty()) return std::nullopt;
        return FluxTrack{file.cylinder, file.head, 1e9 / stream->sampleHz, std::move(stream->revolutions)};
    }

private:
    std::vector<StreamFile> files_;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::optional<StreamFileName> ParseStreamFileName(std::string_view fileName) {
    constexpr std::string_view kTail = ".raw";
    // name, two digits, a dot, the head, ".raw"
    if (fileName.size() < 2 + 2 + kTail.size() ||
        !EqualsIgnoringAsciiCase(fileName.substr(fileName.size() - kTail.size()), kTail))
        return std::nullopt;
    const std::string_view stem = fileName.substr(0, fileName.size() - kTail.size());
    const std::size_t n = stem.size();
    if (n < 4 || stem[n - 2] != '.' || (stem[n - 1] != '0' && stem[n - 1] != '1') || !IsDigit(stem[n - 3]) ||
        !IsDigit(stem[n - 4]))
        return std::nullopt;
    return StreamFileName{std::string(stem.substr(0, n - 4)),
                          static_cast<std::uint8_t>((stem[n - 4] - '0') * 10 + (stem[n - 3] - '0')),
                          static_cast<std::uint8_t>(stem[n - 1] - '0')};
}

Expected<std::unique_ptr<ImageReader>> OpenKryoFluxSet(std::vector<StreamFile> files) {
    if (files.empty()) return UnsoundImage("it holds no KryoFlux stream file");
    std::sort(files.begin(), files.end(), [](const StreamFile& a, const StreamFile& b) {
        return std::pair(a.cylinder, a.head) < std::pair(b.cylinder, b.head);
    });
    StreamTracks tracks(std::move(files));
    return DecodeFluxImage(tracks);
}

} // namespace tembrix
