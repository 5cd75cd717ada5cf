#include "canvas.h"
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

namespace demo {

namespace fs = std::filesystem;

// The recorder's rule, which also replaces an existing regular file.
bool checkOutputPath(const std::string &path, std::string &error) {
    return record::output_path::check(path, true, error);
}

std::string writeFailure(const std::string &path, int savedErrno) {
    return "cannot write " + path + ": " +
           (savedErrno ? std::strerror(savedErrno) : "the write failed");
}

std::string createTemporaryFor(const std::string &path, std::string &error) {
    // Exclusive creation refuses whatever already holds the name, a planted
    // link included, so the picture only ever lands in a file made here.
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
        error =
            "cannot write " + path + ": " + std::system_category().message(static_cast<int>(code));
        return {};
#else
        const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            close(fd);
            return name;
        }
        if (errno == EEXIST) continue;
        error = writeFailure(path, errno);
        return {};
#endif
    }
    error = "cannot write " + path + ": no free temporary name beside it";
    return {};
}

bool replaceFile(const std::string &temporary, const std::string &path, std::string &error) {
    const fs::path from = fs::u8path(temporary), to = fs::u8path(path);
    std::error_code ec;
    // What is at the path now, not what was there when the demo started.
    if (!checkOutputPath(path, error)) {
        fs::remove(from, ec);
        return false;
    }
    const fs::file_status existing = fs::symlink_status(to, ec);
    ec.clear(); // a new name has no status
    if (existing.type() == fs::file_type::regular)
        fs::permissions(from, existing.permissions(), fs::perm_options::replace, ec);
    if (!ec) fs::rename(from, to, ec);
    if (!ec) return true;
    error = "cannot write " + path + ": " + ec.message();
    fs::remove(from, ec);
    return false;
}

} // namespace demo
