/*
 * Encodes an image as PNG and writes it through a DestinationFile, which is committed only after
 * the bytes are written; a failure to open or write returns first.
 */
#include "sound/png_file.h"

#include "engine/byte_sink.h"
#include "sound/png_encoder.h"

namespace tembrix {

Expected<void> WritePngFile(Platform& platform, const std::string& path, const RasterImage& image,
                            const std::vector<FileIdentity>& guarded) {
    Expected<DestinationFile> destination = DestinationFile::Open(platform, path, DestinationPolicy::Replace, guarded);
    if (!destination) return Fail(destination.error());
    FileByteSink sink(destination->File());
    sink.Write(EncodePng(image));
    // Finish reports write errors, so it has to come before Commit.
    if (const int error = sink.Finish(); error != 0)
        return Fail({ErrorKind::WriteFailed, path, error,
                     destination->Replaces() ? "the file that was there is kept" : "no file was made"});
    return destination->Commit();
}

} // namespace tembrix
