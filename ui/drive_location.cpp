/*
 * Keeps one disk path per drive letter in Settings.DriveLocations. Reading, storing and removing
 * must all fold the letter's case alike, or "A" and "a" would become separate entries.
 */
#include "drive_location.h"

#include "settings.h"

namespace tembrix {

QString ResolveDrivePath(const QString& letter) {
    if (letter.isEmpty()) return {};
    return Settings.DriveLocations.value(letter.toCaseFolded());
}

void SetDriveLocation(const QString& letter, const QString& location) {
    if (letter.isEmpty()) return;
    if (location.isEmpty())
        Settings.DriveLocations.remove(letter.toCaseFolded());
    else
        Settings.DriveLocations.insert(letter.toCaseFolded(), location);
}

} // namespace tembrix
