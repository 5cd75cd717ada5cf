#include "picture_file.h"

#include "failure.h"
#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace scopeapp {
namespace {

namespace fs = std::filesystem;

// Why `path` may not take a picture; empty when it may: the recorder's rule,
// which also replaces an existing regular file.
std::string refusalOf(const std::string &path) {
    std::string refusal;
    return record::output_path::check(path, true, refusal) ? std::string() : refusal;
}

std::string writeFailure(const std::string &path, int savedErrno) {
    return "cannot write " + path + ": " +
           (savedErrno ? std::strerror(savedErrno) : "the write failed");
}

// A new empty file beside `path` under a name nothing held before. Exclusive
// creation refuses whatever already holds the name, a planted link included,
// so the picture only ever lands in a file made here.
std::string createTemporaryFor(const std::string &path) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string name = record::output_path::temporaryName(path, attempt);
#if defined(_WIN32)
        const HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            return name;
        }
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS) continue;
        throw runFailure("cannot write " + path + ": " +
                         std::system_category().message(static_cast<int>(code)));
#else
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return name;
        }
        if (errno != EEXIST) throw runFailure(writeFailure(path, errno));
#endif
    }
    throw runFailure("cannot write " + path + ": no free temporary name beside it");
}

// Renames `temporary` over `path` when the path may still take the picture,
// giving it the permissions of the file it replaces; removes it otherwise.
void replaceFile(const std::string &temporary, const std::string &path) {
    const fs::path from = fs::u8path(temporary), to = fs::u8path(path);
    std::error_code ec;
    // What is at the path now, not what was there when the program started.
    if (const std::string refused = refusalOf(path); !refused.empty()) {
        fs::remove(from, ec);
        throw runFailure(refused);
    }
    const fs::file_status existing = fs::symlink_status(to, ec);
    ec.clear(); // a new name has no status
    if (existing.type() == fs::file_type::regular)
        fs::permissions(from, existing.permissions(), fs::perm_options::replace, ec);
    if (!ec) fs::rename(from, to, ec);
    if (!ec) return;
    const std::string reason = ec.message();
    fs::remove(from, ec);
    throw runFailure("cannot write " + path + ": " + reason);
}

} // namespace

std::string defaultPictureName() {
    return std::string("scope") + sdkveskdll::Surface::fileExtension();
}

void checkPicturePath(const std::string &path) {
    if (const std::string refused = refusalOf(path); !refused.empty()) throw usageError(refused);
}

void writePicture(const sdkveskdll::Surface &surface, const std::string &path) {
    const std::string temporary = createTemporaryFor(path);
    errno = 0;
    try {
        surface.save(temporary);
    } catch (const sdkveskdll::Error &) {
        const int saved = errno; // the writer's reason: permission, full disk
        std::error_code ec;
        fs::remove(fs::u8path(temporary), ec);
        throw runFailure(writeFailure(path, saved));
    }
    replaceFile(temporary, path);
}

} // namespace scopeapp
