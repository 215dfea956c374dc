#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "settings.h"

namespace tembrix::testing {

// Points the profile at a file in a fresh folder for one test and empties
// the settings; the file does not exist until something writes it.
class ScratchProfile {
public:
    ScratchProfile() {
        SetProfilePath(Path());
        Settings = SettingsRecord{};
    }
    ~ScratchProfile() {
        SetProfilePath(QString());
        Settings = SettingsRecord{};
    }

    QString Path() const { return folder_.filePath("config/tembrix.ini"); }
    bool Exists() const { return QFile::exists(Path()); }

    void Write(const QByteArray& text) const {
        QFile file(Path());
        if (!QDir().mkpath(folder_.filePath("config")) || !file.open(QIODevice::WriteOnly) ||
            file.write(text) != text.size())
            ADD_FAILURE() << "could not write " << Path().toStdString();
    }

    QByteArray Contents() const {
        QFile file(Path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private:
    QTemporaryDir folder_;
};

} // namespace tembrix::testing
