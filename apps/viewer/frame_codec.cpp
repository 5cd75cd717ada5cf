#include "frame_codec.h"

#include <unordered_map>
#include <vector>

namespace viewer {
namespace {

constexpr size_t kMaxPalette = 256;

void putU16(std::string &out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}

void putU32(std::string &out, uint32_t v) {
    putU16(out, v & 0xFFFF);
    putU16(out, v >> 16);
}

void putRun(std::string &out, uint8_t index, uint32_t length) {
    out.push_back(static_cast<char>(index));
    do {
        const uint8_t low = length & 0x7F;
        length >>= 7;
        out.push_back(static_cast<char>(length ? low | 0x80 : low));
    } while (length);
}

} // namespace

std::string encodeFrame(const std::string &readouts, const uint32_t *pixels, int width,
                        int height) {
    const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
    std::vector<uint32_t> palette;
    std::unordered_map<uint32_t, uint8_t> indexOf;
    std::string runs;
    runs.reserve(count / 8);
    uint8_t current = 0;
    uint32_t length = 0;
    uint32_t lastColor = 0xFFFFFFFF; // no colour: the top byte is always 0
    for (size_t i = 0; i < count; ++i) {
        const uint32_t color = pixels[i] & 0xFFFFFF;
        if (color == lastColor) {
            ++length;
            continue;
        }
        lastColor = color;
        auto found = indexOf.find(color);
        uint8_t index = 0;
        if (found != indexOf.end()) {
            index = found->second;
        } else if (palette.size() < kMaxPalette) {
            index = static_cast<uint8_t>(palette.size());
            indexOf.emplace(color, index);
            palette.push_back(color);
        }
        if (length && index == current) {
            ++length;
            continue;
        }
        if (length) putRun(runs, current, length);
        current = index;
        length = 1;
    }
    if (length) putRun(runs, current, length);

    std::string out = "SVF1";
    putU32(out, static_cast<uint32_t>(readouts.size()));
    out += readouts;
    putU16(out, static_cast<uint32_t>(width));
    putU16(out, static_cast<uint32_t>(height));
    putU16(out, static_cast<uint32_t>(palette.size()));
    for (uint32_t c : palette) {
        out.push_back(static_cast<char>(c & 0xFF));
        out.push_back(static_cast<char>((c >> 8) & 0xFF));
        out.push_back(static_cast<char>((c >> 16) & 0xFF));
    }
    out += runs;
    return out;
}

} // namespace viewer
