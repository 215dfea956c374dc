/*
 * Makes the output folder if need be and turns what stands in its way into one message, in order:
 * creation, being a folder, taking files.
 */
#include "cli/output_folder.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fmt/format.h>

#include "conversion/destination_file.h"
#include "conversion/native_platform.h"
#include "engine/utf8_path.h"

namespace tembrix {

std::string OutputFolderProblem(const std::string& folder, bool dryRun) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!dryRun) fs::create_directories(PathOf(folder), ec);
    // A dry run makes nothing: a folder still missing is fine.
    if (dryRun && !fs::exists(PathOf(folder))) return {};
    // ec stays clear in a dry run, so a plain file at that path is then reported with the text of
    // ENOTDIR.
    if (!fs::is_directory(PathOf(folder)))
        return fmt::format("cannot use the folder {}: {}", folder,
                           ec ? ec.message() : std::string(std::strerror(ENOTDIR)));
    if (const Expected<void> takes = CheckFolderTakesFiles(NativePlatform(), folder, dryRun); !takes)
        return fmt::format("cannot write into the folder {}: {}", folder, std::strerror(takes.error().systemError));
    return {};
}

} // namespace tembrix
