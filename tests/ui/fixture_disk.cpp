/*
 * Makes sequencer disks for the tests, reads them back as bytes, and runs the conversion engine to
 * get MIDI data to compare against. WriteDisk builds the directory from the songs' slots and
 * stores it with the song files, either in a folder or in a FAT image. One ConvertedByTheEngine
 * goes through files in a temporary folder, the other stays in memory and takes the form and
 * title.
 */
#include "fixture_disk.h"

#include <cctype>
#include <filesystem>

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include "conversion/native_platform.h"
#include "conversion/song_conversion.h"
#include "disk/song_list.h"
#include "engine/byte_sink.h"
#include "engine/byte_source.h"
#include "tests/support/file_bytes.h"

namespace tembrix::testing {
namespace {

std::string Upper(std::string name) {
    // toupper is undefined for negative values, which a plain char may hold, hence the cast to
    // unsigned char.
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

} // namespace

void WriteBytes(const QString& path, const Bytes& bytes) {
    WriteFile(QFile::encodeName(path).toStdString(), bytes);
}

void WriteDisk(const QString& path, DiskKind kind, const std::vector<DiskSong>& songs,
               void (*damage)(FatImageBuilder&)) {
    std::vector<SlotRecord> records;
    for (const DiskSong& song : songs) records.push_back(song.slot);
    const Bytes directory = MakeDirectoryFile(records);
    const std::string where = QFile::encodeName(path).toStdString();
    // The path may hold a disk of the other kind; remove_all clears a file or a folder and accepts
    // that there is none.
    std::filesystem::remove_all(where);

    if (kind == DiskKind::Folder) {
        std::filesystem::create_directories(where);
        WriteBytes(path + "/mc500dir.tnb", directory);
        for (const DiskSong& song : songs)
            if (!song.file.empty())
                WriteBytes(path + "/" + QString::fromStdString(SongFileName(song.slot.slotIndex)), song.file);
        return;
    }

    FatImageBuilder image;
    // FAT numbers its data clusters from 2. The counter runs on across files, so no two share a
    // cluster.
    std::uint32_t next = 2;
    auto add = [&](const std::string& name, const Bytes& bytes) {
        std::vector<std::uint32_t> clusters;
        // One cluster for each part begun: if a cluster held 1024 bytes, 2500 bytes would take
        // three, and an empty file none.
        for (std::size_t done = 0; done < bytes.size(); done += image.ClusterBytes()) clusters.push_back(next++);
        image.AddFile(Upper(name), bytes, clusters);
    };
    add("mc500dir.tnb", directory);
    for (const DiskSong& song : songs)
        if (!song.file.empty()) add(SongFileName(song.slot.slotIndex), song.file);
    if (damage) damage(image);
    WriteBytes(path, image.Bytes());
}

Bytes ReadBytes(const QString& path) {
    return ReadFile(QFile::encodeName(path).toStdString());
}

Bytes DiskBytes(const QString& path) {
    if (!QFileInfo(path).isDir()) return ReadBytes(path);
    Bytes all;
    // Sorting by name makes two readings of an unchanged folder equal.
    for (const QString& name : QDir(path).entryList(QDir::Files, QDir::Name)) {
        const Bytes file = ReadBytes(path + "/" + name);
        all.insert(all.end(), file.begin(), file.end());
    }
    return all;
}

Bytes ConvertedByTheEngine(const Bytes& song) {
    QTemporaryDir folder;
    const QString source = folder.filePath("song.sng");
    const QString destination = folder.filePath("song.mid");
    WriteBytes(source, song);
    NoProgress silent;
    const ConversionResult result =
        ConvertSongFile(NativePlatform(), silent, {}, QFile::encodeName(source).toStdString(),
                        {QFile::encodeName(destination).toStdString()});
    EXPECT_TRUE(result && !result->cancelled);
    // Read before returning, because QTemporaryDir deletes the folder when it goes out of scope.
    return ReadBytes(destination);
}

Bytes ConvertedByTheEngine(const Bytes& song, const MidiForm& form, std::string_view title) {
    NoProgress silent;
    MemoryByteSource source(song);
    MemoryByteSink sink;
    EXPECT_TRUE(ConvertSong(silent, {}, source, song.size(), sink, form, title));
    return sink.Bytes();
}

} // namespace tembrix::testing
