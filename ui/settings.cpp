#include "settings.h"

#include <QStandardPaths>

#include "profile_file.h"

namespace tembrix {

SettingsRecord Settings;

namespace {

QString& ProfilePathOverride()
{
    static QString path;
    return path;
}

QString LoadKey(const ProfileFile& profile, const ProfileKey& key)
{
    return profile.Value(key.section, key.key).value_or(key.fallback).left(key.limit);
}

} // namespace

QString ProfilePath()
{
    if (!ProfilePathOverride().isEmpty())
        return ProfilePathOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + "/tembrix/" + ProfileFileName;
}

void SetProfilePath(const QString& path) { ProfilePathOverride() = path; }

void LoadSettings()
{
    const ProfileFile profile = ProfileFile::Read(ProfilePath());
    Settings.DriveLetter = LoadKey(profile, DriveKey);
    Settings.DefaultPath = LoadKey(profile, PathKey);
}

bool SaveSettings()
{
    const QString path = ProfilePath();
    ProfileFile profile = ProfileFile::Read(path);
    profile.SetValue(DriveKey.section, DriveKey.key, Settings.DriveLetter);
    profile.SetValue(PathKey.section, PathKey.key, Settings.DefaultPath);
    return profile.Write(path);
}

} // namespace tembrix
