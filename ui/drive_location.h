#pragma once

#include <QString>

namespace tembrix {

// Where each drive letter's disk is, for systems without drive letters:
// section "Drives" of the profile file, one key per letter, whose value is a
// folder, a disk image or a device (A=/media/floppy, B=/home/me/songs.img).
inline constexpr const char* DrivesSection = "Drives";

// The stored entry for `letter`, as it stands; empty when there is none.
QString StoredDriveLocation(const QString& letter);

// Stores `location` under `letter`; nothing for an empty letter.
bool StoreDriveLocation(const QString& letter, const QString& location);

enum class DriveStyle {
    Posix,     // a letter alone finds no disk
    Windows,   // a letter without an entry is the drive itself, "A:\"
#ifdef Q_OS_WIN
    Native = Windows,
#else
    Native = Posix,
#endif
};

// The disk path for `letter`, to hand to OpenDisk: its "Drives" entry, or
// under Windows "X:\" when the entry is empty. Empty when there is none.
QString ResolveDrivePath(const QString& letter, DriveStyle style = DriveStyle::Native);

} // namespace tembrix
