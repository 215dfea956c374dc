// Any bytes as a KryoFlux stream file under any name: the name gives a
// track only when it is a stream file's; the stream is read or refused with
// a reason, its revolutions within what it holds; a set of it found beside
// it in a folder, or given directly as both tracks of a cylinder, reads as
// any FAT disk must.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "disk/ascii_case.h"
#include "disk/kryoflux_set.h"
#include "disk/kryoflux_stream.h"
#include "disk/stream_files.h"
#include "engine/memory_platform.h"
#include "tests/fuzz/form_check.h"
#include "tests/fuzz/midi_check.h"

using namespace tembrix;

namespace {

constexpr std::string_view kTail = ".raw";

// What a parsed name says, spelled back: it must be the name.
void CheckName(std::string_view name, const StreamFileName& place) {
    Require(place.cylinder < 100 && place.head < 2, "a stream file's track is two digits and a head of 0 or 1");
    const std::string spelled = place.set + static_cast<char>('0' + place.cylinder / 10) +
                                static_cast<char>('0' + place.cylinder % 10) + '.' +
                                static_cast<char>('0' + place.head);
    Require(name.size() == spelled.size() + kTail.size() && name.substr(0, spelled.size()) == spelled &&
                EqualsIgnoringAsciiCase(name.substr(spelled.size()), kTail),
            "a stream file's name is its set, its cylinder, a dot, its head and .raw");
}

bool IsFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

} // namespace

// A byte giving the name's length (modulo 32), the name, then the stream.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t nameLength = std::min<std::size_t>(data[0] % 32, size - 1);
    const std::string name(reinterpret_cast<const char*>(data + 1), nameLength);
    const std::vector<std::uint8_t> bytes(data + 1 + nameLength, data + size);

    const Expected<KryoFluxStream> stream = ReadKryoFluxStream(bytes);
    if (stream) {
        std::size_t flux = 0;
        for (const auto& revolution : stream->revolutions) flux += revolution.size();
        // Every flux value takes at least one byte of the stream.
        if (flux > bytes.size() || !(stream->sampleHz > 0)) std::abort();
    } else if (stream.error().detail.empty()) {
        std::abort();
    }

    const std::optional<StreamFileName> place = ParseStreamFileName(name);
    if (place) CheckName(name, *place);
    if (place && IsFileName(name)) {
        // The file and the other head's beside it, as a folder of stream files holds them.
        MemoryPlatform platform;
        platform.AddFile("/disk/" + name, bytes);
        const std::string other = name.substr(0, name.size() - kTail.size() - 1) +
                                  static_cast<char>('0' + (1 - place->head)) + std::string(kTail);
        platform.AddFile("/disk/" + other, bytes);
        platform.AddFile("/disk/notes.txt", {'h', 'i'});
        std::vector<StreamFile> set = StreamFilesBeside(platform, "/disk/" + name);
        Require(set.size() == 2 && set[0].cylinder == place->cylinder && set[1].cylinder == place->cylinder,
                "a stream file's set holds the files beside it that differ only in track");
        Require(StreamFilesIn(platform, "/disk").empty() != IsKryoFluxStream(bytes),
                "a folder is a set when its first file reads as a stream");
        CheckForm(OpenKryoFluxSet(std::move(set)));
        return 0;
    }
    const auto read = [&bytes] { return std::optional<std::vector<std::uint8_t>>(bytes); };
    CheckForm(OpenKryoFluxSet({{0, 0, read}, {0, 1, read}}));
    return 0;
}
