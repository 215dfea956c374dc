/*
 * Carries file and folder work to Win32 calls and gives results back as a value or an errno code.
 * A path goes through WideText, a handle is opened for it, and a WindowsFile or WindowsFolder then
 * owns that handle and closes it. A WindowsFolder joins names to its path while its handle keeps
 * that path in place. Its CreateTemporary hands out a WindowsTemporary, which ends either in
 * Commit, a rename within the folder, or in Discard, a deletion. Win32 reports failures through
 * the thread's last error, so that code has to be read before another system call can overwrite
 * it.
 */
#include "conversion/windows_platform.h"

#include <windows.h>
#include <winioctl.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string_view>
#include <vector>

#include <fmt/format.h>

namespace tembrix {

namespace {

// Windows' codes in errno's terms, as its C library maps them.
int ErrnoOf(DWORD code) {
    switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT: return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA: return EPIPE;
    case ERROR_INVALID_HANDLE: return EBADF;
    case ERROR_OPERATION_ABORTED: return EINTR;
    case ERROR_FILENAME_EXCED_RANGE: return ENAMETOOLONG;
    case ERROR_DIR_NOT_EMPTY: return ENOTEMPTY;
    case ERROR_INVALID_FUNCTION: return EISDIR; // what reading a folder's handle says
    case ERROR_NOT_SAME_DEVICE: return EXDEV;
    // A code without a line above, even 0 (no error), becomes EIO, so the result is never 0 and
    // cannot pass for success.
    default: return EIO;
    }
}

// Call it right after the failing call: a CloseHandle or FindClose in between may replace the
// code.
int LastErrno() {
    return ErrnoOf(::GetLastError());
}

// The value stays as SystemResult makes it by default; only the error carries meaning.
template <typename T>
SystemResult<T> Failed(int error) {
    SystemResult<T> result;
    result.error = error;
    return result;
}

bool IsDevicePath(const std::wstring& path) {
    return path.starts_with(L"\\\\.\\");
}

// What an open handle is, from the system's own record of it.
SystemResult<FileInfo> InfoOf(HANDLE handle) {
    FileInfo info;
    // Pipes and character devices are answered first, since they have neither a file record nor a
    // length to ask for.
    switch (::GetFileType(handle)) {
    case FILE_TYPE_PIPE: info.kind = FileKind::Pipe; return {info};
    case FILE_TYPE_CHAR: info.kind = FileKind::CharacterDevice; return {info};
    default: break;
    }
    BY_HANDLE_FILE_INFORMATION record{};
    if (!::GetFileInformationByHandle(handle, &record)) {
        // A disk opened as a device has no file record: its length comes by asking the disk.
        GET_LENGTH_INFORMATION length{};
        DWORD returned = 0;
        if (!::DeviceIoControl(handle, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &length, sizeof length, &returned,
                               nullptr))
            return Failed<FileInfo>(LastErrno());
        info.kind = FileKind::BlockDevice;
        info.size = static_cast<std::uint64_t>(length.Length.QuadPart);
        // A disk has no permission bits to read, so a fixed value stands in.
        info.permissions = 0660;
        return {info};
    }
    const bool folder = record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    const bool readOnly = record.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
    info.kind = folder ? FileKind::Folder : FileKind::Regular;
    // The size comes in two 32-bit halves: high 1 and low 5 make 4294967301. The high half is
    // widened before the shift, which would otherwise push its bits out of a 32-bit value.
    info.size = folder ? 0 : (std::uint64_t{record.nFileSizeHigh} << 32 | record.nFileSizeLow);
    // Volume serial number and file index together tell whether two paths lead to the same file;
    // the index alone repeats from volume to volume.
    info.identity = {record.dwVolumeSerialNumber, std::uint64_t{record.nFileIndexHigh} << 32 | record.nFileIndexLow};
    // Only the read-only attribute is consulted, so the bits are an approximation and say nothing
    // of the file's access list.
    info.permissions = folder ? 0755 : (readOnly ? 0444 : 0644);
    return {info};
}

// DeviceReadAt rounds both the start and the length of a read to multiples of this.
constexpr std::size_t kDeviceSector = 512;

// Owns its handle from construction on, hence no copying: two owners would close it twice.
// `device` sends ReadAt through whole-sector reads, while `writing` is only reported by
// OpenForWriting and grants no access.
class WindowsFile : public virtual OpenFile {
public:
    WindowsFile(HANDLE handle, bool writing, bool device) : handle_(handle), writing_(writing), device_(device) {}
    ~WindowsFile() override { Close(); }
    WindowsFile(const WindowsFile&) = delete;
    WindowsFile& operator=(const WindowsFile&) = delete;

    // Reads from the current position and may return fewer bytes than asked for, at most 1 GiB a
    // call, so a caller that wants all of them has to loop. A value of 0 without an error is the
    // end.
    SystemResult<std::size_t> Read(std::span<std::uint8_t> out) override {
        DWORD got = 0;
        if (!::ReadFile(handle_, out.data(), Chunk(out.size()), &got, nullptr)) {
            // The writer closing its end of a pipe is the end of what it sent.
            if (::GetLastError() == ERROR_BROKEN_PIPE) return {0};
            return Failed<std::size_t>(LastErrno());
        }
        return {got};
    }

    SystemResult<std::size_t> ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override {
        if (device_) return DeviceReadAt(offset, out);
        return PositionedRead(offset, out);
    }

    // May write less than it was given, since Chunk caps one call at 1 GiB; the value says how
    // much was taken.
    SystemResult<std::size_t> Write(std::span<const std::uint8_t> bytes) override {
        DWORD put = 0;
        if (!::WriteFile(handle_, bytes.data(), Chunk(bytes.size()), &put, nullptr))
            return Failed<std::size_t>(LastErrno());
        return {put};
    }

    SystemResult<std::size_t> WriteAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) override {
        // The offset travels with the call, so no separate seek is needed.
        OVERLAPPED at = At(offset);
        DWORD put = 0;
        if (!::WriteFile(handle_, bytes.data(), Chunk(bytes.size()), &put, &at))
            return Failed<std::size_t>(LastErrno());
        return {put};
    }

    SystemResult<FileInfo> Info() override { return InfoOf(handle_); }
    bool OpenForWriting() const override { return writing_; }
    // Reports success without touching the file: the mode bits are ignored here.
    int SetPermissions(std::uint32_t) override { return 0; }
    // FlushFileBuffers needs a handle with write access; on one opened for reading it fails.
    int SyncData() override { return ::FlushFileBuffers(handle_) ? 0 : LastErrno(); }

    int Close() override {
        // A second call is harmless, which the destructor relies on after an explicit Close,
        // Commit or Discard.
        if (handle_ == INVALID_HANDLE_VALUE) return 0;
        const bool closed = ::CloseHandle(handle_);
        // Forgotten even when closing failed, so that no later call closes a handle value the
        // system may have given to something else.
        handle_ = INVALID_HANDLE_VALUE;
        return closed ? 0 : LastErrno();
    }

protected:
    HANDLE Handle() const { return handle_; }

private:
    // The system counts bytes in 32 bits. Without the cap a request of exactly 4 GiB would be cast
    // to 0 and look like the end of the file.
    static DWORD Chunk(std::size_t size) { return static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30)); }

    static OVERLAPPED At(std::uint64_t offset) {
        OVERLAPPED at{};
        // The low 32 bits go here and the rest into OffsetHigh: 0x100000200 becomes 0x200 and 1.
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        return at;
    }

    SystemResult<std::size_t> PositionedRead(std::uint64_t offset, std::span<std::uint8_t> out) {
        OVERLAPPED at = At(offset);
        DWORD got = 0;
        if (!::ReadFile(handle_, out.data(), Chunk(out.size()), &got, &at)) {
            // With an explicit offset, reading past the end is reported as this error rather than
            // as zero bytes; both come back as 0.
            if (::GetLastError() == ERROR_HANDLE_EOF) return {0};
            return Failed<std::size_t>(LastErrno());
        }
        return {got};
    }

    // A disk device reads whole sectors only: the sectors around the bytes
    // asked for are read and the bytes copied out.
    SystemResult<std::size_t> DeviceReadAt(std::uint64_t offset, std::span<std::uint8_t> out) {
        // Asked for 100 bytes at 700, this reads from 512: `span` is 188 + 100 = 288, rounded up
        // to one sector of 512, and 100 bytes are copied from position 188.
        const std::uint64_t first = offset / kDeviceSector * kDeviceSector;
        const std::size_t span = static_cast<std::size_t>(offset - first) + out.size();
        std::vector<std::uint8_t> sectors((span + kDeviceSector - 1) / kDeviceSector * kDeviceSector);
        const SystemResult<std::size_t> got = PositionedRead(first, sectors);
        if (!got) return got;
        const std::size_t skip = static_cast<std::size_t>(offset - first);
        // The device ended before the first byte asked for, so this is the end; it also keeps the
        // subtraction below from wrapping around.
        if (got.value <= skip) return {0};
        // Leaves out the bytes read only to fill the last sector, and gives fewer than asked for
        // when the read came up short.
        const std::size_t count = std::min(out.size(), got.value - skip);
        std::copy_n(sectors.begin() + static_cast<std::ptrdiff_t>(skip), count, out.begin());
        return {count};
    }

    HANDLE handle_;
    bool writing_;
    bool device_;
};

// Shared by all folders of the process and atomic, so that two threads making temporaries draw
// different numbers.
std::atomic<unsigned> temporaryCounter{0};

// Whether no process `process` runs: a live one, or one we may not look at, keeps its files.
bool Gone(std::uint64_t process) {
    // Such a number cannot be a process id here. Cast to 32 bits it would ask about some unrelated
    // process, so the file is kept instead.
    if (process > MAXDWORD) return false;
    if (const HANDLE running = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(process))) {
        ::CloseHandle(running);
        return false;
    }
    // OpenProcess gives this code for an id that no process has. Any other failure, such as denied
    // access, leaves the question open and counts as running.
    return ::GetLastError() == ERROR_INVALID_PARAMETER;
}

// Separators would lead into another folder, and a colon names a drive or an alternate data
// stream, so names holding them are refused.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos;
}

// A non-empty `name_` means the file still exists under its temporary name and is ours to remove.
// Commit and Discard both end by clearing it, and after that neither does anything more.
class WindowsTemporary final : public WindowsFile, public TemporaryFile {
public:
    WindowsTemporary(HANDLE handle, std::string folder, std::string name)
        : WindowsFile(handle, true, false), folder_(std::move(folder)), name_(std::move(name)) {}
    // Runs before the base destructor, so a file that was never committed is deleted while its
    // folder and name are still known.
    ~WindowsTemporary() override { Discard(); }
    WindowsTemporary(const WindowsTemporary&) = delete;
    WindowsTemporary& operator=(const WindowsTemporary&) = delete;

    int Commit(const std::string& target, Replacing replacing) override {
        // Already committed or discarded: there is no file left to put in place.
        if (name_.empty()) return EBADF;
        if (!IsPlainName(target)) {
            Discard();
            return EINVAL;
        }
        // Closed before the rename, so that an error showing up only at closing still stops the
        // file from taking the target's name.
        const int closed = WindowsFile::Close();
        if (closed != 0) {
            Discard();
            return closed;
        }
        // Without MOVEFILE_REPLACE_EXISTING an existing target makes the move fail, which comes
        // back as EEXIST, and the temporary is discarded.
        const DWORD flags = MOVEFILE_WRITE_THROUGH | (replacing == Replacing::Allowed ? MOVEFILE_REPLACE_EXISTING : 0);
        const int moved =
            ::MoveFileExW(WideText(Own()).c_str(), WideText(folder_ + "/" + target).c_str(), flags) ? 0 : LastErrno();
        if (moved != 0) Discard();
        // After a successful move the old name is no longer ours, so the destructor must not
        // delete whatever may bear it later.
        name_.clear();
        return moved;
    }

    void Discard() override {
        if (name_.empty()) return;
        // Closed first because Windows keeps a deleted file's name until the last handle to it is
        // gone. A failed deletion is not reported.
        WindowsFile::Close();
        ::DeleteFileW(WideText(Own()).c_str());
        name_.clear();
    }

private:
    std::string Own() const { return folder_ + "/" + name_; }

    std::string folder_;
    std::string name_;
};

// Shares everything, deletion included, so an open file does not stop other programs from reading,
// writing, renaming or removing it.
HANDLE OpenHandle(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags) {
    return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         disposition, flags, nullptr);
}

// A folder's handle, held without FILE_SHARE_DELETE: while it is open the
// folder cannot be renamed, removed or put a link in place of, nor can a
// folder above it be renamed.
HANDLE OpenFolderHandle(const std::wstring& path, bool followLinks) {
    // Opening a folder takes FILE_FLAG_BACKUP_SEMANTICS. GENERIC_READ matters too: a handle opened
    // with no access takes no part in sharing checks and would not hold the folder in place.
    // Without `followLinks` a link is opened itself, so that KindOfOpened can see it.
    return ::CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | (followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
}

// What the opened handle is: 0 for a folder (or a file, when `folder` is
// false), ELOOP for a link or any other reparse point, else ENOTDIR or EISDIR.
int KindOfOpened(HANDLE handle, bool folder) {
    BY_HANDLE_FILE_INFORMATION record{};
    if (!::GetFileInformationByHandle(handle, &record)) return LastErrno();
    // Tested before the folder attribute, because a link to a folder carries both and would
    // otherwise pass as a folder.
    if (record.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return ELOOP;
    const bool isFolder = record.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    if (isFolder == folder) return 0;
    return folder ? ENOTDIR : EISDIR;
}

// Keeps a reference to the platform, which must therefore outlive each folder opened from it.
class WindowsFolder final : public OpenFolder {
public:
    WindowsFolder(HANDLE handle, std::string path, WindowsPlatform& platform)
        : handle_(handle), path_(std::move(path)), platform_(platform) {}
    ~WindowsFolder() override { ::CloseHandle(handle_); }
    WindowsFolder(const WindowsFolder&) = delete;
    WindowsFolder& operator=(const WindowsFolder&) = delete;

    const std::string& Path() const override { return path_; }

    SystemResult<FileInfo> Status(const std::string& name) override {
        if (!IsPlainName(name)) return Failed<FileInfo>(EINVAL);
        // Links are not followed: a link in the folder is reported as a link.
        return platform_.Status(At(name), false);
    }

    SystemResult<std::unique_ptr<OpenFile>> OpenForReading(const std::string& name) override {
        if (!IsPlainName(name)) return Failed<std::unique_ptr<OpenFile>>(EINVAL);
        // Opens a link itself instead of its target, so the check below judges the very object
        // that was opened, with no gap in which the name could change.
        const HANDLE handle = OpenHandle(WideText(At(name)), GENERIC_READ, OPEN_EXISTING,
                                         FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
        if (handle == INVALID_HANDLE_VALUE) return Failed<std::unique_ptr<OpenFile>>(LastErrno());
        // Only links are turned away. A folder gets through, as it does in
        // WindowsPlatform::OpenForReading.
        if (KindOfOpened(handle, false) == ELOOP) {
            ::CloseHandle(handle);
            return Failed<std::unique_ptr<OpenFile>>(ELOOP);
        }
        return {std::make_unique<WindowsFile>(handle, false, false)};
    }

    SystemResult<std::shared_ptr<OpenFolder>> Subfolder(const std::string& name, bool make) override {
        if (!IsPlainName(name)) return Failed<std::shared_ptr<OpenFolder>>(EINVAL);
        const std::wstring wide = WideText(At(name));
        // An existing name is no error, as it may be the wanted folder; the open and the check
        // that follow find out whether it is one.
        if (make && !::CreateDirectoryW(wide.c_str(), nullptr) && ::GetLastError() != ERROR_ALREADY_EXISTS)
            return Failed<std::shared_ptr<OpenFolder>>(LastErrno());
        const HANDLE handle = OpenFolderHandle(wide, false);
        if (handle == INVALID_HANDLE_VALUE) return Failed<std::shared_ptr<OpenFolder>>(LastErrno());
        // Returns ENOTDIR for a file and ELOOP for a link, closing the handle first because no
        // WindowsFolder owns it yet.
        if (const int kind = KindOfOpened(handle, true); kind != 0) {
            ::CloseHandle(handle);
            return Failed<std::shared_ptr<OpenFolder>>(kind);
        }
        return {std::make_shared<WindowsFolder>(handle, At(name), platform_)};
    }

    SystemResult<std::unique_ptr<TemporaryFile>> CreateTemporary() override {
        // Leftovers of dead processes go first, which also frees names that this process, if it
        // was given a reused id, would run into.
        platform_.RemoveDeadTemporaries(path_);
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = TemporaryName(::GetCurrentProcessId(), temporaryCounter++);
            // CREATE_NEW fails on an existing name, so a file that is already there is never
            // opened or overwritten.
            const HANDLE handle = OpenHandle(WideText(At(name)), GENERIC_READ | GENERIC_WRITE | DELETE, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL);
            if (handle != INVALID_HANDLE_VALUE) return {std::make_unique<WindowsTemporary>(handle, path_, name)};
            // Only a taken name is worth another number. Any other error, such as denied access,
            // would repeat, so it is returned at once.
            if (const int error = LastErrno(); error != EEXIST) return Failed<std::unique_ptr<TemporaryFile>>(error);
        }
        return Failed<std::unique_ptr<TemporaryFile>>(EEXIST);
    }

    int Sync() override {
        return 0; // each rename was written through by MoveFileExW
    }

    int SyncFileSystem() override {
        return ENOSYS; // a volume is flushed only by an administrator: each file flushes its own
    }

private:
    std::string At(const std::string& name) const { return path_ + "/" + name; }

    HANDLE handle_;
    std::string path_;
    WindowsPlatform& platform_;
};

} // namespace

// Converts in two calls, one to measure and one to fill. MB_ERR_INVALID_CHARS makes bad bytes fail
// instead of turning into replacement characters that could name a different file; callers see the
// empty result and mostly answer ENOENT.
std::wstring WideText(const std::string& text) {
    if (text.empty()) return {};
    const int size =
        ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

// Measures, then fills, like WideText. An unpaired surrogate, which Windows allows in file names,
// becomes U+FFFD, so such a name does not convert back to the same file.
std::string Utf8Text(const std::wstring& text) {
    if (text.empty()) return {};
    const int size =
        ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    if (size <= 0) return {};
    std::string utf8(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size, nullptr, nullptr);
    return utf8;
}

SystemResult<FileInfo> WindowsPlatform::Status(const std::string& path, bool followLinks) {
    const std::wstring wide = WideText(path);
    if (wide.empty()) return Failed<FileInfo>(ENOENT);
    if (!followLinks) {
        // Asks about the name itself, where the open further down would follow a link. A device
        // path may have no attributes, so for it a failure here is not final.
        const DWORD attributes = ::GetFileAttributesW(wide.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES && !IsDevicePath(wide)) return Failed<FileInfo>(LastErrno());
        // A link's answer holds only its kind; size, identity and permissions keep their defaults.
        if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT)) {
            FileInfo link;
            link.kind = FileKind::Link;
            return {link};
        }
    }
    // No access asked: a file another program holds open is still looked at.
    const HANDLE handle = OpenHandle(wide, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) return Failed<FileInfo>(LastErrno());
    SystemResult<FileInfo> info = InfoOf(handle);
    ::CloseHandle(handle);
    return info;
}

// Lets the system follow the links by opening the path, then asks the handle for its final name,
// so the path has to exist.
SystemResult<std::string> WindowsPlatform::Resolve(const std::string& path) {
    const std::wstring wide = WideText(path);
    if (wide.empty()) return Failed<std::string>(ENOENT);
    const HANDLE handle = OpenHandle(wide, 0, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
    if (handle == INVALID_HANDLE_VALUE) return Failed<std::string>(LastErrno());
    // Room for the longest path the wide calls accept, 32767 units and a terminator.
    std::wstring resolved(32768, L'\0');
    const DWORD size =
        ::GetFinalPathNameByHandleW(handle, resolved.data(), static_cast<DWORD>(resolved.size()), FILE_NAME_NORMALIZED);
    // A size that does not fit is the length needed, not a length written. The code is taken
    // before CloseHandle can change it.
    const int error = size == 0 || size >= resolved.size() ? LastErrno() : 0;
    ::CloseHandle(handle);
    if (error != 0) return Failed<std::string>(error);
    resolved.resize(size);
    if (resolved.starts_with(L"\\\\?\\")) resolved.erase(0, 4);
    return {Utf8Text(resolved)};
}

SystemResult<std::vector<std::string>> WindowsPlatform::ListFolder(const std::string& folder) {
    const std::wstring wide = WideText(folder);
    if (wide.empty()) return Failed<std::vector<std::string>>(ENOENT);
    WIN32_FIND_DATAW found{};
    const HANDLE search = ::FindFirstFileW((wide + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return Failed<std::vector<std::string>>(LastErrno());
    std::vector<std::string> names;
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..") names.push_back(Utf8Text(name));
    } while (::FindNextFileW(search, &found));
    // The loop ends both at the last name and on an error, and only this code tells them apart. It
    // is saved before FindClose; on an error the names gathered so far are dropped.
    const DWORD ended = ::GetLastError();
    ::FindClose(search);
    if (ended != ERROR_NO_MORE_FILES) return Failed<std::vector<std::string>>(ErrnoOf(ended));
    return {names};
}

SystemResult<std::unique_ptr<OpenFile>> WindowsPlatform::OpenForReading(const std::string& path, ReadOptions options) {
    const std::wstring wide = WideText(path);
    if (wide.empty()) return Failed<std::unique_ptr<OpenFile>>(ENOENT);
    // Without `followLinks` the link itself is opened and returned, not refused with ELOOP as in
    // WindowsFolder.
    const DWORD flags = FILE_FLAG_BACKUP_SEMANTICS | (options.followLinks ? 0 : FILE_FLAG_OPEN_REPARSE_POINT);
    const HANDLE handle = OpenHandle(wide, GENERIC_READ, OPEN_EXISTING, flags);
    if (handle == INVALID_HANDLE_VALUE) return Failed<std::unique_ptr<OpenFile>>(LastErrno());
    // A folder opens too, as on POSIX: its kind says what it is, and a read fails.
    return {std::make_unique<WindowsFile>(handle, false, IsDevicePath(wide))};
}

SystemResult<std::unique_ptr<OpenFile>> WindowsPlatform::OpenForWriting(const std::string& path) {
    const std::wstring wide = WideText(path);
    if (wide.empty()) return Failed<std::unique_ptr<OpenFile>>(ENOENT);
    // OPEN_EXISTING neither creates nor truncates: the bytes are written over what is there. The
    // handle has no read access.
    const HANDLE handle = OpenHandle(wide, GENERIC_WRITE, OPEN_EXISTING, 0);
    if (handle == INVALID_HANDLE_VALUE) return Failed<std::unique_ptr<OpenFile>>(LastErrno());
    return {std::make_unique<WindowsFile>(handle, true, IsDevicePath(wide))};
}

void WindowsPlatform::RemoveDeadTemporaries(const std::string& folder) {
    // Once per folder and process, since listing it for each temporary would be wasted work. The
    // visit counts even if the listing then fails.
    if (!swept_.FirstVisit(folder)) return;
    for (const std::string& name : DeadTemporaries(ListFolder(folder).value, ::GetCurrentProcessId(), Gone))
        ::DeleteFileW(WideText(folder + "/" + name).c_str());
}

SystemResult<std::shared_ptr<OpenFolder>> WindowsPlatform::OpenFolderAt(const std::string& path) {
    const std::wstring wide = WideText(path);
    if (wide.empty()) return Failed<std::shared_ptr<OpenFolder>>(ENOENT);
    const HANDLE handle = OpenFolderHandle(wide, true);
    if (handle == INVALID_HANDLE_VALUE) return Failed<std::shared_ptr<OpenFolder>>(LastErrno());
    // ELOOP is let through because links were followed on opening: a path named by the caller may
    // lead through one, while Subfolder refuses them.
    if (const int kind = KindOfOpened(handle, true); kind != 0 && kind != ELOOP) {
        ::CloseHandle(handle);
        return Failed<std::shared_ptr<OpenFolder>>(kind);
    }
    return {std::make_shared<WindowsFolder>(handle, path, *this)};
}

int WindowsPlatform::DescriptorNamed(const std::string&) {
    return -1; // Windows has no file names for a process's descriptors
}

SystemResult<std::unique_ptr<OpenFile>> WindowsPlatform::OpenDescriptor(int descriptor) {
    const auto own = reinterpret_cast<HANDLE>(::_get_osfhandle(descriptor));
    if (own == INVALID_HANDLE_VALUE) return Failed<std::unique_ptr<OpenFile>>(EBADF);
    HANDLE copy = nullptr;
    // A duplicate is wrapped so that closing the WindowsFile leaves the descriptor itself open.
    // Both share one file position.
    if (!::DuplicateHandle(::GetCurrentProcess(), own, ::GetCurrentProcess(), &copy, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return Failed<std::unique_ptr<OpenFile>>(LastErrno());
    // Descriptor 0, standard input, is marked as for reading and any other as for writing; the
    // access itself is whatever the original handle had.
    return {std::make_unique<WindowsFile>(copy, descriptor != 0, false)};
}

int WindowsPlatform::MayWriteInto(const std::string& folder) {
    const std::wstring wide = WideText(folder);
    const DWORD attributes = wide.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(wide.c_str());
    // An unconvertible path never reached the system, so there is no last error to read for it.
    if (attributes == INVALID_FILE_ATTRIBUTES) return wide.empty() ? ENOENT : LastErrno();
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return ENOTDIR;
    return 0; // the folder's access list is only known by trying, which the write then does
}

// Removes files only: DeleteFileW fails on a folder, and on a link to a file it removes the link.
int WindowsPlatform::Remove(const std::string& path) {
    return ::DeleteFileW(WideText(path).c_str()) ? 0 : LastErrno();
}

} // namespace tembrix
