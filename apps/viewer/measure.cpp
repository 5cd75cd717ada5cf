#include "measure.h"

#include <algorithm>
#include <vector>

namespace viewer {
namespace {

constexpr uint16_t kTopCode = 255;
constexpr uint16_t kFirstWrapped = 0x8000; // the sin(x)/x overshoot below 0

// The record upside down, overshoot held to the screen as sduMeasure() holds it.
std::vector<uint16_t> inverted(const uint16_t *record, uint32_t count) {
    std::vector<uint16_t> out(count);
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t code = record[i] >= kFirstWrapped ? 0 : std::min(record[i], kTopCode);
        out[i] = uint16_t(kTopCode - code);
    }
    return out;
}

} // namespace

SduMeasures measureRecord(const uint16_t *record, uint32_t count, double interval,
                          uint16_t voltageCode, uint16_t position) {
    SduMeasures m{};
    if (!sduMeasure(record, count, interval, voltageCode, position, &m) || m.Frequency > 0)
        return m;
    const std::vector<uint16_t> falling = inverted(record, count);
    SduMeasures f{};
    sduMeasure(falling.data(), count, interval, voltageCode, position, &f);
    m.Frequency = f.Frequency;
    m.Period = f.Period;
    return m;
}

} // namespace viewer
