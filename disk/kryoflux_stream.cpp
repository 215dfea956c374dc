#include "disk/kryoflux_stream.h"

#include <algorithm>
#include <locale>
#include <sstream>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "disk/flux_pll.h"
#include "disk/sector_image.h"
#include "engine/byte_cursor.h"

namespace tembrix {

namespace {

constexpr std::uint8_t kLastFlux2 = 0x07;
constexpr std::uint8_t kNop1 = 0x08;
constexpr std::uint8_t kNop3 = 0x0A;
constexpr std::uint8_t kOverflow16 = 0x0B;
constexpr std::uint8_t kFlux3 = 0x0C;
constexpr std::uint8_t kOutOfBand = 0x0D;
constexpr std::size_t kOutOfBandHeader = 4;

enum Block : std::uint8_t { StreamInfo = 1, Index = 2, StreamEnd = 3, BoardInfo = 4, EndOfFile = 0x0D };

// The value of `sck=` among the board's "name=value, name=value" text.
std::optional<double> SampleClockOf(std::string_view text) {
    for (std::size_t at = text.find("sck="); at != std::string_view::npos; at = text.find("sck=", at + 1)) {
        if (at != 0 && text[at - 1] != ' ' && text[at - 1] != ',') continue;
        // A stream in the classic locale, as not every standard library
        // parses a double with from_chars, and strtod follows the user's locale.
        const std::string_view value = text.substr(at + 4, text.find(',', at) - at - 4);
        if (value.empty() || value.front() < '0' || value.front() > '9') continue;
        std::istringstream in{std::string(value)};
        in.imbue(std::locale::classic());
        double hz = 0;
        if (in >> hz) return hz;
    }
    return std::nullopt;
}

} // namespace

bool IsKryoFluxStream(std::span<const std::uint8_t> start) {
    return start.size() >= kOutOfBandHeader && start[0] == kOutOfBand && start[1] >= StreamInfo &&
           start[1] <= BoardInfo;
}

Expected<KryoFluxStream> ReadKryoFluxStream(std::span<const std::uint8_t> bytes) {
    KryoFluxStream stream;
    std::vector<std::uint32_t> flux;
    std::vector<std::uint32_t> fluxAt; // the stream position of each
    std::vector<std::uint32_t> indexAt;
    flux.reserve(bytes.size());
    fluxAt.reserve(bytes.size());
    std::uint32_t position = 0; // counts the bytes outside out-of-band blocks
    std::uint32_t overflow = 0;
    const auto emit = [&](std::uint32_t value) {
        if (flux.size() >= kMaxFluxCells * 8) return; // more than any revolutions of a track
        flux.push_back(value + overflow);
        fluxAt.push_back(position);
        overflow = 0;
    };
    for (std::size_t i = 0; i < bytes.size();) {
        const std::uint8_t code = bytes[i];
        if (code == kOutOfBand) {
            if (bytes.size() - i < 2) break;
            if (bytes[i + 1] == EndOfFile) break;
            if (bytes.size() - i < kOutOfBandHeader)
                return UnsoundImage("its KryoFlux stream breaks off inside a block header");
            const std::size_t size = *ReadLe16(bytes, i + 2);
            if (bytes.size() - i - kOutOfBandHeader < size)
                return UnsoundImage(fmt::format("its KryoFlux stream breaks off inside a block of {} bytes", size));
            const std::span<const std::uint8_t> payload = bytes.subspan(i + kOutOfBandHeader, size);
            // An index behind the last would hand out the same flux twice.
            if (bytes[i + 1] == Index && size >= 4 && (indexAt.empty() || *ReadLe32(payload, 0) > indexAt.back()))
                indexAt.push_back(*ReadLe32(payload, 0));
            if (bytes[i + 1] == BoardInfo) {
                const std::string_view text(reinterpret_cast<const char*>(payload.data()), payload.size());
                if (const std::optional<double> hz = SampleClockOf(text)) {
                    if (!(*hz >= 1e6 && *hz <= 1e9))
                        return UnsoundImage(fmt::format("its KryoFlux stream gives a sample clock of {} Hz", *hz));
                    stream.sampleHz = *hz;
                }
            }
            i += kOutOfBandHeader + size;
            continue;
        }
        // Each of the rest takes this many bytes of the stream.
        const std::size_t length = code <= kLastFlux2 ? 2 : code <= kNop3 ? code - kNop1 + 1 : code == kFlux3 ? 3 : 1;
        if (bytes.size() - i < length) break; // cut off inside the last value
        if (code <= kLastFlux2)
            emit(std::uint32_t{code} << 8 | bytes[i + 1]);
        else if (code == kOverflow16)
            overflow += 0x10000;
        else if (code == kFlux3)
            emit(std::uint32_t{bytes[i + 1]} << 8 | bytes[i + 2]);
        else if (code > kOutOfBand)
            emit(code);
        i += length;
        position += static_cast<std::uint32_t>(length);
    }
    // Each revolution is the flux from one index pulse to the next.
    const auto firstAt = [&](std::uint32_t at) {
        return static_cast<std::size_t>(std::lower_bound(fluxAt.begin(), fluxAt.end(), at) - fluxAt.begin());
    };
    if (indexAt.size() < 2) {
        if (!flux.empty()) stream.revolutions.push_back(std::move(flux));
        return stream;
    }
    for (std::size_t k = 0; k + 1 < indexAt.size(); ++k) {
        const std::size_t from = firstAt(indexAt[k]);
        const std::size_t to = firstAt(indexAt[k + 1]);
        if (to > from)
            stream.revolutions.emplace_back(flux.begin() + static_cast<std::ptrdiff_t>(from),
                                            flux.begin() + static_cast<std::ptrdiff_t>(to));
    }
    return stream;
}

} // namespace tembrix
