/*
 * Turns the rows of a batch run into one JSON or CSV text and writes it to the path the user gave.
 * Both formats take their strings from the same conversion to UTF-8, then differ in how they show
 * a missing value: null in JSON, an empty cell in CSV. Checking and writing are separate entry
 * points, so that a run can learn before its first song that the report would be refused. Both
 * guard the input disks by file identity rather than by path, and both name the disk concerned
 * when that guard refuses.
 */
#include "cli/batch_report.h"

#include <sstream>

#include "cli/disk_text.h"
#include "cli/json_document.h"
#include "cli/path_text.h"
#include "cli/rounded_number.h"
#include "conversion/destination_file.h"
#include "conversion/native_platform.h"
#include "conversion/output_name.h"

namespace tembrix {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kSecondsDecimals = 3;

// Text of ours (paths, names off the disk, messages) as UTF-8, as --json writes it.
struct RowText {
    // TextOf fills these by position, and since all are strings, a changed order here would still
    // compile and put text under the wrong heading.
    std::string disk, slot, name, output, status, damage, error, size, seconds, recovered;
};

// Optional values that are absent become empty strings, which CSV writes as they are; JsonReport
// looks at the row itself to tell absent from empty.
RowText TextOf(const SongRow& row) {
    return {PathAsUtf8(row.disk),
            row.slot ? std::to_string(row.slot->slotIndex) : "",
            row.slot ? DiskTextAsUtf8(row.slot->name) : "",
            PathAsUtf8(row.output),
            StatusWord(row.status),
            PathAsUtf8(row.damage),
            PathAsUtf8(row.error),
            row.size ? std::to_string(*row.size) : "",
            row.seconds ? RoundedNumber(*row.seconds, kSecondsDecimals) : "",
            PathAsUtf8(row.recovered)};
}

std::string JsonReport(const std::vector<SongRow>& rows) {
    Json document = JsonDocument();
    // ordered_json keeps an object's members in a vector, so adding another key to document while
    // this reference is in use could leave it dangling.
    Json& songs = document["songs"] = Json::array();
    // Both arguments are evaluated before the call, present or not, so a caller must not
    // dereference an empty optional in the second one; hence the 0 for a missing slot.
    const auto orNull = [](bool present, Json value) { return present ? std::move(value) : Json(); };
    for (const SongRow& row : rows) {
        const RowText text = TextOf(row);
        songs.push_back({{"disk", text.disk},
                         {"form", orNull(!row.form.empty(), row.form)},
                         {"slot", orNull(row.slot.has_value(), row.slot ? row.slot->slotIndex : 0)},
                         {"name", orNull(row.slot.has_value(), text.name)},
                         {"output", text.output},
                         {"status", text.status},
                         {"damage", MessageOrNull(row.damage)},
                         {"error", MessageOrNull(row.error)},
                         {"size", orNull(row.size.has_value(), row.size.value_or(0))},
                         {"seconds", row.seconds ? RoundedJsonNumber(*row.seconds, kSecondsDecimals) : Json()},
                         {"recovered", MessageOrNull(row.recovered)}});
    }
    std::ostringstream out;
    WriteJson(out, document);
    return out.str();
}

// A spreadsheet takes a cell that starts like this for a formula: a song
// named "=HYPERLINK(...)" must stay a name. A leading apostrophe is what
// spreadsheets themselves show as text and hide.
bool ReadsAsFormula(const std::string& text) {
    // The test for empty comes first, as front() on an empty string is undefined.
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// Quoted as RFC 4180 says, where it must be.
std::string CsvField(const std::string& cell) {
    // The apostrophe goes in before the quoting, so it ends up inside the quotes: =A1,B becomes
    // "'=A1,B". A lone - becomes '- and needs no quotes.
    const std::string text = ReadsAsFormula(cell) ? "'" + cell : cell;
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    // An inner quote is doubled: the cell a"b comes out as "a""b".
    for (const char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + '"';
}

std::string CsvReport(const std::vector<SongRow>& rows) {
    // The names must stay in the order of the field list below, which nothing checks.
    std::string csv = "disk,form,slot,name,output,status,damage,error,size,seconds,recovered\r\n";
    for (const SongRow& row : rows) {
        const RowText text = TextOf(row);
        // The address of the last field, not its text, tells where the row ends; a column added
        // after it must take over that test. The form comes straight from the row, the other ten
        // from text.
        for (const std::string* field : {&text.disk, &row.form, &text.slot, &text.name, &text.output, &text.status,
                                         &text.damage, &text.error, &text.size, &text.seconds, &text.recovered})
            csv += CsvField(*field) + (field == &text.recovered ? "\r\n" : ",");
    }
    return csv;
}

// A disk may yield several identities or none; all go into one flat list, which is enough for
// guarding but no longer tells which disk an identity came from.
std::vector<FileIdentity> DiskFiles(const std::vector<std::string>& disks) {
    std::vector<FileIdentity> guarded;
    for (const std::string& disk : disks)
        for (const FileIdentity& identity : IdentityOf(NativePlatform(), disk)) guarded.push_back(identity);
    return guarded;
}

// A report refused over a disk names that disk.
Expected<void> NamingTheDisk(Expected<void> result, const std::string& path, const std::vector<std::string>& disks) {
    // Success and every other kind of error pass through untouched.
    if (result || result.error().kind != ErrorKind::DestinationIsInput) return result;
    Error error = result.error();
    // The guard list does not say which disk matched, so the identities are looked up again disk
    // by disk. If none matches now, the error keeps the context it had.
    const std::vector<FileIdentity> target = IdentityOf(NativePlatform(), path);
    for (const std::string& disk : disks)
        if (!target.empty() && IsOneOf(target.front(), IdentityOf(NativePlatform(), disk))) error.context = disk;
    return Fail(std::move(error));
}

} // namespace

bool IsReportPath(const std::string& path) {
    return HasExtension(path, ".json") || HasExtension(path, ".csv");
}

Expected<void> WriteBatchReport(const std::string& path, const std::vector<SongRow>& rows,
                                const std::vector<std::string>& disks, StopToken stop) {
    // Anything but .json falls through to CSV, so callers should have asked IsReportPath first.
    const std::string text = HasExtension(path, ".json") ? JsonReport(rows) : CsvReport(rows);
    return NamingTheDisk(WriteWholeFile(NativePlatform(), path, DestinationPolicy::Replace,
                                        std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()),
                                        DiskFiles(disks), stop),
                         path, disks);
}

Expected<void> CheckBatchReport(const std::string& path, const std::vector<std::string>& disks,
                                const std::string& madeFolder) {
    if (Expected<void> usable =
            DestinationFile::Check(NativePlatform(), path, DestinationPolicy::Replace, DiskFiles(disks));
        !usable)
        return NamingTheDisk(std::move(usable), path, disks);
    // What is there already (a file, a pipe, /dev/stdout) takes the report as it is.
    if (!IdentityOf(NativePlatform(), path).empty()) return {};
    // The run checks the folder it makes before its first song.
    if (!madeFolder.empty() && IdentityOf(NativePlatform(), FolderOf(path)).empty() &&
        SamePlace(FolderOf(path), madeFolder))
        return {};
    // The error names the report's path, which the user typed, and keeps only the system error of
    // the folder check.
    if (Expected<void> takes = CheckFolderTakesFiles(NativePlatform(), FolderOf(path), true); !takes)
        return Fail({ErrorKind::DestinationUnavailable, path, takes.error().systemError});
    return {};
}

} // namespace tembrix
