#include "waveform.h"

#include "record_geometry.h"
#include "response_format.h"

#include "SDKVESKDLL_units.h"

namespace scpi {
namespace {

constexpr uint16_t kLowestWrapped = 32768;
constexpr uint16_t kTopCode = 255;

void appendWords(std::string &out, const std::vector<uint16_t> &codes, bool msbFirst) {
    for (uint16_t entry : codes) {
        const uint16_t code = sentCode(entry, WaveFormat::Word);
        const char low = static_cast<char>(code & 0xFF), high = static_cast<char>(code >> 8);
        out += msbFirst ? high : low;
        out += msbFirst ? low : high;
    }
}

void appendVolts(std::string &out, const WaveformRecord &r) {
    bool first = true;
    for (uint16_t entry : *r.codes) {
        if (!first) out += ',';
        first = false;
        const uint16_t code = sentCode(entry, WaveFormat::Word);
        out += formatReal(sduCodeToVolts(code, r.voltageCode, r.position));
    }
}

} // namespace

WaveformRecord selectRecord(const Instrument &instrument, const TransferSettings &transfer) {
    WaveformRecord r;
    r.held = instrument.heldRecord();
    if (!r.held) throw Error{-230, "no record held"};
    const HeldRecord::Channel &c = r.held->channel[transfer.waveformSource];
    r.raw = transfer.rawPoints;
    r.codes = r.raw ? &c.raw : &c.expanded;
    r.voltageCode = c.voltageCode;
    r.position = c.position;
    return r;
}

Preamble preambleOf(const WaveformRecord &r, WaveFormat format) {
    Preamble p;
    p.format = format == WaveFormat::Byte ? 0 : format == WaveFormat::Word ? 1 : 4;
    p.points = static_cast<uint32_t>(r.codes->size());
    const RecordGeometry g = geometryOf(*r.held, r.raw);
    p.xIncrement = g.interval;
    p.xReference = g.triggerIndex;
    p.yIncrement = sduVoltsPerDivision(r.voltageCode) / SDU_CODES_PER_DIVISION;
    p.yReference = 256.0 - r.position;
    return p;
}

std::string formatPreamble(const Preamble &p) {
    return std::to_string(p.format) + "," + std::to_string(p.type) + "," +
           std::to_string(p.points) + "," + std::to_string(p.count) + "," +
           formatReal(p.xIncrement) + "," + formatReal(p.xOrigin) + "," + formatReal(p.xReference) +
           "," + formatReal(p.yIncrement) + "," + formatReal(p.yOrigin) + "," +
           formatReal(p.yReference);
}

uint16_t sentCode(uint16_t entry, WaveFormat format) {
    if (entry >= kLowestWrapped) return 0;
    if (format == WaveFormat::Byte && entry > kTopCode) return kTopCode;
    return entry;
}

std::string waveformBlock(const WaveformRecord &r, const TransferSettings &transfer) {
    std::string data;
    switch (transfer.format) {
    case WaveFormat::Byte:
        data.reserve(r.codes->size());
        for (uint16_t entry : *r.codes)
            data += static_cast<char>(sentCode(entry, WaveFormat::Byte));
        break;
    case WaveFormat::Word:
        data.reserve(2 * r.codes->size());
        appendWords(data, *r.codes, transfer.msbFirst);
        break;
    case WaveFormat::Ascii:
        appendVolts(data, r);
        break;
    }
    return definiteBlock(data);
}

} // namespace scpi
