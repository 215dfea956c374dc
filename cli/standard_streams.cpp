/*
 * Lets a song file be given by path or as "-" for standard input. Converting it and identifying it
 * choose between the two by the same test, so the identity that guards against overwriting belongs
 * to the song that was read.
 */
#include "cli/standard_streams.h"

#include <fmt/format.h>

#include "conversion/native_platform.h"

namespace tembrix {

ConversionResult ConvertGivenSongFile(const CliContext& context, const std::string& path, const Destination& wanted) {
    // A copy, because the wish for a title may have to be dropped while the caller's destination
    // stays as it was.
    Destination destination = wanted;
    // A song that comes without a name has no title to give; an empty track name helps no one.
    if (destination.form.songTitle && !destination.form.formatZero &&
        (IsStandardStream(path) || NativePlatform().DescriptorNamed(path) >= 0)) {
        destination.form.songTitle = false;
        context.Warning(fmt::format("--title: {} gives the song no name, so its first track stays \"Setup\"",
                                    IsStandardStream(path) ? std::string(kStandardInput) : path));
    }
    // A path that names a descriptor gets the warning above but is still converted as a path; "-"
    // alone reads `context.in`.
    if (!IsStandardStream(path))
        return ConvertSongFile(NativePlatform(), context.progress, context.stop, path, destination);
    if (context.inIsTerminal)
        return Fail({ErrorKind::SongUnreadable, std::string(kStandardInput), 0,
                     "it is a terminal: pipe a song into it, or name the song file"});
    return ConvertSongStream(NativePlatform(), context.progress, context.stop, context.in, std::string(kStandardInput),
                             destination);
}

std::vector<FileIdentity> GivenSongFileIdentity(const CliContext& context, const std::string& path) {
    return IsStandardStream(path) ? IdentityOfDescriptor(NativePlatform(), context.in)
                                  : IdentityOf(NativePlatform(), path);
}

} // namespace tembrix
