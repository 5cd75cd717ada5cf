#include "output_file.h"

#include <filesystem>
#include <system_error>

#include <windows.h>

namespace record {

namespace {

std::wstring widePath(const std::string &path) { return std::filesystem::u8path(path).wstring(); }

bool isOutOfSpace(DWORD code) {
    return code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL ||
           code == ERROR_FILE_TOO_LARGE;
}

// The same words on every system for the failure a recorder meets most.
std::string reasonOf(DWORD code) {
    if (code == ERROR_DISK_FULL || code == ERROR_HANDLE_DISK_FULL) return "No space left on device";
    std::string text = std::system_category().message(static_cast<int>(code));
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == '.'))
        text.pop_back();
    return text;
}

HANDLE native(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

OVERLAPPED at(uint64_t offset) {
    OVERLAPPED where{};
    where.Offset = static_cast<DWORD>(offset);
    where.OffsetHigh = static_cast<DWORD>(offset >> 32);
    return where;
}

} // namespace

namespace output_path {

bool publish(const std::string &temporary, const std::string &path, bool overwrite,
             std::string &error) {
    if (overwrite && !check(path, true, error)) return false;
    // The file is open with FILE_SHARE_DELETE, so it may be renamed meanwhile.
    if (MoveFileExW(widePath(temporary).c_str(), widePath(path).c_str(),
                    overwrite ? MOVEFILE_REPLACE_EXISTING : 0))
        return true;
    const DWORD code = GetLastError();
    if (code == ERROR_ALREADY_EXISTS || code == ERROR_FILE_EXISTS)
        error = "will not replace " + path + ": it appeared while the recording began";
    else
        error = failure(path, reasonOf(code));
    return false;
}

} // namespace output_path

std::unique_ptr<OutputFile> OutputFile::createExclusive(const std::string &path,
                                                        const std::string &name, bool overwrite,
                                                        Creation &creation, std::string &reason) {
    // Shared for deletion, so that the file may take its name while open.
    const HANDLE file = CreateFileW(widePath(name).c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        creation = code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS ? Creation::Taken
                                                                             : Creation::Failed;
        reason = reasonOf(code);
        return nullptr;
    }
    creation = Creation::Made;
    return std::unique_ptr<OutputFile>(
        new OutputFile(path, name, overwrite, reinterpret_cast<Handle>(file)));
}

std::unique_ptr<OutputFile> OutputFile::openExisting(const std::string &path, std::string &error) {
    const HANDLE file =
        CreateFileW(widePath(path).c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = "cannot open " + path + ": " + reasonOf(GetLastError());
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION about{};
    if (!GetFileInformationByHandle(file, &about) ||
        (about.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
        error = "will not open " + path + ": it is not a regular file";
        CloseHandle(file);
        return nullptr;
    }
    std::unique_ptr<OutputFile> opened(
        new OutputFile(path, path, false, reinterpret_cast<Handle>(file)));
    opened->size_ = static_cast<uint64_t>(about.nFileSizeHigh) << 32 | about.nFileSizeLow;
    opened->published_ = true;
    return opened;
}

bool OutputFile::failed(int code) {
    const DWORD system = static_cast<DWORD>(code);
    outOfSpace_ = isOutOfSpace(system);
    error_ = output_path::failure(path_, reasonOf(system));
    return false;
}

bool OutputFile::write(uint64_t offset, const void *data, size_t bytes) {
    if (handle_ == kClosed) return failed(ERROR_INVALID_HANDLE);
    const char *from = static_cast<const char *>(data);
    while (bytes > 0) {
        const DWORD chunk = bytes > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes);
        OVERLAPPED where = at(offset);
        DWORD done = 0;
        if (!WriteFile(native(handle_), from, chunk, &done, &where))
            return failed(static_cast<int>(GetLastError()));
        if (done == 0) return failed(ERROR_DISK_FULL);
        from += done;
        offset += done;
        bytes -= done;
        if (offset > size_) size_ = offset;
    }
    return true;
}

bool OutputFile::read(uint64_t offset, void *data, size_t bytes) {
    if (handle_ == kClosed) return failed(ERROR_INVALID_HANDLE);
    char *to = static_cast<char *>(data);
    while (bytes > 0) {
        const DWORD chunk = bytes > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes);
        OVERLAPPED where = at(offset);
        DWORD done = 0;
        if (!ReadFile(native(handle_), to, chunk, &done, &where))
            return failed(static_cast<int>(GetLastError()));
        if (done == 0) return failed(ERROR_HANDLE_EOF);
        to += done;
        offset += done;
        bytes -= done;
    }
    return true;
}

bool OutputFile::truncate(uint64_t size) {
    if (handle_ == kClosed) return failed(ERROR_INVALID_HANDLE);
    LARGE_INTEGER where;
    where.QuadPart = static_cast<LONGLONG>(size);
    if (!SetFilePointerEx(native(handle_), where, nullptr, FILE_BEGIN) ||
        !SetEndOfFile(native(handle_)))
        return failed(static_cast<int>(GetLastError()));
    size_ = size;
    return true;
}

bool OutputFile::close() {
    if (handle_ == kClosed) return true;
    const BOOL closed = CloseHandle(native(handle_));
    const DWORD code = GetLastError();
    handle_ = kClosed;
    if (!published_) output_path::discard(temporary_);
    return closed || failed(static_cast<int>(code));
}

} // namespace record
