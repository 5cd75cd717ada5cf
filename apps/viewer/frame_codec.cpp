#include "frame_codec.h"

#include <algorithm>
#include <unordered_map>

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

// A little-endian reader that stops at the end of the message.
struct Reader {
    std::string_view bytes;
    size_t at = 0;
    bool has(size_t n) const { return bytes.size() - at >= n; }
    uint32_t byte() { return static_cast<uint8_t>(bytes[at++]); }
    uint32_t u16() {
        const uint32_t low = byte();
        return low | byte() << 8;
    }
    uint32_t u32() {
        const uint32_t low = u16();
        return low | u16() << 16;
    }
    // A run length as LEB128; 0 for one that is cut off or beyond 32 bits.
    uint32_t runLength() {
        uint64_t length = 0;
        for (int shift = 0; has(1) && shift < 35; shift += 7) {
            const uint32_t b = byte();
            length |= uint64_t(b & 0x7F) << shift;
            if (!(b & 0x80)) return length <= UINT32_MAX ? uint32_t(length) : 0;
        }
        return 0;
    }
};

} // namespace

bool decodeFrame(std::string_view message, IndexedScreen &screen) {
    Reader r{message};
    if (!r.has(8) || message.substr(0, 4) != "SVF1") return false;
    r.at = 4;
    const uint32_t readouts = r.u32();
    if (!r.has(readouts)) return false;
    r.at += readouts;
    if (!r.has(6)) return false;
    screen.width = static_cast<int>(r.u16());
    screen.height = static_cast<int>(r.u16());
    const uint32_t colours = r.u16();
    if (!r.has(3 * size_t(colours))) return false;
    screen.palette.assign(std::max<uint32_t>(colours, 1), 0);
    for (uint32_t i = 0; i < colours; ++i) {
        const uint32_t red = r.byte(), green = r.byte();
        screen.palette[i] = red | green << 8 | r.byte() << 16;
    }
    const size_t total = size_t(screen.width) * size_t(screen.height);
    screen.indices.assign(total, 0);
    for (size_t at = 0; at < total && r.has(2);) {
        const uint32_t index = r.byte();
        const size_t length = std::min<size_t>(r.runLength(), total - at);
        std::fill_n(screen.indices.begin() + at, length, index < colours ? index : 0);
        at += length;
    }
    return true;
}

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
