// :WAVeform: the preamble turns what is sent into the kit's volts and seconds
// bit for bit, and the data blocks hold the codes as the format says.
#include "record_geometry.h"
#include "response_format.h"
#include "scpi_rig.h"
#include "waveform.h"

#include "SDKVESKDLL_units.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace scpi::testing {
namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The preamble as the client reads it: the text parsed back.
std::vector<double> preambleFields(const Preamble &p) {
    std::vector<double> fields;
    std::istringstream text(formatPreamble(p));
    for (std::string field; std::getline(text, field, ',');)
        fields.push_back(std::strtod(field.c_str(), nullptr));
    return fields;
}

struct RecordCase {
    uint16_t timeBase, recordLength, triggerPosition;
    bool raw;
};

HeldRecord heldFor(const RecordCase &c, uint16_t voltageCode, uint16_t position) {
    HeldRecord r;
    r.timeBase = c.timeBase;
    r.recordLength = c.recordLength;
    r.triggerPosition = c.triggerPosition;
    const AcquisitionSettings acq = acquisitionOf(r);
    r.channel[0].voltageCode = voltageCode;
    r.channel[0].position = position;
    r.channel[0].raw.assign(sduRecordEntries(&acq, SDU_RAW_RECORD), 0);
    r.channel[0].expanded.assign(sduRecordEntries(&acq, SDU_EXPANDED_RECORD), 0);
    return r;
}

WaveformRecord viewOf(const std::shared_ptr<const HeldRecord> &held, bool raw) {
    WaveformRecord w;
    w.held = held;
    w.raw = raw;
    w.codes = raw ? &held->channel[0].raw : &held->channel[0].expanded;
    w.voltageCode = held->channel[0].voltageCode;
    w.position = held->channel[0].position;
    return w;
}

TEST(Preamble, SecondsAreTheKitsEntryTimes) {
    const RecordCase cases[] = {{0, 10, 50, false},   {0, 10, 0, true},   {3, 32, 100, false},
                                {5, 10, 37, false},   {9, 32, 1, true},   {10, 10, 100, false},
                                {11, 32, 50, false},  {13, 32, 37, true}, {16, 10, 0, false},
                                {22, 32, 100, false}, {24, 10, 63, true}};
    for (const RecordCase &c : cases) {
        const auto held = std::make_shared<const HeldRecord>(heldFor(c, 6, 128));
        const WaveformRecord w = viewOf(held, c.raw);
        const std::vector<double> p = preambleFields(preambleOf(w, WaveFormat::Byte));
        const AcquisitionSettings acq = acquisitionOf(*held);
        const uint16_t kind = c.raw ? SDU_RAW_RECORD : SDU_EXPANDED_RECORD;
        ASSERT_EQ(p[2], w.codes->size());
        for (uint32_t i = 0; i < w.codes->size(); ++i) {
            const double seconds = (i - p[6]) * p[4] + p[5];
            ASSERT_TRUE(sameBits(seconds, sduEntryTime(&acq, kind, i)))
                << "time base " << c.timeBase << " entry " << i;
        }
    }
}

TEST(Preamble, VoltsAreTheKitsOverEveryCode) {
    const RecordCase c{16, 10, 50, false};
    for (uint16_t voltageCode = 0; voltageCode <= 8; ++voltageCode) {
        for (uint16_t position : {0, 1, 64, 128, 200, 255}) {
            const auto held = std::make_shared<const HeldRecord>(heldFor(c, voltageCode, position));
            for (WaveFormat format : {WaveFormat::Byte, WaveFormat::Word}) {
                const std::vector<double> p =
                    preambleFields(preambleOf(viewOf(held, false), format));
                for (uint32_t entry = 0; entry <= 0xFFFF; ++entry) {
                    const uint16_t code = sentCode(static_cast<uint16_t>(entry), format);
                    const double volts = (code - p[9]) * p[7] + p[8];
                    ASSERT_TRUE(sameBits(volts, sduCodeToVolts(code, voltageCode, position)))
                        << "code " << code << " range " << voltageCode << " position " << position;
                }
            }
        }
    }
}

TEST(Preamble, AnAlignedRecordCarriesItsOwnTrigger) {
    auto r = heldFor({16, 32, 50, false}, 6, 128);
    r.expandedTriggerIndex = 123;
    r.expandedInterval = 2.5e-6;
    const auto held = std::make_shared<const HeldRecord>(r);
    const Preamble p = preambleOf(viewOf(held, false), WaveFormat::Byte);
    EXPECT_EQ(p.xReference, 123);
    EXPECT_EQ(p.xIncrement, 2.5e-6);
    EXPECT_EQ(preambleOf(viewOf(held, true), WaveFormat::Byte).xReference, 16384); // raw: the kit's
}

TEST(Data, CodesAsEachFormatSendsThem) {
    auto held = std::make_shared<HeldRecord>();
    held->channel[0].voltageCode = 6;
    held->channel[0].position = 128;
    held->channel[0].expanded = {0, 1, 255, 256, 300, 32767, 32768, 65535};
    const WaveformRecord w = viewOf(held, false);
    const struct {
        WaveFormat format;
        bool msbFirst;
        std::string bytes;
    } cases[] = {
        {WaveFormat::Byte, false, std::string("\x00\x01\xFF\xFF\xFF\xFF\x00\x00", 8)},
        {WaveFormat::Word, false,
         std::string("\x00\x00\x01\x00\xFF\x00\x00\x01\x2C\x01\xFF\x7F\x00\x00\x00\x00", 16)},
        {WaveFormat::Word, true,
         std::string("\x00\x00\x00\x01\x00\xFF\x01\x00\x01\x2C\x7F\xFF\x00\x00\x00\x00", 16)},
        {WaveFormat::Ascii, false,
         "-4E+00,-3.96875E+00,3.96875E+00,4E+00,5.375E+00,1.01996875E+03,-4E+00,-4E+00"},
    };
    for (const auto &c : cases) {
        TransferSettings t;
        t.format = c.format;
        t.msbFirst = c.msbFirst;
        EXPECT_EQ(waveformBlock(w, t), definiteBlock(c.bytes)) << static_cast<int>(c.format);
    }
}

TEST(Data, ThroughASession) {
    Rig rig;
    const std::string points = rig.send(":WAV:SOUR CHAN2;FORM WORD;POIN:MODE RAW;:WAV:POIN?");
    EXPECT_EQ(points, "10240\n");
    const std::string data = rig.send(":WAV:DATA?");
    EXPECT_EQ(data.substr(0, 7), "#520480");
    EXPECT_EQ(data.size(), 7u + 20480u + 1u);
    EXPECT_EQ(rig.send(":WAV:FORM?;BYT?;POIN:MODE?;:WAV:SOUR?"), "WORD;LSBF;RAW;CHAN2\n");
    EXPECT_EQ(rig.send(":WAV:PRE?"), "1,0,10240,1,1E-06,0E+00,5.12E+03,3.125E-02,0E+00,1.28E+02\n");
    EXPECT_EQ(rig.send(":WAV:XINC?;XREF?;YINC?;YREF?;XOR?;YOR?"),
              "1E-06;5.12E+03;3.125E-02;1.28E+02;0E+00;0E+00\n");
    EXPECT_EQ(rig.errors(), "");
}

} // namespace
} // namespace scpi::testing
