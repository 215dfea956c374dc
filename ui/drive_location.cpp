#include "drive_location.h"

#include "profile_file.h"
#include "settings.h"

namespace tembrix {

QString StoredDriveLocation(const QString& letter)
{
    if (letter.isEmpty())
        return {};
    return ProfileFile::Read(ProfilePath()).Value(DrivesSection, letter).value_or(QString());
}

bool StoreDriveLocation(const QString& letter, const QString& location)
{
    if (letter.isEmpty())
        return false;
    const QString path = ProfilePath();
    ProfileFile profile = ProfileFile::Read(path);
    profile.SetValue(DrivesSection, letter, location);
    return profile.Write(path);
}

QString ResolveDrivePath(const QString& letter) { return StoredDriveLocation(letter); }

} // namespace tembrix
