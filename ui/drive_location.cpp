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

QString ResolveDrivePath(const QString& letter, DriveStyle style)
{
    if (letter.isEmpty())
        return {};
    const QString location = StoredDriveLocation(letter);
    if (location.isEmpty() && style == DriveStyle::Windows)
        return letter + ":\\";
    return location;
}

} // namespace tembrix
