/*
 * Renders a SongSynth block by block into a 16-bit stereo WAV or FLAC file. RenderAudio takes
 * float samples from the synth, interleaves them as shorts and hands them to libsndfile, which
 * writes through MemoryFile's callbacks into a byte vector. RenderAudioFile checks the destination
 * first, renders everything in memory and only then writes the bytes to the path, so a render that
 * is cancelled or fails writes nothing there.
 */
#include "sound/audio_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>

#include "disk/ascii_case.h"
#include "engine/progress_observer.h"
#include "engine/stop_token.h"
#include "sound/sound_library.h"

namespace tembrix {

namespace {

// The stop token is checked once per block, so this bounds how much is still rendered after a stop
// request.
constexpr std::size_t kBlockFrames = 1024;

// Drops the result of the close, so code that must know whether the file was finished has to
// release the handle and close it itself.
struct SndfileCloser {
    const SndfileLibrary* f;
    void operator()(SNDFILE* file) const { f->close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SndfileCloser>;

// Rounded and clipped here, not by libsndfile, whose WAV and FLAC writers
// round differently: both formats then hold the same samples.
short Sample16(float sample) {
    // Full scale is 32767 on both sides: 1.0 gives 32767 and -1.0 gives -32767. 0.5 gives 16383.5,
    // which lround takes away from zero to 16384.
    return static_cast<short>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The size test comes first because the subtraction would wrap for a text shorter than the
    // ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A file in memory that libsndfile writes as it would a seekable one,
// going back to fill in the header at the end.
struct MemoryFile {
    std::vector<std::uint8_t> bytes;
    std::size_t at = 0;

    // libsndfile hands back the user pointer given to openVirtual, so that must be a MemoryFile.
    static MemoryFile& Of(void* self) { return *static_cast<MemoryFile*>(self); }
    static sf_count_t Length(void* self) { return static_cast<sf_count_t>(Of(self).bytes.size()); }
    static sf_count_t Seek(sf_count_t offset, int whence, void* self) {
        MemoryFile& file = Of(self);
        const sf_count_t base = whence == SEEK_CUR   ? static_cast<sf_count_t>(file.at)
                                : whence == SEEK_END ? static_cast<sf_count_t>(file.bytes.size())
                                                     : 0;
        // A target before the start is refused and leaves the position as it was. One past the end
        // is accepted, and a later Write fills the gap with zeros.
        if (base + offset < 0) return -1;
        file.at = static_cast<std::size_t>(base + offset);
        return static_cast<sf_count_t>(file.at);
    }
    static sf_count_t Read(void* to, sf_count_t count, void* self) {
        MemoryFile& file = Of(self);
        const std::size_t left = file.at < file.bytes.size() ? file.bytes.size() - file.at : 0;
        const std::size_t got = std::min(left, static_cast<std::size_t>(count));
        std::copy_n(file.bytes.begin() + static_cast<std::ptrdiff_t>(file.at), got, static_cast<std::uint8_t*>(to));
        file.at += got;
        return static_cast<sf_count_t>(got);
    }
    static sf_count_t Write(const void* from, sf_count_t count, void* self) {
        MemoryFile& file = Of(self);
        const auto* data = static_cast<const std::uint8_t*>(from);
        const std::size_t size = static_cast<std::size_t>(count);
        // Grows only when the write passes the end, so going back to the header overwrites in
        // place. With 100 bytes held, 4 written at 40 leave the size at 100, while 10 written at
        // 95 make it 105.
        if (file.bytes.size() < file.at + size) file.bytes.resize(file.at + size);
        std::copy_n(data, size, file.bytes.begin() + static_cast<std::ptrdiff_t>(file.at));
        file.at += size;
        return count;
    }
    static sf_count_t Tell(void* self) { return static_cast<sf_count_t>(Of(self).at); }
};

Unexpected RenderFailed(const SndfileLibrary& f, SNDFILE* file) {
    return Fail({ErrorKind::WriteFailed, {}, ENOMEM, f.strerror(file)});
}

} // namespace

std::optional<AudioFormat> AudioFormatOf(const std::string& path) {
    // Only the end of the name counts: "Take.FLAC" is Flac, "take.wav.bak" is nothing.
    const std::string lower = AsciiLower(path);
    if (EndsWith(lower, ".wav")) return AudioFormat::Wav;
    if (EndsWith(lower, ".flac")) return AudioFormat::Flac;
    return std::nullopt;
}

const char* ExtensionOf(AudioFormat format) {
    return format == AudioFormat::Flac ? "flac" : "wav";
}

Expected<RenderedAudio> RenderAudio(SongSynth& synth, AudioFormat format, StopToken stop) {
    Expected<const SndfileLibrary*> library = LoadSndfile();
    if (!library) return Fail(library.error());
    const SndfileLibrary& f = **library;
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 2;
    info.format = (format == AudioFormat::Flac ? SF_FORMAT_FLAC : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    SF_VIRTUAL_IO io{MemoryFile::Length, MemoryFile::Seek, MemoryFile::Read, MemoryFile::Write, MemoryFile::Tell};
    // Declared before the file so that it is destroyed after it: on an early return the closer
    // still writes through these callbacks.
    MemoryFile memory;
    SoundFile file(f.openVirtual(&io, SFM_WRITE, &info, &memory), SndfileCloser{&f});
    if (!file) return RenderFailed(f, nullptr);

    RenderedAudio rendered;
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    std::vector<short> frames(2 * kBlockFrames);
    while (!synth.Finished()) {
        if (stop.StopRequested()) {
            // A cancelled render is a value, not an error. Its bytes stay empty, and frames counts
            // the blocks written so far.
            rendered.cancelled = true;
            return rendered;
        }
        synth.Render(left, right);
        for (std::size_t i = 0; i < kBlockFrames; ++i) {
            // Left and right alternate: left[5] goes to frames[10] and right[5] to frames[11].
            frames[2 * i] = Sample16(left[i]);
            frames[2 * i + 1] = Sample16(right[i]);
        }
        // Counted in frames, not shorts: a full block is 1024 here though it holds 2048 samples.
        if (f.writefShort(file.get(), frames.data(), kBlockFrames) != static_cast<sf_count_t>(kBlockFrames))
            return RenderFailed(f, file.get());
        // Whole blocks only: a synth that finishes during its third block gives 3072 frames.
        rendered.frames += kBlockFrames;
    }
    // Closing completes the header, so it must come before the bytes are taken. The release keeps
    // the closer from closing the file a second time.
    if (f.close(file.release()) != 0) return RenderFailed(f, nullptr);
    rendered.bytes = std::move(memory.bytes);
    return rendered;
}

Expected<RenderedAudio> RenderAudioFile(Platform& platform, SongSynth& synth, const std::string& path,
                                        AudioFormat format, DestinationPolicy policy,
                                        const std::vector<FileIdentity>& guarded, StopToken stop) {
    // Refused before the work of rendering, as a conversion is.
    if (Expected<void> usable = DestinationFile::Check(platform, path, policy, guarded); !usable)
        return Fail(usable.error());
    Expected<RenderedAudio> rendered = RenderAudio(synth, format, stop);
    // Cancelled has to be tested apart from failure, or the empty bytes would go on to be written
    // to the path.
    if (!rendered || rendered->cancelled) return rendered;
    if (Expected<void> written = WriteWholeFile(platform, path, policy, rendered->bytes, guarded, stop); !written)
        return Fail(written.error());
    // The file now holds the bytes; the caller gets the frame count.
    rendered->bytes.clear();
    return rendered;
}

} // namespace tembrix
