# Writes OUTPUT, a C++ source holding the files FILES (a |-separated list of
# name=path) as byte arrays, with the table that findAsset() searches.
string(REPLACE "|" ";" files "${FILES}")
set(arrays "")
set(table "")
set(n 0)
foreach(entry ${files})
    string(REGEX MATCH "^([^=]+)=(.*)$" _ "${entry}")
    set(name ${CMAKE_MATCH_1})
    set(path ${CMAKE_MATCH_2})
    file(READ ${path} hex HEX)
    string(LENGTH "${hex}" length)
    math(EXPR size "${length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    if(name MATCHES "\\.html$")
        set(type "text/html; charset=utf-8")
    elseif(name MATCHES "\\.js$")
        set(type "text/javascript; charset=utf-8")
    elseif(name MATCHES "\\.css$")
        set(type "text/css; charset=utf-8")
    elseif(name MATCHES "\\.svg$")
        set(type "image/svg+xml")
    else()
        set(type "application/octet-stream")
    endif()
    string(APPEND arrays "const unsigned char kFile${n}[] = {${bytes}0};\n")
    if(name STREQUAL "index.html")
        set(name "")
    endif()
    string(APPEND table "    {\"/${name}\", \"${type}\", {reinterpret_cast<const char *>(kFile${n}), ${size}}},\n")
    math(EXPR n "${n} + 1")
endforeach()
file(WRITE ${OUTPUT}.tmp "// Generated from apps/viewer/page by embed_assets.cmake.
#include \"assets.h\"

namespace viewer {
namespace {
${arrays}
const Asset kAssets[] = {
${table}};
} // namespace

const Asset *findAsset(std::string_view path) {
    for (const Asset &a : kAssets)
        if (a.path == path) return &a;
    return nullptr;
}

} // namespace viewer
")
file(COPY_FILE ${OUTPUT}.tmp ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.tmp)
