// Little-endian fields of the file formats, whatever the host's order.
#pragma once

#include <cstdint>
#include <vector>

namespace record::le {

inline void put16(std::vector<unsigned char> &out, uint16_t value) {
    out.push_back(static_cast<unsigned char>(value));
    out.push_back(static_cast<unsigned char>(value >> 8));
}

inline void put32(std::vector<unsigned char> &out, uint32_t value) {
    put16(out, static_cast<uint16_t>(value));
    put16(out, static_cast<uint16_t>(value >> 16));
}

inline void put64(std::vector<unsigned char> &out, uint64_t value) {
    put32(out, static_cast<uint32_t>(value));
    put32(out, static_cast<uint32_t>(value >> 32));
}

inline void store16(unsigned char *at, uint16_t value) {
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

inline void store32(unsigned char *at, uint32_t value) {
    store16(at, static_cast<uint16_t>(value));
    store16(at + 2, static_cast<uint16_t>(value >> 16));
}

inline uint16_t get16(const unsigned char *at) { return static_cast<uint16_t>(at[0] | at[1] << 8); }

inline uint32_t get32(const unsigned char *at) {
    return get16(at) | static_cast<uint32_t>(get16(at + 2)) << 16;
}

} // namespace record::le
