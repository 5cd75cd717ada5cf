#include "display_settings.h"

#include "SDKVESKDLL_units.h"

namespace viewer {
namespace {

using namespace fields;

constexpr Names<kTraceCount> kTraces{{kTraceNames[0], kTraceNames[1], kTraceNames[2]}};
constexpr Names<3> kOperations{{"add", "subtract", "multiply"}};
constexpr Names<3> kWindows{{"rectangular", "hann", "flattop"}};
constexpr Names<2> kFrequencyAxes{{"linear", "log"}};
constexpr Names<3> kPersistenceModes{{"off", "timed", "infinite"}};

// Cursors a little beyond the longest record (32768 entries at 0.4 s/div).
constexpr Range kCursorSeconds{-100, 100, "s"};
constexpr Range kCursorVolts{-1000, 1000, "V"};
constexpr Range kPersistenceSeconds{0.05, 10, "s"};
constexpr Range kZoomFactor{1, 1000, "times"};
constexpr Range kPan{-100, 100, "div"};

void takeCursorPair(const json &v, const std::string &path, CursorPair &pair, const Range &r) {
    forEachField(v, path,
                 {{"on", flag(pair.on)}, {"a", number(pair.a, r)}, {"b", number(pair.b, r)}});
}

void takeCursors(const json &v, const std::string &path, Cursors &c) {
    Handlers handlers = {{"time", [&](const json &x, const std::string &p) {
                              takeCursorPair(x, p, c.time, kCursorSeconds);
                          }}};
    for (int t = 0; t < kTraceCount; ++t)
        handlers[kTraceNames[t]] = [&c, t](const json &x, const std::string &p) {
            takeCursorPair(x, p, c.volts[t], kCursorVolts);
        };
    forEachField(v, path, handlers);
}

void takeMath(const json &v, const std::string &path, MathTrace &m) {
    forEachField(
        v, path,
        {{"on", flag(m.on)},
         {"operation", choice(m.operation, kOperations)},
         {"vdiv", [&](const json &x, const std::string &p) { m.voltage = takeVoltage(x, p); }},
         {"position",
          [&](const json &x, const std::string &p) { m.position = takePosition(x, p); }}});
}

void takeSpectrum(const json &v, const std::string &path, SpectrumSettings &s) {
    forEachField(v, path,
                 {{"on", flag(s.on)},
                  {"source", choice(s.source, kTraces)},
                  {"window", choice(s.window, kWindows)},
                  {"frequency",
                   [&](const json &x, const std::string &p) {
                       s.logFrequency = takeName(x, p, kFrequencyAxes) == 1;
                   }},
                  {"only", flag(s.only)}});
}

json pairToJson(const CursorPair &p) { return {{"on", p.on}, {"a", p.a}, {"b", p.b}}; }

} // namespace

// The handlers hold `s` itself, not this call's name for it.
void addDisplayHandlers(Handlers &handlers, Settings &s) {
    Settings *at = &s;
    handlers["cursors"] = [at](const json &x, const std::string &p) {
        takeCursors(x, p, at->cursors);
    };
    handlers["math"] = [at](const json &x, const std::string &p) { takeMath(x, p, at->math); };
    handlers["spectrum"] = [at](const json &x, const std::string &p) {
        takeSpectrum(x, p, at->spectrum);
    };
    handlers["persistence"] = [at](const json &x, const std::string &p) {
        forEachField(x, p,
                     {{"mode", choice(at->persistence.mode, kPersistenceModes)},
                      {"seconds", number(at->persistence.seconds, kPersistenceSeconds)}});
    };
    handlers["zoom"] = [at](const json &x, const std::string &p) {
        forEachField(x, p,
                     {{"factor", number(at->zoom.factor, kZoomFactor)},
                      {"pan", number(at->zoom.pan, kPan)}});
    };
    handlers["average"] = [at](const json &x, const std::string &p) {
        at->average = takeInteger(x, p, 1, kMostAveraged);
    };
    handlers["measurements"] = flag(s.measurements);
}

json displayToJson(const Settings &s) {
    json cursors = {{"time", pairToJson(s.cursors.time)}};
    for (int t = 0; t < kTraceCount; ++t)
        cursors[kTraceNames[t]] = pairToJson(s.cursors.volts[t]);
    const MathTrace &m = s.math;
    const SpectrumSettings &f = s.spectrum;
    return {{"cursors", cursors},
            {"math",
             {{"on", m.on},
              {"operation", kOperations.names[m.operation]},
              {"vdiv", sduVoltsPerDivision(m.voltage)},
              {"position", positionDivisions(m.position)}}},
            {"spectrum",
             {{"on", f.on},
              {"source", kTraces.names[f.source]},
              {"window", kWindows.names[f.window]},
              {"frequency", kFrequencyAxes.names[f.logFrequency ? 1 : 0]},
              {"only", f.only}}},
            {"persistence",
             {{"mode", kPersistenceModes.names[s.persistence.mode]},
              {"seconds", s.persistence.seconds}}},
            {"zoom", {{"factor", s.zoom.factor}, {"pan", s.zoom.pan}}},
            {"average", s.average},
            {"measurements", s.measurements}};
}

} // namespace viewer
