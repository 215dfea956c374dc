#include "sound/sound_font.h"

#include <cerrno>

#include <fmt/format.h>

#include "sound/fluid_log.h"
#include "sound/sound_library.h"

namespace tembrix {

namespace {

Unexpected Unusable(const std::string& path, int systemError, std::string detail = {}) {
    return Fail({ErrorKind::SoundFontUnusable, path, systemError, std::move(detail)});
}

// Opened, not only looked at, so that one we may not read is refused here.
SystemResult<FileInfo> Readable(Platform& platform, const std::string& path) {
    const SystemResult<std::unique_ptr<OpenFile>> file =
        platform.OpenForReading(path, {.followLinks = true, .waitForWriter = false});
    if (!file) return {{}, file.error};
    return file.value->Info();
}

// Checked here rather than left to FluidSynth, whose loaders complain on the
// terminal about a file that is no sound font before they give up.
Expected<void> CheckSoundFont(Platform& platform, const std::string& path) {
    const SystemResult<FileInfo> info = Readable(platform, path);
    if (!info) return Unusable(path, info.error);
    if (info.value.kind == FileKind::Folder) return Unusable(path, EISDIR);
    Expected<const FluidSynthLibrary*> library = LoadFluidSynth();
    if (!library) return Fail(library.error());
    QuietFluidLog();
    if (!(*library)->isSoundFont(path.c_str())) return Unusable(path, 0, "it is not a SoundFont file");
    return {};
}

} // namespace

const std::vector<std::string>& DefaultSoundFonts() {
    // Static, so that the reference handed out stays valid for the whole run.
    static const std::vector<std::string> fonts = {"/usr/share/sounds/sf2/FluidR3_GM.sf2",
                                                   "/usr/share/sounds/sf2/TimGM6mb.sf2"};
    return fonts;
}

Expected<std::string> FindSoundFont(Platform& platform, const std::string& chosen,
                                    const std::vector<std::string>& candidates) {
    if (!chosen.empty()) {
        if (Expected<void> checked = CheckSoundFont(platform, chosen); !checked) return Fail(checked.error());
        return chosen;
    }
    for (const std::string& candidate : candidates)
        if (Readable(platform, candidate)) return candidate;
    return Unusable({}, 0, fmt::format("none of {} is installed", fmt::join(candidates, ", ")));
}

} // namespace tembrix
