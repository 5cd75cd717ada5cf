// The picture the SDK draws on: natively the SDK's raster surface, written as
// PNG; on Windows a GDI memory bitmap, written as BMP. Either way the file
// appears whole or not at all.
#pragma once

#include "SDKVESKDLL.h"

#include <memory>
#include <string>

namespace demo {

class Canvas {
  public:
    // A black canvas; dotted lines get black gaps. valid() is false when the
    // drawing target cannot be had.
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas &) = delete;
    Canvas &operator=(const Canvas &) = delete;

    bool valid() const;
    SdkDeviceContext context() const;
    // Writes the picture to a temporary file beside `path`, then renames it.
    bool write(const std::string &path, std::string &error) const;

  private:
    struct Target;
    std::unique_ptr<Target> target_;
};

// Whether the picture may go to `path`: an existing regular file or a new name
// in an existing folder. A symbolic link, FIFO, device or folder is refused.
bool checkOutputPath(const std::string &path, std::string &error);

// "cannot write PATH: REASON", the reason from an errno value (0: unknown).
std::string writeFailure(const std::string &path, int savedErrno);

// Renames `temporary` over `path` when the path may still take the picture,
// giving it the permissions of the file it replaces; removes it otherwise.
bool replaceFile(const std::string &temporary, const std::string &path, std::string &error);

// Creates a new empty file beside `path` under a name nothing held before and
// returns its name; empty, with the reason in `error`, when none can be made.
std::string createTemporaryFor(const std::string &path, std::string &error);

} // namespace demo
