/*
 * Keeps the program's settings in one global record and in a profile file of sections and keys.
 * LoadSettings fills the record from the file; SaveSettings and SaveDriveLocation both go through
 * EditProfile, which reads the file, lets a callback change it and returns the outcome of the
 * write. The path is worked out anew for each read and write, so one given to SetProfilePath
 * counts from the next call on.
 */
#include "settings.h"

#include <functional>

#include <QStandardPaths>

#include "drive_location.h"
#include "profile_file.h"

namespace tembrix {

SettingsRecord Settings;

namespace {

QString& ProfilePathOverride() {
    static QString path;
    return path;
}

// The fallback is cut like a stored value. With a limit of 1 "AB" loads as "A"; NoLimit is
// negative, for which left() returns the whole string.
QString LoadValue(const ProfileFile& profile, const ProfileKey& key, const QString& name) {
    return profile.Value(key.section, name).value_or(key.fallback).left(key.limit);
}

void PutDriveLocation(ProfileFile& profile, const QString& letter) {
    if (letter.isEmpty()) return;
    // A letter that resolves to nothing must lose its key, or the next LoadSettings would bring
    // its old disk back.
    const QString location = ResolveDrivePath(letter);
    if (location.isEmpty())
        profile.Remove(DriveLocationKey.section, letter);
    else
        profile.SetValue(DriveLocationKey.section, letter, location);
}

// Reads the file once, so that its other lines stay, and writes it once.
Expected<void> EditProfile(const std::function<void(ProfileFile&)>& edit) {
    const QString path = ProfilePath();
    // Read again at each save rather than kept from LoadSettings, so lines changed in the file
    // since then survive, apart from the keys the callback touches.
    ProfileFile profile = ProfileFile::Read(path);
    edit(profile);
    return profile.Write(path);
}

} // namespace

QString ProfilePath() {
    if (!ProfilePathOverride().isEmpty()) return ProfilePathOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/tembrix/" + ProfileFileName;
}

void SetProfilePath(const QString& path) {
    ProfilePathOverride() = path;
}

void LoadSettings() {
    const ProfileFile profile = ProfileFile::Read(ProfilePath());
    Settings.DriveLetter = LoadValue(profile, DriveKey, DriveKey.key);
    Settings.DefaultPath = LoadValue(profile, PathKey, PathKey.key);
    Settings.FormatZero = LoadValue(profile, FormatKey, FormatKey.key) == "0";
    Settings.SongTitle = LoadValue(profile, TitleKey, TitleKey.key) == "1";
    Settings.SoundFont = LoadValue(profile, SoundFontKey, SoundFontKey.key);
    // Emptied first, so that a second load does not keep letters the file no longer lists.
    Settings.DriveLocations.clear();
    for (const QString& letter : profile.Keys(DriveLocationKey.section))
        SetDriveLocation(letter, LoadValue(profile, DriveLocationKey, letter));
}

Expected<void> SaveSettings() {
    return EditProfile([](ProfileFile& profile) {
        profile.SetValue(DriveKey.section, DriveKey.key, Settings.DriveLetter);
        profile.SetValue(PathKey.section, PathKey.key, Settings.DefaultPath);
        profile.SetValue(FormatKey.section, FormatKey.key, Settings.FormatZero ? "0" : "1");
        profile.SetValue(TitleKey.section, TitleKey.key, Settings.SongTitle ? "1" : "0");
        if (Settings.SoundFont.isEmpty())
            profile.Remove(SoundFontKey.section, SoundFontKey.key);
        else
            profile.SetValue(SoundFontKey.section, SoundFontKey.key, Settings.SoundFont);
        PutDriveLocation(profile, Settings.DriveLetter);
    });
}

Expected<void> SaveDriveLocation(const QString& letter) {
    if (letter.isEmpty()) return {};
    return EditProfile([&letter](ProfileFile& profile) { PutDriveLocation(profile, letter); });
}

} // namespace tembrix
