#include "sound/audio_file.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <memory>

#include "conversion/native_platform.h"
#include "disk/ascii_case.h"
#include "engine/progress_observer.h"
#include "engine/stop_token.h"
#include "sound/sound_library.h"

namespace tembrix {

namespace {

constexpr std::size_t kBlockFrames = 1024;

struct SndfileCloser {
    const SndfileLibrary* f;
    void operator()(SNDFILE* file) const { f->close(file); }
};
using SoundFile = std::unique_ptr<SNDFILE, SndfileCloser>;

// Rounded and clipped here, not by libsndfile, whose WAV and FLAC writers
// round differently: both formats then hold the same samples.
short Sample16(float sample) {
    return static_cast<short>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f));
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

Unexpected WriteFailed(const DestinationFile& destination, int systemError) {
    return Fail({ErrorKind::WriteFailed, destination.Path(), systemError != 0 ? systemError : EIO,
                 destination.Replaces() ? "the file that was there is kept" : "no file was made"});
}

} // namespace

std::optional<AudioFormat> AudioFormatOf(const std::string& path) {
    const std::string lower = AsciiLower(path);
    if (EndsWith(lower, ".wav")) return AudioFormat::Wav;
    if (EndsWith(lower, ".flac")) return AudioFormat::Flac;
    return std::nullopt;
}

const char* ExtensionOf(AudioFormat format) {
    return format == AudioFormat::Flac ? "flac" : "wav";
}

Expected<RenderedAudio> RenderAudioFile(SongSynth& synth, const std::string& path, AudioFormat format,
                                        DestinationPolicy policy, const std::vector<FileIdentity>& guarded,
                                        StopToken stop) {
    Expected<const SndfileLibrary*> library = LoadSndfile();
    if (!library) return Fail(library.error());
    const SndfileLibrary& f = **library;
    Expected<DestinationFile> destination = DestinationFile::Open(NativePlatform(), path, policy, guarded);
    if (!destination) return Fail(destination.error());
    const int fd = destination->File().Descriptor();
    if (fd < 0) return WriteFailed(*destination, EBADF);
    SF_INFO info{};
    info.samplerate = kSampleRate;
    info.channels = 2;
    info.format = (format == AudioFormat::Flac ? SF_FORMAT_FLAC : SF_FORMAT_WAV) | SF_FORMAT_PCM_16;
    errno = 0;
    SoundFile file(f.openFd(fd, SFM_WRITE, &info, SF_FALSE), SndfileCloser{&f});
    if (!file) return WriteFailed(*destination, errno);

    RenderedAudio rendered;
    std::vector<float> left(kBlockFrames), right(kBlockFrames);
    std::vector<short> frames(2 * kBlockFrames);
    while (!synth.Finished()) {
        if (stop.StopRequested()) {
            rendered.cancelled = true;
            return rendered; // the destination discards what was written
        }
        synth.Render(left, right);
        for (std::size_t i = 0; i < kBlockFrames; ++i) {
            frames[2 * i] = Sample16(left[i]);
            frames[2 * i + 1] = Sample16(right[i]);
        }
        errno = 0;
        if (f.writefShort(file.get(), frames.data(), kBlockFrames) != static_cast<sf_count_t>(kBlockFrames))
            return WriteFailed(*destination, errno);
        rendered.frames += kBlockFrames;
    }
    errno = 0;
    if (f.close(file.release()) != 0) return WriteFailed(*destination, errno);
    if (Expected<void> placed = destination->Commit(); !placed) return Fail(placed.error());
    return rendered;
}

} // namespace tembrix
