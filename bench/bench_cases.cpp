#include "bench_cases.hpp"

#include "bench_records.hpp"
#include "bench_surface.hpp"
#include "machine_limits.hpp"

#include "acquisition_reference.h"
#include "fake_driver.h"
#include "processing_reference.h"

#include "DSOVESKUSB_driver.h"
#include "SDKVESKDLL.h"
#include "SDKVESKDLL_units.h"
#include "acquisition/acquisition.h"
#include "processing/expansion_layout.h"
#include "processing/processing.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace bench {
namespace {

constexpr int kRaw = SDK_RECORD_10K;
constexpr int kLong = SDK_RECORD_32K;
constexpr uint16_t kTraceMode = 1; // sdDisplayData, sdDisplayDataXYMode: lines
constexpr uint16_t kSincMode = 1;
constexpr uint16_t kStepMode = 0;
constexpr uint16_t kLinearMode = 2;

// The trigger in the middle of the record, where the expanded record takes
// raw samples on both sides of it.
constexpr uint16_t kMidPosition = 50;

struct Buffers {
    Record raw = sineTrace(1, kRaw, 37.3);
    Record expanded = Record(kLong);
    Record scratch = Record(kLong);
    Record display = Record(SDK_DISPLAY_LENGTH);
    reference::SincTable referenceTable;
};

template <typename T> std::shared_ptr<T> make() { return std::make_shared<T>(); }

// ---------------------------------------------------------------- expansion

struct ExpansionRow {
    const char *row;
    const char *label;
    AcquisitionSettings acq;
    uint16_t mode;
    double ratio;
    int entries; // the expanded length
};

// The worst case of each kernel: a trace that never sits at 0 or 255, so the
// sin(x)/x kernel sums every entry instead of filling clipped runs.
constexpr ExpansionRow kExpansionRows[] = {
    {"expand_sinc_3320",
     "sdChannelDataBuffer sin(x)/x x3320 (time base 0, 2 ch)",
     {0, 2, 0, kMidPosition, 10, 0},
     kSincMode,
     3320,
     kLong},
    {"expand_sinc_166",
     "sdChannelDataBuffer sin(x)/x x166 (time base 3)",
     {0, 0, 3, kMidPosition, 10, 0},
     kSincMode,
     166,
     kLong},
    {"expand_linear_133",
     "sdChannelDataBuffer linear x133 (time base 4, 2 ch)",
     {0, 2, 4, kMidPosition, 10, 0},
     kLinearMode,
     133,
     kLong},
    {"expand_linear_1.33",
     "sdChannelDataBuffer linear x1.33 (time base 10)",
     {0, 0, 10, kMidPosition, 10, 0},
     kLinearMode,
     1.33,
     kRaw},
    {"expand_step_166",
     "sdChannelDataBuffer step x166 (time base 3)",
     {0, 0, 3, kMidPosition, 10, 0},
     kStepMode,
     166,
     kLong},
};

void addExpansion(std::vector<Case> &cases, const ExpansionRow &r) {
    auto b = make<Buffers>();
    const std::string row = r.row;
    cases.push_back({row + "/sdk", r.label, double(r.entries), [b, r] {
                         AcquisitionSettings acq = r.acq;
                         sdChannelDataBuffer(&acq, r.mode, b->expanded.data(), b->raw.data());
                         escape(b->expanded.data());
                     }});
    cases.push_back({row + "/reference", r.label, double(r.entries), [b, r] {
                         reference::interpolateRecord(r.mode, r.ratio, b->expanded.data(),
                                                      b->raw.data(), r.acq, b->referenceTable);
                         escape(b->expanded.data());
                     }});
    if (r.mode != kSincMode) {
        cases.push_back(
            {row + "/limit", "memcpy of the expanded record's bytes", double(r.entries), [b, r] {
                 copyLimit(b->expanded.data(), b->scratch.data(), sizeof(uint16_t) * r.entries);
                 escape(b->expanded.data());
             }});
        return;
    }
    // The sums the kernel makes for this record: M raw samples from P - K,
    // R - 1 entries after each, those from the work index where the expanded
    // record's window begins (Q - P) on.
    const int gap = static_cast<int>(r.ratio) - 1;
    const long m = static_cast<long>(kLong / r.ratio) + 1;
    const long windowStart = 16384 - 5120; // Q - P at 50 %
    long firstSpan = 0;
    while (static_cast<long>(firstSpan * r.ratio) + gap < windowStart)
        ++firstSpan;
    const int firstColumn =
        static_cast<int>(std::max<long>(1, windowStart - static_cast<long>(firstSpan * r.ratio)));
    const long first = 5120 - kMidPosition * m / 100 + firstSpan;
    const long spans = m - firstSpan;
    auto table = std::make_shared<std::vector<double>>(21 * 5000, 0.0);
    auto *columns = reinterpret_cast<double(*)[5000]>(table->data());
    reference::buildSincTable(table->data(), r.ratio);
    auto out = std::make_shared<Record>(static_cast<size_t>(spans * gap));
    cases.push_back({row + "/limit", "the kernel's 21-term multiply-adds alone", double(r.entries),
                     [b, table, columns, out, first, spans, gap, firstColumn] {
                         sincMultiplyAddLimit(out->data(), b->raw.data(), first, spans, gap,
                                              firstColumn, columns);
                         escape(out->data());
                     }});
}

void addCopyAndTable(std::vector<Case> &cases) {
    auto b = make<Buffers>();
    b->raw = sineTrace(3, kLong, 91.0);
    const char *label = "sdChannelDataBuffer copy, 32K (time base 11)";
    cases.push_back({"copy_32k/sdk", label, double(kLong), [b] {
                         AcquisitionSettings acq{0, 0, 11, kMidPosition, 32, 0};
                         sdChannelDataBuffer(&acq, 0, b->expanded.data(), b->raw.data());
                         escape(b->expanded.data());
                     }});
    cases.push_back({"copy_32k/reference", label, double(kLong), [b] {
                         reference::copyRecord(b->expanded.data(), b->raw.data(), kLong);
                         escape(b->expanded.data());
                     }});
    cases.push_back({"copy_32k/limit", "memcpy", double(kLong), [b] {
                         copyLimit(b->expanded.data(), b->raw.data(), sizeof(uint16_t) * kLong);
                         escape(b->expanded.data());
                     }});

    // 21 x 3319 coefficients, each a sine and a division.
    const double coefficients = 21.0 * 3319;
    const char *tableLabel = "sin(x)/x table rebuild for ratio 3320";
    cases.push_back({"sinc_table_3320/sdk", tableLabel, coefficients, [] {
                         sdk::processing::refreshSincTable(1.0); // forgets 3320, builds nothing
                         sdk::processing::refreshSincTable(3320.0);
                         escape(sdk::processing::sincCoefficients());
                     }});
    auto table = std::make_shared<std::vector<double>>(21 * 5000, 0.0);
    cases.push_back({"sinc_table_3320/reference", tableLabel, coefficients, [table] {
                         reference::buildSincTable(table->data(), 3320.0);
                         escape(table->data());
                     }});
    // The same rebuild with the C runtime's sine: what the correctly rounded
    // sine costs against it.
    cases.push_back({"sinc_table_3320/libm", tableLabel, coefficients, [table] {
                         for (int u = 1; u < 3320; ++u) {
                             const double d = u / 3320.0;
                             for (int t = -10; t <= 10; ++t) {
                                 const double x = 3.141592653589793 * (d - t);
                                 (*table)[(t + 10) * 5000 + u] = std::sin(x) / x;
                             }
                         }
                         escape(table->data());
                     }});
}

// --------------------------------------------------------------- decimation

struct DecimationRow {
    const char *row;
    const char *label;
    AcquisitionSettings acq;
    int recordLength, entriesPerColumn, windowStart;
};

constexpr DecimationRow kDecimationRows[] = {
    {"decimate_10k",
     "sdGetDisplayData 10K row (40 per column)",
     {0, 0, 5, kMidPosition, 10, 0},
     kRaw,
     40,
     5120 - 100 * kMidPosition},
    {"decimate_32k",
     "sdGetDisplayData 32K row (time base 13, 100 per column)",
     {0, 0, 13, kMidPosition, 32, 0},
     kLong,
     100,
     16384 - 250 * kMidPosition},
};

void addDecimation(std::vector<Case> &cases, const DecimationRow &r) {
    auto b = make<Buffers>();
    b->raw = lateExtremes(r.recordLength, r.entriesPerColumn, r.windowStart);
    const double window = 250.0 * r.entriesPerColumn;
    const std::string row = r.row;
    cases.push_back({row + "/sdk", r.label, window, [b, r] {
                         AcquisitionSettings acq = r.acq;
                         sdGetDisplayData(&acq, b->display.data(), b->raw.data());
                         escape(b->display.data());
                     }});
    cases.push_back({row + "/reference", r.label, window, [b, r] {
                         reference::decimateRecord(r.acq.TimeBase, r.acq.TriggerPosition,
                                                   b->display.data(), b->raw.data(),
                                                   r.acq.RecordLength);
                         escape(b->display.data());
                     }});
    cases.push_back({row + "/limit", "memcpy of the window's bytes", window, [b, r, window] {
                         copyLimit(b->scratch.data(), b->raw.data() + r.windowStart,
                                   sizeof(uint16_t) * static_cast<size_t>(window));
                         escape(b->scratch.data());
                     }});
}

// ------------------------------------------------------------- soft trigger

void addSoftTrigger(std::vector<Case> &cases) {
    // A record flat at the level: every candidate passes the band test and
    // fails the side test, so the search runs its full length at its slowest.
    constexpr uint16_t kLevel = 127; // L = 128
    constexpr double kCandidates = 22528;
    auto flat = make<Buffers>();
    flat->raw = Record(kLong, 255 - kLevel);
    const char *label = "sdSoftFindTriggerPoint, no crossing (full search)";
    cases.push_back({"soft_trigger_search/sdk", label, kCandidates, [flat] {
                         sdSoftFindTriggerPoint(kMidPosition, 0, kLevel, 0, flat->raw.data());
                         escape(flat->raw.data());
                     }});
    cases.push_back({"soft_trigger_search/reference", label, kCandidates, [flat] {
                         reference::softFindTriggerPoint(kMidPosition, kLevel, 0, flat->raw.data());
                         escape(flat->raw.data());
                     }});
    cases.push_back(
        {"soft_trigger_search/limit", "memcpy of the searched entries", kCandidates, [flat] {
             copyLimit(flat->scratch.data(), flat->raw.data() + 5120,
                       sizeof(uint16_t) * static_cast<size_t>(kCandidates));
             escape(flat->scratch.data());
         }});

    auto b = make<Buffers>();
    b->raw = sineTrace(4, kLong, 77.7);
    const char *windowLabel = "sdSoftFindTriggerPointCopy, the 10240-entry window";
    cases.push_back({"soft_trigger_window/sdk", windowLabel, double(kRaw), [b] {
                         sdSoftFindTriggerPointCopy(kMidPosition, 20000, b->raw.data());
                         escape(b->raw.data());
                     }});
    cases.push_back({"soft_trigger_window/reference", windowLabel, double(kRaw), [b] {
                         reference::softFindTriggerPointCopy(kMidPosition, 20000, b->raw.data());
                         escape(b->raw.data());
                     }});
    cases.push_back(
        {"soft_trigger_window/limit", "memcpy of the window's bytes", double(kRaw), [b] {
             copyLimit(b->raw.data(), b->raw.data() + 14880, sizeof(uint16_t) * kRaw);
             escape(b->raw.data());
         }});
}

// -------------------------------------------------------------------- read

// The test driver delivers the record in place, as the instrument's DMA
// would: the row times the library's part of a read, the clamp of both
// channels and the record-length code around the call.
void keepBuffers(void *, const FakeDeviceState *, uint16_t *, uint16_t *, uint32_t) {}

void addRead(std::vector<Case> &cases) {
    struct Read {
        Record ch1 = driverValues(5, kLong), ch2 = driverValues(6, kLong);
        Record source1 = driverValues(5, kLong), source2 = driverValues(6, kLong);
        OffsetSettings offsets{128, 128, 128, 128, 128};
    };
    auto r = make<Read>();
    const char *label = "ReadAndClamp, two 32K channels (test driver, in place)";
    cases.push_back({"read_and_clamp_32k/sdk", label, 2.0 * kLong, [r] {
                         AcquisitionSettings acq{0, 2, 5, kMidPosition, 32, 0};
                         sdk::acquisition::ReadAndClamp(0, r->ch1.data(), r->ch2.data(), &acq,
                                                        &r->offsets, 0, 0, 0);
                         escape(r->ch1.data());
                     }});
    cases.push_back({"read_and_clamp_32k/reference", label, 2.0 * kLong, [r] {
                         AcquisitionSettings acq{0, 2, 5, kMidPosition, 1, 0};
                         drvReadData(0, r->ch1.data(), r->ch2.data(), &acq, &r->offsets, 0, 0, 0);
                         reference::clampRead(r->ch1.data(), r->ch2.data(), kLong);
                         escape(r->ch1.data());
                     }});
    cases.push_back(
        {"read_and_clamp_32k/limit", "memcpy of both channels' bytes", 2.0 * kLong, [r] {
             copyLimit(r->ch1.data(), r->source1.data(), sizeof(uint16_t) * kLong);
             copyLimit(r->ch2.data(), r->source2.data(), sizeof(uint16_t) * kLong);
             escape(r->ch1.data());
         }});
}

// ----------------------------------------------------------------- drawing

void addDrawing(std::vector<Case> &cases) {
    struct Scene {
        BenchSurface surface{kPanelWidth, kPanelHeight};
        PanelRect panel{kPanelWidth, kPanelHeight, 10, 10, 10, 10};
        Record trace = alternatingCodes(SDK_DISPLAY_LENGTH, 0, 255);
        Record xy1 = alternatingCodes(SDK_ROLL_LENGTH, 0, 255);
        Record xy2 = alternatingCodes(SDK_ROLL_LENGTH, 255, 0);
        TraceColor color{255, 255, 0};
    };
    using Draw = std::function<void(Scene &, SdkDeviceContext)>;
    struct DrawRow {
        const char *row, *label;
        double entries;
        Draw draw;
    };
    // The longest lines each call can be made to draw.
    const DrawRow rows[] = {
        {"draw_grid", "sdMainPanelDrawGrid 520x420", 110,
         [](Scene &sc, SdkDeviceContext dc) { sdMainPanelDrawGrid(dc, &sc.panel); }},
        {"draw_trace", "sdDisplayData lines, codes 0/255 alternating", 500,
         [](Scene &sc, SdkDeviceContext dc) {
             sdDisplayData(dc, &sc.panel, kTraceMode, sc.trace.data(), &sc.color);
         }},
        {"draw_xy", "sdDisplayDataXYMode lines, corner to corner", 1000,
         [](Scene &sc, SdkDeviceContext dc) {
             sdDisplayDataXYMode(dc, &sc.panel, kTraceMode, sc.xy1.data(), sc.xy2.data());
         }},
    };
    auto s = make<Scene>();
    for (const DrawRow &r : rows) {
        const std::string row = r.row;
        const Draw draw = r.draw;
        cases.push_back({row + "/sdk", r.label, r.entries, [s, draw] {
                             draw(*s, s->surface.dc());
                             escape(s->surface.pixels());
                         }});
        // The plain rasteriser on the same lines, where the platform can
        // record them.
        if (auto replay =
                plainReplay([s, draw](SdkDeviceContext recorder) { draw(*s, recorder); })) {
            cases.push_back({row + "/reference", r.label, r.entries, replay});
        }
    }
}

// ---------------------------------------------------------------- measures

// The kit's measures, as a viewer takes them every frame. The worst case: a
// 32K record of a sine of 25 entries a period with noise, so that every
// edge's thresholds are crossed 1300 times and the noise crosses them again
// near each edge. The screen's usual case: 10000 entries, five periods.
// The limit reads the record twice, as the two passes do.
void addMeasures(std::vector<Case> &cases) {
    struct Measured {
        Record record = sineTrace(5, kLong, 25.0);
        Record screen = sineTrace(6, 10000, 2000.0);
        Record scratch = Record(kLong);
        SduWaveformMeasures waveform{};
        SduMeasures old{};
    };
    auto m = make<Measured>();
    const char *label = "sduMeasureWaveform, 32K entries, 1300 periods";
    cases.push_back({"measure_waveform_32k/sdk", label, double(kLong), [m] {
                         m->waveform.Size = sizeof m->waveform;
                         sduMeasureWaveform(m->record.data(), kLong, 1e-7, 6, 128, &m->waveform);
                         escape(&m->waveform);
                     }});
    cases.push_back(
        {"measure_waveform_32k/limit", "memcpy of the record's bytes, twice", double(kLong), [m] {
             copyLimit(m->scratch.data(), m->record.data(), sizeof(uint16_t) * kLong);
             copyLimit(m->scratch.data(), m->record.data(), sizeof(uint16_t) * kLong);
             escape(m->scratch.data());
         }});
    cases.push_back({"measure_waveform_screen/sdk", "sduMeasureWaveform, 10000 entries, 5 periods",
                     10000.0, [m] {
                         m->waveform.Size = sizeof m->waveform;
                         sduMeasureWaveform(m->screen.data(), 10000, 1e-7, 6, 128, &m->waveform);
                         escape(&m->waveform);
                     }});
    cases.push_back(
        {"measure_waveform_screen/limit", "memcpy of the record's bytes, twice", 10000.0, [m] {
             copyLimit(m->scratch.data(), m->screen.data(), sizeof(uint16_t) * 10000);
             copyLimit(m->scratch.data(), m->screen.data(), sizeof(uint16_t) * 10000);
             escape(m->scratch.data());
         }});
    cases.push_back({"measure_32k/sdk", "sduMeasure (the older, smaller measures), 32K entries",
                     double(kLong), [m] {
                         sduMeasure(m->record.data(), kLong, 1e-7, 6, 128, &m->old);
                         escape(&m->old);
                     }});
}

// ------------------------------------------------------------------- frame

// One frame at the worst time base: both channels expanded by sin(x)/x at
// 3320, decimated to their display records, the grid and both traces drawn.
void addFrame(std::vector<Case> &cases) {
    struct Frame {
        BenchSurface surface{kPanelWidth, kPanelHeight};
        PanelRect panel{kPanelWidth, kPanelHeight, 10, 10, 10, 10};
        Buffers ch1, ch2;
        TraceColor yellow{255, 255, 0}, cyan{0, 255, 255};
    };
    auto f = make<Frame>();
    f->ch2.raw = sineTrace(2, kRaw, 53.9);
    cases.push_back(
        {"frame_3320/sdk", "whole frame: 2 ch x3320 sin(x)/x, decimate, grid, traces", 2.0 * kLong,
         [f] {
             AcquisitionSettings acq{0, 2, 0, kMidPosition, 10, 0};
             sdChannelDataBuffer(&acq, kSincMode, f->ch1.expanded.data(), f->ch1.raw.data());
             sdChannelDataBuffer(&acq, kSincMode, f->ch2.expanded.data(), f->ch2.raw.data());
             sdGetDisplayData(&acq, f->ch1.display.data(), f->ch1.expanded.data());
             sdGetDisplayData(&acq, f->ch2.display.data(), f->ch2.expanded.data());
             sdMainPanelDrawGrid(f->surface.dc(), &f->panel);
             sdDisplayData(f->surface.dc(), &f->panel, kTraceMode, f->ch1.display.data(),
                           &f->yellow);
             sdDisplayData(f->surface.dc(), &f->panel, kTraceMode, f->ch2.display.data(), &f->cyan);
             escape(f->surface.pixels());
         }});
    // The same frame's processing alone (both channels expanded and
    // decimated), the library against the plain rules.
    const char *label = "frame's processing: 2 ch x3320 sin(x)/x and decimation";
    cases.push_back({"frame_3320_processing/sdk", label, 2.0 * kLong, [f] {
                         AcquisitionSettings acq{0, 2, 0, kMidPosition, 10, 0};
                         for (Buffers *ch : {&f->ch1, &f->ch2}) {
                             sdChannelDataBuffer(&acq, kSincMode, ch->expanded.data(),
                                                 ch->raw.data());
                             sdGetDisplayData(&acq, ch->display.data(), ch->expanded.data());
                         }
                         escape(f->ch2.display.data());
                     }});
    cases.push_back({"frame_3320_processing/reference", label, 2.0 * kLong, [f] {
                         const AcquisitionSettings acq{0, 2, 0, kMidPosition, 10, 0};
                         for (Buffers *ch : {&f->ch1, &f->ch2}) {
                             reference::interpolateRecord(kSincMode, 3320, ch->expanded.data(),
                                                          ch->raw.data(), acq, ch->referenceTable);
                             reference::decimateRecord(acq.TimeBase, acq.TriggerPosition,
                                                       ch->display.data(), ch->expanded.data(),
                                                       acq.RecordLength);
                         }
                         escape(f->ch2.display.data());
                     }});
}

} // namespace

std::vector<Case> makeCases() {
    // The sleep seam of the static core records into the test driver: with
    // its log off nothing grows and nothing waits.
    fakeDriverReset();
    fakeDriverSetLogging(0);
    fakeDriverSetReadFill(&keepBuffers, nullptr);

    std::vector<Case> cases;
    for (const ExpansionRow &r : kExpansionRows)
        addExpansion(cases, r);
    addCopyAndTable(cases);
    for (const DecimationRow &r : kDecimationRows)
        addDecimation(cases, r);
    addSoftTrigger(cases);
    addRead(cases);
    addDrawing(cases);
    addMeasures(cases);
    addFrame(cases);
    return cases;
}

} // namespace bench
