// One frame by the C++ API (SDKVESKDLL.hpp) against the same frame written
// against the C interface, as the demo writes it: a poll that reads both
// channels from the test driver, the expansion, the decimation, the XY
// points, the grid and both traces, on the same kind of surface. The rows
// "<frame>/c" and "<frame>/cpp" differ by what the C++ layer adds.
#include "bench_cases.hpp"
#include "bench_records.hpp"

#include "DSOVESKUSB_driver.h"
#include "SDKVESKDLL.hpp"
#include "fake_driver.h"

#include <memory>

namespace bench {
namespace {

constexpr uint16_t kUnread = 0xFFFF;
constexpr int kWidth = 520, kHeight = 420;

struct FrameRow {
    const char *row;
    const char *label;
    sdkveskdll::TimeBase timeBase;
    sdkveskdll::RecordLength length;
};

constexpr FrameRow kFrameRows[] = {
    {"cpp_frame_tb16_10k",
     "one frame, time base 16, 10K: read, copy, decimate, XY points, grid, traces",
     sdkveskdll::TimeBase::fromIndex(16), sdkveskdll::RecordLength::Record10K},
    {"cpp_frame_tb0_sinc",
     "one frame, time base 0: read, sin(x)/x x3320, decimate, XY points, grid, traces",
     sdkveskdll::TimeBase::fromIndex(0), sdkveskdll::RecordLength::Record10K},
};

// What both roads share: the instrument's setting, the surface, the records
// the test driver's read leaves as they are.
struct Bench {
    explicit Bench(const FrameRow &row) : scope(0), surface(kWidth, kHeight) {
        settings.timeBase = row.timeBase;
        settings.recordLength = row.length;
        scope.apply(settings);
        records = scope.records();
        for (int c = 0; c < 2; ++c) {
            // A few periods on the screen: the traces draw as a scope shows a signal.
            const Record trace = sineTrace(c + 1, SDK_RECORD_32K, 1733.0 + 1178 * c);
            std::copy(trace.begin(), trace.end(), raw[c].begin());
            std::copy(trace.begin(), trace.end(), cRaw[c].begin());
        }
    }
    sdkveskdll::Settings settings;
    sdkveskdll::Instrument scope;
    sdkveskdll::Records records;
    sdkveskdll::Surface surface;
    sdkveskdll::RawRecords raw;
    sdkveskdll::Frame frame;
    Record cRaw[2] = {Record(SDK_RECORD_32K), Record(SDK_RECORD_32K)};
    Record cExpanded[2] = {Record(SDK_RECORD_32K), Record(SDK_RECORD_32K)};
    uint16_t cDisplay[2][SDK_DISPLAY_LENGTH] = {};
    uint16_t cXY[2][SDK_ROLL_LENGTH] = {};
};

void cFrame(Bench &b) {
    sdkveskdll::Records &r = b.records;
    b.cRaw[0][0] = kUnread;
    sdGetData(0, r.voltage[0], r.voltage[1], b.cRaw[0].data(), b.cRaw[1].data(), &r.acquisition,
              &r.trigger, &r.offsets, 0, 0);
    if (b.cRaw[0][0] == kUnread) return;
    uint32_t first = 0, count = 0;
    sduScreenWindow(&r.acquisition, &first, &count);
    for (int c = 0; c < 2; ++c) {
        sdChannelDataBuffer(&r.acquisition, 1, b.cExpanded[c].data(), b.cRaw[c].data());
        sdGetDisplayData(&r.acquisition, b.cDisplay[c], b.cExpanded[c].data());
        for (uint32_t n = 0; n < SDK_ROLL_LENGTH; ++n)
            b.cXY[c][n] = b.cExpanded[c][first + n * (count - 1) / (SDK_ROLL_LENGTH - 1)];
    }
    PanelRect panel{kWidth, kHeight, 10, 10, 10, 10};
    TraceColor colors[2] = {{255, 220, 0}, {0, 200, 255}};
    sdMainPanelDrawGrid(b.surface.context(), &panel);
    for (int c = 0; c < 2; ++c)
        sdDisplayData(b.surface.context(), &panel, 1, b.cDisplay[c], &colors[c]);
    escape(b.surface.pixels().data());
}

void cppFrame(Bench &b) {
    if (!b.scope.poll(b.raw).delivered()) return;
    b.frame.process(b.scope.records(), sdkveskdll::Interpolation::Sinc, false, b.raw);
    b.frame.draw(b.surface.context(), sdkveskdll::panelWithMargin(kWidth, kHeight, 10));
    escape(b.surface.pixels().data());
}

} // namespace

std::vector<Case> makeCppApiCases() {
    // Every poll finds a record ready; the read keeps what the buffers hold.
    fakeDriverSetResult(DRV_GET_CAPTURE_STATE, 2);
    std::vector<Case> cases;
    for (const FrameRow &row : kFrameRows) {
        auto b = std::make_shared<Bench>(row);
        const double entries = 2.0 * sduRecordEntries(&b->records.acquisition, SDU_EXPANDED_RECORD);
        cases.push_back({std::string(row.row) + "/c", row.label, entries, [b] { cFrame(*b); }});
        cases.push_back({std::string(row.row) + "/cpp", row.label, entries, [b] { cppFrame(*b); }});
    }
    return cases;
}

} // namespace bench
