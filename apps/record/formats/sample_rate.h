// The sample rate of the formats that hold one for the whole file (the
// sigrok session, WAV): a whole number of hertz.
#pragma once

#include <cstdint>
#include <string>

namespace record {

// The highest rates the one-rate formats hold: a sigrok session's is kept
// as a double's whole number, a WAV file's byte rate (8 bytes a frame) in 32 bits.
constexpr uint64_t kSigrokSessionMaxRate = uint64_t(1) << 53;
constexpr uint64_t kWavMaxRate = 0xFFFFFFFFu / 8;

// The whole number of hertz that `interval` seconds make, or 0 when they
// make none (within a billionth) or it would pass `maxRate`; `problem` then
// says so for `formatName`.
uint64_t wholeRate(double interval, uint64_t maxRate, const char *formatName, std::string &problem);
// Whether a record's interval gives the recording's rate; `problem` says
// why not, for `formatName`.
bool sameRate(double interval, uint64_t rate, const char *formatName, std::string &problem);

} // namespace record
