#pragma once

#include <QString>

namespace tembrix {

// The two settings every part of the program reads.
struct SettingsRecord {
    QString DriveLetter;   // at most DriveKey.limit characters; may be empty
    QString DefaultPath;   // at most PathKey.limit characters
};

// Empty until LoadSettings; replaced by the Preferences dialog's Ok.
extern SettingsRecord Settings;

// One key of the profile file: where it is, what a missing key means, and how
// many characters a loaded value keeps.
struct ProfileKey {
    const char* section;
    const char* key;
    const char* fallback;
    int limit;
};

inline constexpr ProfileKey DriveKey{"Preferences", "Drive", "A", 1};
inline constexpr ProfileKey PathKey{"Preferences", "Path", "tembrix.mid", 143};
inline constexpr const char* ProfileFileName = "tembrix.ini";

// <per-user generic configuration folder>/tembrix/tembrix.ini, unless a test
// has pointed the program elsewhere.
QString ProfilePath();

// Points every read and write of the profile file at `path`; an empty path
// goes back to the user's own file. For tests, which must never touch it.
void SetProfilePath(const QString& path);

// Fills `Settings` from the profile file: a missing key takes its default,
// an empty one stays empty, a longer one is cut to its limit.
void LoadSettings();

// Writes both keys of `Settings`, changed or not. False when the file could
// not be written (nobody is told; the values in memory stand).
bool SaveSettings();

} // namespace tembrix
