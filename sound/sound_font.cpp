#include "sound/sound_font.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "sound/fluid_log.h"
#include "sound/sound_library.h"

namespace tembrix {

namespace {

Unexpected Unusable(const std::string& path, int systemError, std::string detail = {}) {
    return Fail({ErrorKind::SoundFontUnusable, path, systemError, std::move(detail)});
}

// Checked here rather than left to FluidSynth, whose loaders complain on the
// terminal about a file that is no sound font before they give up.
Expected<void> CheckSoundFont(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Unusable(path, errno);
    struct stat info {};
    const int statError = ::fstat(fd, &info) == 0 ? 0 : errno;
    ::close(fd);
    if (statError != 0) return Unusable(path, statError);
    if (S_ISDIR(info.st_mode)) return Unusable(path, EISDIR);
    Expected<const FluidSynthLibrary*> library = LoadFluidSynth();
    if (!library) return Fail(library.error());
    QuietFluidLog();
    if (!(*library)->isSoundFont(path.c_str())) return Unusable(path, 0, "it is not a SoundFont file");
    return {};
}

} // namespace

const std::vector<std::string>& DefaultSoundFonts() {
    static const std::vector<std::string> fonts = {"/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                                   "/usr/share/sounds/sf2/TimGM6mb.sf2"};
    return fonts;
}

Expected<std::string> FindSoundFont(const std::string& chosen, const std::vector<std::string>& candidates) {
    if (!chosen.empty()) {
        if (Expected<void> checked = CheckSoundFont(chosen); !checked) return Fail(checked.error());
        return chosen;
    }
    for (const std::string& candidate : candidates)
        if (::access(candidate.c_str(), R_OK) == 0) return candidate;
    return Unusable({}, 0, fmt::format("none of {} is installed", fmt::join(candidates, ", ")));
}

} // namespace tembrix
