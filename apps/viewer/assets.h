// The page's files, compiled into the program: nothing is read from disk.
#pragma once

#include <cstddef>
#include <string_view>

namespace viewer {

struct Asset {
    std::string_view path; // as requested, e.g. "/viewer.js"
    std::string_view contentType;
    std::string_view body;
};

// The asset served at `path`, or nullptr.
const Asset *findAsset(std::string_view path);

} // namespace viewer
