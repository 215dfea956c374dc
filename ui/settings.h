#pragma once

#include <QMap>
#include <QString>

#include "engine/expected.h"

namespace tembrix {

// The settings every part of the program reads.
struct SettingsRecord {
    QString DriveLetter; // at most DriveKey.limit characters; may be empty
    QString DefaultPath; // at most PathKey.limit characters
    // Each drive letter's disk, by case-folded letter (drive_location.h).
    QMap<QString, QString> DriveLocations{};
    bool FormatZero = false; // MIDI files of one track, for players that read only format 0
    bool SongTitle = false;  // the first track named after the song rather than "Setup"
    QString SoundFont{};     // the SoundFont file to play with; empty: the system's default
};

// Empty until LoadSettings; changed by the Preferences dialog's Ok and by a
// dropped disk.
extern SettingsRecord Settings;

// One key of the profile file: where it is, what a missing key means, and how
// many characters a loaded value keeps.
struct ProfileKey {
    const char* section;
    const char* key; // null: each drive letter is a key of its own
    const char* fallback;
    int limit; // NoLimit: the whole value
};

inline constexpr int NoLimit = -1;
inline constexpr ProfileKey DriveKey{"Preferences", "Drive", "A", 1};
inline constexpr ProfileKey PathKey{"Preferences", "Path", "tembrix.mid", 143};
// The MIDI file's format: "0" for one track; anything else keeps format 1.
inline constexpr ProfileKey FormatKey{"Preferences", "Format", "1", NoLimit};
// "1" names the first track after the song; anything else keeps "Setup".
inline constexpr ProfileKey TitleKey{"Preferences", "Title", "0", NoLimit};
// Where each letter's disk is, for systems without drive letters: a folder,
// a disk image or a device (A=/media/floppy, B=/home/me/songs.img). Only a
// letter with a disk has an entry.
inline constexpr ProfileKey DriveLocationKey{"Drives", nullptr, "", NoLimit};
// Written only when a sound font is chosen, so a profile without one keeps
// following whatever the system installs.
inline constexpr ProfileKey SoundFontKey{"Preferences", "SoundFont", "", NoLimit};
inline constexpr const char* ProfileFileName = "tembrix.ini";

// <per-user generic configuration folder>/tembrix/tembrix.ini, unless a test
// has pointed the program elsewhere.
QString ProfilePath();

// Points every read and write of the profile file at `path`; an empty path
// goes back to the user's own file. For tests, which must never touch it.
void SetProfilePath(const QString& path);

// Fills `Settings` from one read of the profile file: a missing key takes its
// default, an empty one stays empty, a longer one is cut to its limit.
void LoadSettings();

// Writes every Preferences key, changed or not (the sound font only when one
// is chosen: its key goes when none is), and the disk of the current
// drive letter, in one write that keeps every other line of the file. The
// values in memory stand whatever happens to the file.
Expected<void> SaveSettings();

// The same for the disk of `letter` alone; nothing for an empty letter.
Expected<void> SaveDriveLocation(const QString& letter);

} // namespace tembrix
