#include "cli/standard_streams.h"
#include "conversion/native_platform.h"

namespace tembrix {

ConversionResult ConvertGivenSongFile(const CliContext& context, const std::string& path,
                                      const Destination& destination) {
    if (!IsStandardStream(path)) return ConvertSongFile(NativePlatform(), context.statusWindow, path, destination);
    if (context.inIsTerminal)
        return Fail({ErrorKind::SongUnreadable, std::string(kStandardInput), 0,
                     "it is a terminal: pipe a song into it, or name the song file"});
    return ConvertSongStream(NativePlatform(), context.statusWindow, context.in, std::string(kStandardInput),
                             destination);
}

std::vector<FileIdentity> GivenSongFileIdentity(const CliContext& context, const std::string& path) {
    return IsStandardStream(path) ? IdentityOfDescriptor(NativePlatform(), context.in)
                                  : IdentityOf(NativePlatform(), path);
}

} // namespace tembrix
