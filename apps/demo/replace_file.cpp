#include "canvas.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace demo {

std::string temporaryNameFor(const std::string &path) {
#if defined(_WIN32)
    const unsigned long id = GetCurrentProcessId();
#else
    const unsigned long id = static_cast<unsigned long>(getpid());
#endif
    return path + ".tmp" + std::to_string(id);
}

bool replaceFile(const std::string &temporary, const std::string &path, std::string &error) {
    std::error_code ec;
    std::filesystem::rename(std::filesystem::u8path(temporary), std::filesystem::u8path(path), ec);
    if (!ec) return true;
    error = "cannot write " + path + ": " + ec.message();
    std::filesystem::remove(std::filesystem::u8path(temporary), ec);
    return false;
}

} // namespace demo
