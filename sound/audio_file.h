#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/destination_file.h"
#include "engine/expected.h"
#include "engine/stop_token.h"
#include "sound/song_synth.h"

namespace tembrix {

enum class AudioFormat { Wav, Flac };

// The format a file name asks for by its extension (.wav, .flac, in any
// case); nothing for any other.
std::optional<AudioFormat> AudioFormatOf(const std::string& path);

// "wav" or "flac": the extension, without the dot.
const char* ExtensionOf(AudioFormat format);

struct RenderedAudio {
    std::int64_t frames = 0;
    bool cancelled = false;          // its stop token stopped it: nothing was put in place
    std::vector<std::uint8_t> bytes; // the file, when rendered into memory
};

// Renders `synth` to its end, tail included, as fast as it goes, into the
// bytes of a 16-bit stereo file: the same song gives the same bytes.
Expected<RenderedAudio> RenderAudio(SongSynth& synth, AudioFormat format, StopToken stop);

// The same, into a file at `path`, written under a temporary name and put in
// place once whole (DestinationFile, with `policy` and `guarded`). A write
// that fails leaves what was at `path` as it was (WriteFailed).
Expected<RenderedAudio> RenderAudioFile(Platform& platform, SongSynth& synth, const std::string& path,
                                        AudioFormat format, DestinationPolicy policy,
                                        const std::vector<FileIdentity>& guarded, StopToken stop);

} // namespace tembrix
