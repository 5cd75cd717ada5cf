// A drawn screen written as a picture file (PNG natively, BMP on Windows),
// whole or not at all: under a temporary name beside the path first, then
// renamed over it.
#pragma once

#include "SDKVESKDLL.hpp"

#include <string>

namespace scopeapp {

// The picture file's default name: "scope.png" natively, "scope.bmp" on Windows.
std::string defaultPictureName();

// Whether a picture may go to `path`: an existing regular file or a new name
// in an existing folder. A symbolic link, FIFO, device or folder is refused
// (a usage error, Failure with exit status 2).
void checkPicturePath(const std::string &path);

// Writes the surface's picture to `path`, keeping the mode of a file it
// replaces. Throws Failure (exit status 1) with the reason when the write
// fails (permission, full disk) or the path no longer takes a picture (as
// checkPicturePath() says, looked at again just before the rename).
void writePicture(const sdkveskdll::Surface &surface, const std::string &path);

} // namespace scopeapp
