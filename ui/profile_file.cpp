/*
 * Keeps a profile file as a list of text lines and works on that list directly, which is how
 * comments, blank lines and unknown entries survive a rewrite. Every lookup scans afresh:
 * FindSection gives the range of lines a section covers, and FindKey searches inside it. Since no
 * index is kept, there is none to update after an insertion or removal. Changes stay in memory
 * until Write puts out the whole list.
 */
#include "profile_file.h"

#include <filesystem>
#include <system_error>
#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tembrix {
namespace {

// The name of the section that `line` opens, or nothing.
std::optional<QString> SectionName(const QString& line) {
    const QString trimmed = line.trimmed();
    if (!trimmed.startsWith('[')) return std::nullopt;
    const qsizetype end = trimmed.indexOf(']');
    // "[ Main ] x" gives "Main". Without a closing bracket the rest of the line is the name.
    return trimmed.mid(1, end < 0 ? -1 : end - 1).trimmed();
}

// The key of a key=value line, or nothing for comments and other lines.
std::optional<QString> KeyName(const QString& line) {
    const QString trimmed = line.trimmed();
    const qsizetype equals = trimmed.indexOf('=');
    // The first equals sign ends the key, so "a=b=c" has the key "a".
    if (trimmed.startsWith(';') || equals < 0) return std::nullopt;
    return trimmed.left(equals).trimmed();
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The header line of a section and the line where the next one begins;
// header is -1 when the section is missing.
struct SectionRange {
    qsizetype header = -1;
    // One past the section's last line; meaningful only when header is not -1.
    qsizetype end = -1;
};

// For the lines "[A]", "x=1", "" and "[B]", section A gives header 0 and end 3. The first section
// of that name counts, and one that repeats it further down is not searched.
SectionRange FindSection(const QStringList& lines, const QString& section) {
    SectionRange range;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const std::optional<QString> name = SectionName(lines[i]);
        if (!name) continue;
        // Comes before the name test, so that any header ends the section, even one with the same
        // name.
        if (range.header >= 0) {
            range.end = i;
            return range;
        }
        if (SameName(*name, section)) range.header = i;
    }
    if (range.header >= 0) range.end = lines.size();
    return range;
}

// The first of several equal keys wins. For a missing section both bounds are -1, so the loop does
// not run.
qsizetype FindKey(const QStringList& lines, const SectionRange& range, const QString& key) {
    for (qsizetype i = range.header + 1; i < range.end; ++i) {
        const std::optional<QString> name = KeyName(lines[i]);
        if (name && SameName(*name, key)) return i;
    }
    return -1;
}

Unexpected Unwritable(const QString& path, int systemError, const QString& detail) {
    Error error;
    error.kind = ErrorKind::DestinationUnavailable;
    error.path = path.toStdString();
    error.systemError = systemError;
    error.detail = detail.toStdString();
    return Fail(std::move(error));
}

} // namespace

ProfileFile ProfileFile::Read(const QString& path) {
    ProfileFile profile;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return profile;
    QString text = QString::fromUtf8(file.readAll());
    // Lets files with CR LF line ends read like those with LF alone; Write puts out only LF.
    text.remove('\r');
    profile.lines_ = text.split('\n');
    // A final line feed ends the last line rather than starting another.
    if (!profile.lines_.isEmpty() && profile.lines_.constLast().isEmpty()) profile.lines_.removeLast();
    return profile;
}

std::optional<QString> ProfileFile::Value(const QString& section, const QString& key) const {
    const SectionRange range = FindSection(lines_, section);
    if (range.header < 0) return std::nullopt;
    const qsizetype line = FindKey(lines_, range, key);
    if (line < 0) return std::nullopt;
    const QString& text = lines_[line];
    // Cuts at the first equals sign only, so the value may contain more of them: "p=x=y" gives
    // "x=y". FindKey has made sure that there is one.
    return text.mid(text.indexOf('=') + 1).trimmed();
}

QStringList ProfileFile::Keys(const QString& section) const {
    const SectionRange range = FindSection(lines_, section);
    if (range.header < 0) return {};
    QStringList keys;
    // A key that stands twice in the section is listed twice.
    for (qsizetype i = range.header + 1; i < range.end; ++i)
        if (const std::optional<QString> name = KeyName(lines_[i])) keys << *name;
    return keys;
}

void ProfileFile::SetValue(const QString& section, const QString& key, const QString& value) {
    const QString entry = key + '=' + value;
    const SectionRange range = FindSection(lines_, section);
    if (range.header < 0) {
        // Sets the new section off with a blank line, unless the file is empty or already ends in
        // one.
        if (!lines_.isEmpty() && !lines_.constLast().trimmed().isEmpty()) lines_ << QString();
        lines_ << '[' + section + ']' << entry;
        return;
    }
    if (const qsizetype line = FindKey(lines_, range, key); line >= 0) {
        // Replaces the whole line, so the key takes the caller's spelling and any spaces around
        // the old equals sign go.
        lines_[line] = entry;
        return;
    }
    // After the section's last non-blank line, so a blank separator stays put.
    qsizetype at = range.end;
    while (at > range.header + 1 && lines_[at - 1].trimmed().isEmpty()) --at;
    // With "[A]", "x=1", "" and "[B]", the position backs up from 3 to 2, and the entry lands
    // right after "x=1".
    lines_.insert(at, entry);
}

void ProfileFile::Remove(const QString& section, const QString& key) {
    const SectionRange range = FindSection(lines_, section);
    if (range.header < 0) return;
    // Runs backwards, because removing a line shifts only those after it, which have been looked
    // at already.
    for (qsizetype i = range.end - 1; i > range.header; --i) {
        const std::optional<QString> name = KeyName(lines_[i]);
        if (name && SameName(*name, key)) lines_.removeAt(i);
    }
}

Expected<void> ProfileFile::Write(const QString& path) const {
    std::error_code failure;
    // Succeeds without change when the folder is already there; a failure comes back in the error
    // code and not as an exception.
    std::filesystem::create_directories(QFile::encodeName(QFileInfo(path).absolutePath()).toStdString(), failure);
    if (failure) return Unwritable(path, failure.value(), {});
    // Writes to a temporary file that replaces the real one only at commit, so a failure on the
    // way leaves the old contents whole.
    QSaveFile file(path);
    // Qt gives its reason as text, so the error number stays 0 and the text goes into the detail.
    if (!file.open(QIODevice::WriteOnly)) return Unwritable(path, 0, file.errorString());
    for (const QString& line : lines_) file.write((line + '\n').toUtf8());
    // A write that failed fails the commit, with its reason.
    if (!file.commit()) return Unwritable(path, 0, file.errorString());
    return {};
}

} // namespace tembrix
