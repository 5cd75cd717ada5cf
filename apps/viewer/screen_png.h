// A screen as a PNG file: an indexed-colour image with the screen's own
// palette, compressed with zlib. Every build writes the same bytes.
#pragma once

#include "frame_codec.h"

#include <string>

namespace viewer {

// The PNG file of `screen` (at most 256 colours, each way 1..65535 pixels).
std::string screenPng(const IndexedScreen &screen);

} // namespace viewer
