#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "engine/expected.h"

namespace tembrix {

// An initialization file of named sections of key=value lines, read and
// written the way the old profile calls did: section and key names match
// whatever their case, values are stored raw (no escaping, backslashes stay
// backslashes), and a write keeps every other line where it stood.
class ProfileFile {
public:
    // An absent or unreadable file reads as an empty one.
    static ProfileFile Read(const QString& path);

    // Nothing when the section or key is missing; an empty string when the
    // key is present without a value.
    std::optional<QString> Value(const QString& section, const QString& key) const;

    // The keys of `section` in file order, as they are written.
    QStringList Keys(const QString& section) const;

    // Replaces the key's line in place, or adds it at the end of its section,
    // adding the section at the end of the file when there is none.
    void SetValue(const QString& section, const QString& key, const QString& value);

    // Takes out every line of the key; nothing else moves.
    void Remove(const QString& section, const QString& key);

    // Writes the whole file, creating its folder when needed; an error with
    // the system's reason when it could not be written.
    Expected<void> Write(const QString& path) const;

    const QStringList& Lines() const { return lines_; }

private:
    QStringList lines_;
};

} // namespace tembrix
