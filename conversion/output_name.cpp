#include "conversion/output_name.h"

#include <set>

#include "disk/ascii_case.h"

namespace tembrix {

namespace {

constexpr std::size_t kMaxNameBytes = 255;
constexpr std::string_view kExtension = ".mid";
constexpr std::string_view kFallbackName = "Song";
constexpr std::string_view kFallbackFolder = "Disk";

// Besides the separators, what Windows refuses in a name; ':' would also
// name a drive or a stream there.
bool Forbidden(unsigned char c) {
    if (c < 0x20 || c >= 0x7F) return true; // control bytes, and the disk's own character set
    switch (c) {
    case '/':
    case '\\':
    case ':':
    case '*':
    case '?':
    case '"':
    case '<':
    case '>':
    case '|': return true;
    default: return false;
    }
}

bool Trimmed(char c) {
    return c == ' ' || c == '.';
}

void TrimEnd(std::string& text) {
    while (!text.empty() && Trimmed(text.back())) text.pop_back();
}

// The name, or nothing when nothing of it is left.
std::string CleanName(std::string_view songName, std::size_t room) {
    std::string clean;
    for (const char c : songName) {
        if (clean.empty() && c == ' ') continue;
        clean += Forbidden(static_cast<unsigned char>(c)) ? '_' : c;
        if (clean.size() == room) break;
    }
    TrimEnd(clean);
    return clean;
}

std::string CleanSongName(std::string_view songName, std::size_t room) {
    std::string clean = CleanName(songName, room);
    return clean.empty() ? std::string(kFallbackName) : clean;
}

// CON, NUL, COM1, ... name devices on Windows, with any extension.
bool ReservedOnWindows(const std::string& name) {
    std::string stem = AsciiUpper(name.substr(0, name.find('.')));
    TrimEnd(stem);
    static const std::set<std::string> kDevices = {"CON", "PRN", "AUX", "NUL"};
    if (kDevices.count(stem) != 0) return true;
    return stem.size() == 4 && (stem.starts_with("COM") || stem.starts_with("LPT")) && stem[3] >= '1' && stem[3] <= '9';
}

// Later repeats of `names` get a number, before the extension when `extensions`.
std::vector<std::string> Unique(std::vector<std::string> names, bool extensions) {
    std::set<std::string> taken;
    for (std::string& name : names) {
        const std::size_t dot = extensions ? name.rfind('.') : std::string::npos;
        const std::string stem = name.substr(0, dot);
        const std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
        std::string candidate = name;
        for (int copy = 2; taken.count(AsciiLower(candidate)) != 0; ++copy) {
            const std::string suffix = " (" + std::to_string(copy) + ")";
            // Stay within the length limit by giving up the end of the stem.
            const std::size_t keep = std::min(stem.size(), kMaxNameBytes - suffix.size() - extension.size());
            std::string shortened = stem.substr(0, keep);
            TrimEnd(shortened);
            candidate = shortened + suffix + extension;
        }
        taken.insert(AsciiLower(candidate));
        name = std::move(candidate);
    }
    return names;
}

} // namespace

std::string SafeOutputName(int slotIndex, std::string_view songName) {
    // The slot prefix also keeps every stem clear of the device names Windows
    // reserves (CON, NUL, COM1, ...), whatever the song is called, and
    // cannot begin with a dot.
    // Three digits, so that a file manager sorts slot 100 after slot 99.
    std::string prefix = std::to_string(slotIndex < 0 ? 0 : slotIndex);
    if (prefix.size() < 3) prefix.insert(0, 3 - prefix.size(), '0');
    prefix += ' ';
    const std::size_t room = kMaxNameBytes - prefix.size() - kExtension.size();
    return prefix + CleanSongName(songName, room) + std::string(kExtension);
}

std::vector<std::string> UniqueOutputNames(std::vector<std::string> names) {
    return Unique(std::move(names), true);
}

std::string SafeFolderName(std::string_view diskName) {
    std::string clean = CleanName(diskName, kMaxNameBytes - 1);
    if (clean.empty()) return std::string(kFallbackFolder);
    // A leading dot would hide the folder; a device name cannot be a folder.
    if (clean.front() == '.')
        clean.front() = '_';
    else if (ReservedOnWindows(clean))
        clean.insert(0, 1, '_');
    return clean;
}

std::vector<std::string> UniqueFolderNames(std::vector<std::string> names) {
    return Unique(std::move(names), false);
}

bool HasExtension(std::string_view path, std::string_view extension) {
    return path.size() > extension.size() &&
           EqualsIgnoringAsciiCase(path.substr(path.size() - extension.size()), extension);
}

} // namespace tembrix
