// Records as views of codes with volts and seconds: the kit's rules bit for
// bit (sduCodeToVolts, sduEntryTime), the screen window included, and the
// windows the kit has no record kind for (the software trigger's, roll mode's).
#include "SDKVESKDLL.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

namespace {

using namespace sdkveskdll;

uint64_t bits(double v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(CppViews, VoltsAndSecondsAreTheKits) {
    std::vector<uint16_t> codes(SDK_RECORD_32K);
    for (size_t i = 0; i < codes.size(); ++i)
        codes[i] = static_cast<uint16_t>(i * 7 % 300); // codes above 255 too
    struct Case {
        AcquisitionSettings acq;
        RecordKind kind;
        uint16_t voltage, position;
    };
    const Case cases[] = {
        {{0, 2, 0, 50, 10, 0}, RecordKind::Raw, 0, 128},
        {{0, 2, 0, 100, 10, 0}, RecordKind::Expanded, 3, 64},
        {{2, 2, 7, 13, 32, 0}, RecordKind::Raw, 5, 200},
        {{0, 2, 10, 0, 10, 0}, RecordKind::Expanded, 6, 128},
        {{0, 2, 13, 77, 32, 0}, RecordKind::Expanded, 8, 128},
        {{1, 2, 14, 33, 32, 0}, RecordKind::Raw, 7, 1},
        {{0, 2, 24, 50, 10, 0}, RecordKind::Display, 6, 128},
        {{0, 2, 30, 50, 10, 0}, RecordKind::Raw, 9, 128}, // no spacing, no volts: NaN alike
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "time base " << c.acq.TimeBase << ", kind " << int(c.kind));
        const uint16_t kind = static_cast<uint16_t>(c.kind);
        const size_t n = sduRecordEntries(&c.acq, kind);
        const RecordView view(Span<const uint16_t>(codes).first(n), c.acq, c.kind, c.voltage,
                              c.position);
        ASSERT_EQ(view.size(), n);
        EXPECT_EQ(bits(view.interval()), bits(sduSampleInterval(&c.acq, kind)));
        for (size_t i = 0; i < n; i += 1 + i % 97) {
            ASSERT_EQ(bits(view.volts(i)), bits(sduCodeToVolts(codes[i], c.voltage, c.position)))
                << i;
            ASSERT_EQ(bits(view.seconds(i)), bits(sduEntryTime(&c.acq, kind, uint32_t(i)))) << i;
        }
        // A window keeps the entries' own times.
        const RecordView w = view.window(n / 3, n / 2);
        for (size_t i = 0; i < w.size(); i += 101)
            ASSERT_EQ(bits(w.seconds(i)), bits(sduEntryTime(&c.acq, kind, uint32_t(n / 3 + i))));
        std::vector<double> volts(w.size()), seconds(w.size());
        w.volts(volts);
        w.seconds(seconds);
        EXPECT_EQ(bits(volts.back()), bits(w.volts(w.size() - 1)));
        EXPECT_EQ(bits(seconds.back()), bits(w.seconds(w.size() - 1)));
    }
    const RecordView all(codes, AcquisitionSettings{0, 2, 16, 50, 10, 0}, RecordKind::Raw, 6, 128);
    EXPECT_THROW(all.window(10, SDK_RECORD_32K), Error);
}

// A frame's screen is the window the display record decimates, measured as
// the demo measures it; after the software trigger the window is a 10K
// record's, its trigger sample at percent x 102.4 and its spacing the 32K
// record's.
TEST(CppViews, FrameWindows) {
    RawRecords raw;
    for (int c = 0; c < 2; ++c)
        for (size_t i = 0; i < SDK_RECORD_32K; ++i)
            raw[c][i] = static_cast<uint16_t>(128 + 100 * std::sin(i * 0.01 + c));
    Settings s;
    s.timeBase = TimeBase::fromIndex(14);
    s.recordLength = RecordLength::Record32K;
    s.trigger.position = 40;
    const Records r = s.toRecords();
    Frame frame;
    frame.process(r, Interpolation::Sinc, false, raw);
    uint32_t first = 0, count = 0;
    sduScreenWindow(&r.acquisition, &first, &count);
    EXPECT_EQ(frame.windowFirst(), first);
    EXPECT_EQ(frame.windowCount(), count);
    EXPECT_EQ(frame.screen(0).seconds(0), sduEntryTime(&r.acquisition, SDU_EXPANDED_RECORD, first));

    frame.process(r, Interpolation::Sinc, true, raw);
    ASSERT_TRUE(frame.softTriggered());
    EXPECT_EQ(frame.expandedEntries(), SDK_RECORD_10K);
    const RecordView screen = frame.screen(0);
    EXPECT_EQ(screen.size(), 10000u);
    EXPECT_EQ(frame.windowFirst(), uint32_t(40 * 102.4) - 100 * 40);
    const double interval = sduSampleInterval(&r.acquisition, SDU_EXPANDED_RECORD);
    EXPECT_EQ(screen.interval(), interval);
    EXPECT_EQ(frame.record(0).seconds(4096), 0.0); // floor(40 x 102.4)
    EXPECT_EQ(screen.seconds(0), (double(frame.windowFirst()) - 4096) * interval);
}

} // namespace
