#include "screen_png.h"

#include <zlib.h>

#include <stdexcept>

namespace viewer {
namespace {

constexpr unsigned char kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr unsigned char kBitDepth = 8, kIndexedColour = 3;
constexpr unsigned char kNoFilter = 0;

void putU32(std::string &out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<char>((v >> shift) & 0xFF));
}

// Length, type, data, and the CRC of type and data.
void putChunk(std::string &out, const char (&type)[5], const std::string &data) {
    putU32(out, static_cast<uint32_t>(data.size()));
    const size_t start = out.size();
    out.append(type, 4).append(data);
    const auto *typed = reinterpret_cast<const Bytef *>(out.data() + start);
    putU32(out, static_cast<uint32_t>(crc32(0, typed, static_cast<uInt>(out.size() - start))));
}

std::string header(const IndexedScreen &s) {
    std::string h;
    putU32(h, static_cast<uint32_t>(s.width));
    putU32(h, static_cast<uint32_t>(s.height));
    h += static_cast<char>(kBitDepth);
    h += static_cast<char>(kIndexedColour);
    h.append(3, '\0'); // deflate, adaptive filtering, no interlace
    return h;
}

std::string palette(const IndexedScreen &s) {
    std::string p;
    for (uint32_t colour : s.palette) {
        p += static_cast<char>(colour & 0xFF);
        p += static_cast<char>((colour >> 8) & 0xFF);
        p += static_cast<char>((colour >> 16) & 0xFF);
    }
    return p;
}

// The rows, each after its filter byte, deflated.
std::string imageData(const IndexedScreen &s) {
    const size_t width = static_cast<size_t>(s.width);
    std::string rows;
    rows.reserve((width + 1) * static_cast<size_t>(s.height));
    for (int y = 0; y < s.height; ++y) {
        rows += static_cast<char>(kNoFilter);
        rows.append(reinterpret_cast<const char *>(s.indices.data()) + y * width, width);
    }
    uLongf size = compressBound(static_cast<uLong>(rows.size()));
    std::string deflated(size, '\0');
    if (compress2(reinterpret_cast<Bytef *>(&deflated[0]), &size,
                  reinterpret_cast<const Bytef *>(rows.data()), static_cast<uLong>(rows.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("cannot compress the screen");
    deflated.resize(size);
    return deflated;
}

} // namespace

std::string screenPng(const IndexedScreen &screen) {
    if (screen.width < 1 || screen.height < 1 || screen.palette.empty() ||
        screen.palette.size() > 256 ||
        screen.indices.size() != size_t(screen.width) * size_t(screen.height))
        throw std::invalid_argument("not a screen of 1..256 colours");
    std::string png(reinterpret_cast<const char *>(kSignature), sizeof kSignature);
    putChunk(png, "IHDR", header(screen));
    putChunk(png, "PLTE", palette(screen));
    putChunk(png, "IDAT", imageData(screen));
    putChunk(png, "IEND", {});
    return png;
}

} // namespace viewer
