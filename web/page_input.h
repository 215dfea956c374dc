#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversion/opened_disk.h"
#include "conversion/song_conversion.h"
#include "engine/expected.h"
#include "engine/memory_platform.h"
#include "engine/midi_form.h"

namespace tembrix {

// A file the person gave the page, its name as the browser said it.
struct UploadedFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

struct PageSong {
    int slot = -1;       // -1 for a song file given on its own
    std::string name;    // printable
    std::string outcome; // the MIDI file's name, as the command line's --all names it
};

// What the page was given, opened as the command line would open it: one
// file is a disk image when it reads as one (or looks like one), else a song
// file; several files are the files of one disk's folder. The files live in
// the module's memory under `home`, and every path is said relative to it,
// so that messages name them as the person does.
class PageInput {
public:
    static Expected<std::unique_ptr<PageInput>> Open(const std::string& folderName, std::vector<UploadedFile> files);

    PageInput(const PageInput&) = delete;
    PageInput& operator=(const PageInput&) = delete;

    bool IsDisk() const { return conversion_.has_value(); }
    std::string Form() const;
    // The disk's warnings, in the command line's words.
    std::vector<std::string> Warnings() const;
    const std::vector<PageSong>& Songs() const { return songs_; }
    // "demo-disk.zip": the archive every song goes into.
    std::string ArchiveName() const;

    // The song in `slot` (-1 for a song file) converted as `convert --song
    // SLOT` writes it, its destination the song's outcome name.
    ConversionResult Convert(int slot, MidiForm form) const;

private:
    explicit PageInput(std::string location) : location_(std::move(location)) {}

    mutable MemoryPlatform files_;
    std::string location_;
    std::optional<OpenedDisk> disk_;
    std::optional<DiskConversion> conversion_;
    std::vector<PageSong> songs_;
};

// Every message a conversion has for people, as the command line says them:
// the error, else the damage and then the warnings.
std::vector<std::string> ConversionMessages(const ConversionResult& result);

} // namespace tembrix
