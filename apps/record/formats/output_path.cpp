#include "output_file.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace record::output_path {
namespace {

namespace fs = std::filesystem;

const char *kindOf(fs::file_type type) {
    switch (type) {
    case fs::file_type::symlink:
        return "a symbolic link";
    case fs::file_type::directory:
        return "a folder";
    case fs::file_type::fifo:
        return "a FIFO";
    case fs::file_type::block:
    case fs::file_type::character:
        return "a device";
    case fs::file_type::socket:
        return "a socket";
    default:
        return "not a regular file";
    }
}

} // namespace

bool check(const std::string &path, bool overwrite, std::string &error) {
    const fs::path target = fs::u8path(path);
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(target, ec);
    if (status.type() == fs::file_type::regular) {
        if (overwrite) return true;
        error = "will not replace " + path + ": it exists (ask to overwrite it)";
        return false;
    }
    if (status.type() != fs::file_type::not_found && status.type() != fs::file_type::none) {
        error = "will not write " + path + ": it is " + kindOf(status.type()) +
                " (give a regular file or a new name)";
        return false;
    }
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    if (!fs::is_directory(folder, ec)) {
        error = "cannot write " + path + ": there is no folder " + folder.u8string();
        return false;
    }
    return true;
}

std::string temporaryName(const std::string &path, int attempt) {
#if defined(_WIN32)
    const unsigned long id = GetCurrentProcessId();
#else
    const unsigned long id = static_cast<unsigned long>(getpid());
#endif
    return path + ".tmp" + std::to_string(id) + "-" + std::to_string(attempt);
}

void discard(const std::string &temporary) {
    std::error_code ec;
    fs::remove(fs::u8path(temporary), ec);
}

std::string failure(const std::string &path, const std::string &reason) {
    return "cannot write " + path + ": " + reason;
}

} // namespace record::output_path
