#include "frame_builder.h"

#include "cursor_readouts.h"
#include "frame_codec.h"
#include "math_trace.h"
#include "measure.h"
#include "view_window.h"

#include "SDKVESKDLL_units.h"

#include <algorithm>
#include <cmath>

namespace viewer {
namespace {

namespace sdk = sdkveskdll;

constexpr uint32_t kXYColour = 0xFAFA64; // the SDK's XY pen
constexpr size_t kSpectrumColumns = SDK_DISPLAY_LENGTH;

uint32_t pixelColour(TraceColor c) {
    return uint32_t(c.Blue) << 16 | uint32_t(c.Green) << 8 | c.Red;
}

std::vector<uint32_t> traceColours() {
    const sdk::DrawOptions o;
    return {pixelColour(o.colors[0]), pixelColour(o.colors[1]), pixelColour(kMathColor), kXYColour};
}

nlohmann::json number(double v) { return std::isfinite(v) ? nlohmann::json(v) : nlohmann::json(); }

// The settings the screen window was decimated with: a record aligned in
// software is a 10K record's window.
AcquisitionSettings shownSettings(const Capture &c) {
    AcquisitionSettings a = c.acq;
    if (c.softTriggerIndex >= 0) a.RecordLength = 10;
    return a;
}

} // namespace

struct FrameBuilder::Shown {
    ViewWindow window;
    uint32_t from = 0, to = 0; // the window's entries that hold samples: what is measured
    bool zoomAllowed = false;
    bool on[kTraceCount] = {};
    uint16_t voltage[kTraceCount] = {}, position[kTraceCount] = {};
    const uint16_t *codes[kTraceCount] = {};
};

FrameBuilder::FrameBuilder(scopeapp::Screen &screen)
    : screen_(screen), persistence_(traceColours()) {}

void FrameBuilder::draw(const Capture &c, const Settings &s, const Shown &v) {
    for (int t = 0; t < kTraceCount; ++t) {
        if (!v.on[t]) continue;
        if (c.roll)
            std::copy_n(v.codes[t] + 1, SDK_DISPLAY_LENGTH, display_[t]);
        else if (!v.window.zoomed)
            sdk::decimate(shownSettings(c), display_[t], {v.codes[t], c.records[0].size()});
        else
            decimateWindow(v.codes[t], v.window.first, v.window.count, display_[t]);
    }
    if (s.xy) {
        for (int k = 0; k < 2; ++k)
            for (uint32_t n = 0; n < SDK_ROLL_LENGTH; ++n)
                xy_[k][n] = c.roll
                                ? v.codes[k][n]
                                : v.codes[k][v.window.first + uint64_t(n) * (v.window.count - 1) /
                                                                  (SDK_ROLL_LENGTH - 1)];
        screen_.drawXY(xy_[0], xy_[1]);
    } else {
        const sdk::DrawOptions o;
        const TraceColor colours[kTraceCount] = {o.colors[0], o.colors[1], kMathColor};
        scopeapp::Screen::Trace traces[kTraceCount];
        size_t shown = 0;
        for (int t = 0; t < kTraceCount; ++t)
            if (v.on[t]) traces[shown++] = {display_[t], colours[t]};
        screen_.drawTraces({traces, shown});
    }
    pixels_ = screen_.pixels();
}

void FrameBuilder::measure(const Capture &c, const Settings &s, const Shown &v, bool live,
                           Frame &frame) {
    if (!s.measurements) return;
    for (int t = 0; t < kTraceCount; ++t) {
        TraceMeasurements &m = frame.measurements.trace[t];
        if (!v.on[t] || v.to <= v.from) continue;
        SduWaveformMeasures w{};
        w.Size = sizeof w;
        sduMeasureWaveform(v.codes[t] + v.from, v.to - v.from, c.interval, v.voltage[t],
                           v.position[t], &w);
        m.measured = true;
        m.flags = w.Flags;
        m.value = measureValues(w);
    }
    if (live)
        statistics_.add(frame.measurements);
    else
        statistics_.fill(frame.measurements);
}

void FrameBuilder::analyze(const Capture &c, const Settings &s, const Shown &v, Frame &frame) {
    const int t = s.spectrum.source;
    if (!s.spectrum.on || !v.on[t] || v.to <= v.from) return;
    volts_.resize(v.to - v.from);
    for (uint32_t i = v.from; i < v.to; ++i)
        volts_[i - v.from] = t == kMathTrace
                                 ? sduCodeToVolts(v.codes[t][i], v.voltage[t], v.position[t])
                                 : c.volts(t, v.codes[t][i]);
    auto spectrum = spectrum_.analyze(volts_.data(), volts_.size(), c.interval, s.spectrum.window,
                                      s.spectrum.logFrequency, kSpectrumColumns);
    if (spectrum) spectrum->source = t;
    frame.spectrum = std::move(spectrum);
}

std::shared_ptr<Frame> FrameBuilder::build(const std::shared_ptr<const Capture> &capture,
                                           const Settings &s, const FrameStatus &status) {
    const Capture &c = *capture;
    if (s.math.on)
        mathRecord(c, s.math, math_);
    else
        math_.clear();
    Shown v;
    v.zoomAllowed = zoomAllowed(c, status.held);
    v.window = c.roll ? ViewWindow{1, SDK_DISPLAY_LENGTH} : viewWindow(c, s.zoom, v.zoomAllowed);
    const SampleSpan measured = c.roll ? c.span : within(c.span, v.window.first, v.window.count);
    v.from = c.roll ? measured.first : v.window.first + measured.first;
    v.to = c.roll ? measured.end : v.window.first + measured.end;
    for (int k = 0; k < 2; ++k) {
        v.on[k] = c.settings.channel[k].enabled;
        v.voltage[k] = c.settings.channel[k].voltage;
        v.position[k] = c.settings.channel[k].position;
        v.codes[k] = c.records[k].data();
    }
    v.on[kMathTrace] = !math_.empty();
    v.voltage[kMathTrace] = s.math.voltage;
    v.position[kMathTrace] = s.math.position;
    v.codes[kMathTrace] = math_.data();

    draw(c, s, v);
    // Earlier traces persist behind the newest record, not behind an older one.
    if (s.persistence.mode == kPersistenceOff)
        persistence_.clear();
    else if (status.historyBack == 0)
        persistence_.composite(pixels_, status.now, status.live,
                               s.persistence.mode == kPersistenceInfinite, s.persistence.seconds);
    auto frame = std::make_shared<Frame>();
    frame->number = status.number;
    frame->capture = capture;
    measure(c, s, v, status.live, *frame);
    analyze(c, s, v, *frame);
    frame->readouts = readouts(c, s, v, status, *frame).dump();
    frame->message =
        encodeFrame(frame->readouts, pixels_.data(), screen_.size().width, screen_.size().height);
    return frame;
}

nlohmann::json FrameBuilder::viewJson(const Capture &c, const Settings &s, const Shown &v) const {
    const PanelRect &p = screen_.panel();
    const ViewWindow &w = v.window;
    nlohmann::json traces = nlohmann::json::object();
    for (int t = 0; t < kTraceCount; ++t)
        traces[kTraceNames[t]] = {{"on", v.on[t]},
                                  {"vdiv", sduVoltsPerDivision(v.voltage[t])},
                                  {"position", v.position[t]}};
    traces["math"]["unit"] = s.math.operation == kMathMultiply ? "V²" : "V";
    const Settings &cs = c.settings;
    nlohmann::json view = {
        {"size", {screen_.size().width, screen_.size().height}},
        {"plot",
         {{"left", p.LeftMargin},
          {"top", p.TopMargin},
          {"width", p.Width - p.RightMargin - p.LeftMargin},
          {"height", p.Height - p.BottomMargin - p.TopMargin}}},
        {"time", {{"left", c.entryTime(w.first)}, {"right", c.entryTime(w.first + w.count)}}},
        {"screen",
         {{"left", c.entryTime(c.windowFirst)},
          {"right", c.entryTime(c.windowFirst + c.windowCount)}}},
        {"samples", {{"left", c.entryTime(c.span.first)}, {"right", c.entryTime(c.span.end)}}},
        {"zoom",
         {{"allowed", v.zoomAllowed}, {"zoomed", w.zoomed}, {"factor", w.factor}, {"pan", w.pan}}},
        {"traces", traces},
        {"trigger", {{"source", cs.triggerSource}, {"level", cs.level}, {"slope", cs.slope}}},
        {"xy", s.xy},
        {"roll", c.roll}};
    if (w.zoomed) {
        nlohmann::json overview = nlohmann::json::object();
        uint16_t envelope[SDK_DISPLAY_LENGTH];
        for (int k = 0; k < 2; ++k)
            if (v.on[k]) {
                decimateWindow(v.codes[k], c.span.first, c.span.count(), envelope);
                overview[kTraceNames[k]] = envelope;
            }
        view["overview"] = overview;
    }
    return view;
}

namespace {

// A channel's readouts: its frequency (from the last step's read, at the
// instrument's own rate, when rolling), peak to peak and mean.
nlohmann::json channelReadouts(const Capture &c, int k, uint32_t from, uint32_t to) {
    const Channel &channel = c.settings.channel[k];
    const double vdiv = sduVoltsPerDivision(channel.voltage);
    if (!channel.enabled || to <= from)
        return {{"vdiv", vdiv},   {"frequency", nullptr}, {"aliased", false},
                {"vpp", nullptr}, {"mean", nullptr},      {"clipped", false}};
    SduMeasures m = measureRecord(c.records[k].data() + from, to - from, c.interval,
                                  channel.voltage, channel.position);
    bool aliased = false;
    if (c.roll) {
        // Above half the roll's rate the roll's trace is an alias of it.
        if (c.rollReadFrequency[k] > 0) m.Frequency = c.rollReadFrequency[k];
        aliased = m.Frequency > 0.5 / c.interval;
    }
    return {{"vdiv", vdiv},       {"frequency", m.Frequency},
            {"aliased", aliased}, {"vpp", m.PeakToPeak},
            {"mean", m.Mean},     {"clipped", m.ClippedLow || m.ClippedHigh}};
}

nlohmann::json spectrumJson(const SpectrumResult &r) {
    nlohmann::json columns = nlohmann::json::array();
    for (float v : r.columns)
        columns.push_back(std::round(double(v) * 100) / 100);
    return {{"source", kTraceNames[r.source]},
            {"points", r.points},
            {"binWidth", r.binWidth},
            {"start", r.startFrequency},
            {"stop", r.stopFrequency},
            {"log", r.logFrequency},
            {"dc", r.dcDbv},
            {"peak", {{"frequency", r.peakFrequency}, {"dbv", r.peakDbv}}},
            {"columns", columns}};
}

} // namespace

nlohmann::json FrameBuilder::readouts(const Capture &c, const Settings &s, const Shown &v,
                                      const FrameStatus &status, const Frame &frame) const {
    const Settings &cs = c.settings;
    const sdk::Sampling sampling = sdk::sampling(cs.channel[0].enabled, cs.channel[1].enabled,
                                                 static_cast<sdk::TriggerSource>(cs.triggerSource),
                                                 sdk::TimeBase::fromIndex(cs.timeBase));
    nlohmann::json channels = nlohmann::json::array();
    for (int k = 0; k < 2; ++k)
        channels.push_back(channelReadouts(c, k, v.from, v.to));
    nlohmann::json r = {{"frame", status.number},
                        {"readAt", c.readAtMicros},
                        {"fps", s.running ? status.fps : 0},
                        {"cpuPerFrame", status.cpuPerFrame},
                        {"timePerDiv", sampling.secondsPerDivision},
                        {"sampleRate", c.roll ? 1 / c.interval : sampling.samplesPerSecond},
                        {"channels", channels},
                        {"autosets", status.autosets},
                        {"settings", settingsToJson(s)},
                        {"record",
                         {{"sequence", c.sequence},
                          {"readAt", c.readAtMicros},
                          {"averaged", {c.averaged[0], c.averaged[1]}},
                          {"history",
                           {{"back", status.historyBack},
                            {"kept", status.historyKept},
                            {"bytes", status.historyBytes}}}}},
                        {"view", viewJson(c, s, v)},
                        {"cursors", cursorReadouts(c, math_, s)}};
    r["triggered"] = c.roll ? nlohmann::json() : nlohmann::json(c.triggered);
    if (c.roll) r["rollFilled"] = c.span.count();
    if (v.on[kMathTrace] && v.to > v.from) {
        SduMeasures m{};
        sduMeasure(math_.data() + v.from, v.to - v.from, c.interval, s.math.voltage,
                   s.math.position, &m);
        r["math"] = {{"vdiv", sduVoltsPerDivision(s.math.voltage)},
                     {"frequency", number(m.Frequency > 0 ? m.Frequency : NAN)},
                     {"vpp", m.PeakToPeak},
                     {"mean", m.Mean},
                     {"clipped", m.ClippedLow || m.ClippedHigh}};
    }
    if (s.measurements) r["measurements"] = measurementsToJson(frame.measurements);
    if (frame.spectrum) r["spectrum"] = spectrumJson(*frame.spectrum);
    return r;
}

} // namespace viewer
