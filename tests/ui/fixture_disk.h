#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QString>

#include "engine/convert.h"
#include "tests/support/fat_image_builder.h"
#include "tools/directory_writer.h"

namespace tembrix::testing {

using Bytes = std::vector<std::uint8_t>;

// One song of a fixture disk: its directory slot and its song file. A song
// without bytes has a slot but no file.
struct DiskSong {
    SlotRecord slot;
    Bytes file;
};

enum class DiskKind { Folder, Image };

inline void PrintTo(DiskKind kind, std::ostream* out) {
    *out << (kind == DiskKind::Folder ? "Folder" : "Image");
}

// A sequencer disk at `path`: a folder of the files, or a 720K FAT12 image
// holding them, made by our own builder. Replaces what was there before.
// `damage` may spoil the image before it is written.
void WriteDisk(const QString& path, DiskKind kind, const std::vector<DiskSong>& songs,
               void (*damage)(FatImageBuilder&) = nullptr);

void WriteBytes(const QString& path, const Bytes& bytes);

// The bytes of the file at `path`; empty when it cannot be read.
Bytes ReadBytes(const QString& path);

// Every byte of the disk at `path`: the image, or the folder's files in
// name order.
Bytes DiskBytes(const QString& path);

// What the engine makes of `song` when it converts it as a file.
Bytes ConvertedByTheEngine(const Bytes& song);

// The same in `form`, the song named `title`.
Bytes ConvertedByTheEngine(const Bytes& song, const MidiForm& form, std::string_view title);

} // namespace tembrix::testing
