// Run control, channels, time base, trigger and acquisition.
#include "commands.h"
#include "handler_support.h"
#include "record_geometry.h"

#include "SDKVESKDLL_units.h"

namespace scpi::commands {
namespace {

constexpr uint16_t kVoltageCodes = 9;
constexpr uint16_t kTimeBases = 25;
constexpr double kMiddleCode = 128;

double scaleFactor(const Call &call, double fullScreenDivisions) {
    return call.entry.tag == kFullScreen ? fullScreenDivisions : 1;
}

// The table's words for interpolation, in order, as the settings hold them.
constexpr Interpolation kInterpolations[] = {Interpolation::Step, Interpolation::Linear,
                                             Interpolation::Sinc};

int interpolationWord(Interpolation i) {
    for (int w = 0; w < 3; ++w)
        if (kInterpolations[w] == i) return w;
    return 2;
}

enum ModeWord { kNormalMode, kAlternateMode, kRollMode, kXyMode };

ChannelSettings &channelIn(ScopeSettings &s, const Call &call) {
    return s.channel[channelOf(call)];
}

} // namespace

void runControl(Call &call) {
    constexpr RunState kStates[] = {RunState::Running, RunState::Stopped, RunState::Single};
    call.session.instrument().setRunState(kStates[call.entry.tag]);
}

void runState(Call &call) {
    constexpr const char *kWords = "RUN|STOP|SINGle";
    answerWord(call, kWords, static_cast<int>(call.session.instrument().runState()));
}

void autoscale(Call &call) {
    std::string why;
    if (!call.session.instrument().autoset(why)) throw Error{-200, why};
}

void digitize(Call &call) {
    const auto timeout = call.session.engine().options().digitizeTimeout;
    switch (call.session.instrument().digitize(timeout)) {
    case CaptureResult::Captured:
    case CaptureResult::Forced:
        return;
    case CaptureResult::Timeout:
        throw Error{-200, "no capture within " + std::to_string(timeout.count()) + " ms"};
    case CaptureResult::NoInstrument:
        throw Error{-241, {}};
    }
}

void channelDisplay(Call &call) {
    if (call.query) {
        const ScopeSettings s = call.session.instrument().settings();
        return answerInteger(call, s.channel[channelOf(call)].display ? 1 : 0);
    }
    const bool on = call.values[0].flag;
    changeSettings(call, [&](ScopeSettings &s) { channelIn(s, call).display = on; });
}

void channelScale(Call &call) {
    const double divisions = scaleFactor(call, SDU_VERTICAL_DIVISIONS);
    if (call.query) {
        const ScopeSettings s = call.session.instrument().settings();
        return answerReal(call,
                          sduVoltsPerDivision(s.channel[channelOf(call)].voltageCode) * divisions);
    }
    const uint16_t code = nearestIndex(call.values[0].number / divisions, kVoltageCodes,
                                       [](uint16_t c) { return sduVoltsPerDivision(c); });
    changeSettings(call, [&](ScopeSettings &s) { channelIn(s, call).voltageCode = code; });
}

void channelPosition(Call &call) {
    if (call.query) {
        const ScopeSettings s = call.session.instrument().settings();
        const double position = s.channel[channelOf(call)].position;
        return answerReal(call, (kMiddleCode - position) / SDU_CODES_PER_DIVISION);
    }
    const auto code = static_cast<uint16_t>(
        kMiddleCode - std::round(call.values[0].number * SDU_CODES_PER_DIVISION));
    changeSettings(call, [&](ScopeSettings &s) { channelIn(s, call).position = code; });
}

void channelCoupling(Call &call) {
    if (call.query) {
        const ScopeSettings s = call.session.instrument().settings();
        return answerChoice(call, static_cast<int>(s.channel[channelOf(call)].coupling));
    }
    const auto coupling = static_cast<Coupling>(call.values[0].choice);
    changeSettings(call, [&](ScopeSettings &s) { channelIn(s, call).coupling = coupling; });
}

void timebaseScale(Call &call) {
    const double divisions = scaleFactor(call, SDU_HORIZONTAL_DIVISIONS);
    if (call.query) {
        const ScopeSettings s = call.session.instrument().settings();
        return answerReal(call, sduSecondsPerDivision(s.timeBase) * divisions);
    }
    const uint16_t timeBase = nearestIndex(call.values[0].number / divisions, kTimeBases,
                                           [](uint16_t t) { return sduSecondsPerDivision(t); });
    changeSettings(call, [&](ScopeSettings &s) { s.timeBase = timeBase; });
}

void triggerMode(Call &call) {
    if (call.query) answerChoice(call, 0);
}

void triggerSource(Call &call) {
    if (call.query)
        return answerChoice(call,
                            static_cast<int>(call.session.instrument().settings().triggerSource));
    const auto source = static_cast<TriggerSource>(call.values[0].choice);
    changeSettings(call, [&](ScopeSettings &s) { s.triggerSource = source; });
}

void triggerSlope(Call &call) {
    if (call.query)
        return answerChoice(call, static_cast<int>(call.session.instrument().settings().slope));
    const auto slope = static_cast<Slope>(call.values[0].choice);
    changeSettings(call, [&](ScopeSettings &s) { s.slope = slope; });
}

void triggerLevel(Call &call) {
    if (call.query) return answerReal(call, call.session.instrument().settings().triggerLevel);
    const double level = call.values[0].number;
    changeSettings(call, [&](ScopeSettings &s) { s.triggerLevel = level; });
}

void triggerPosition(Call &call) {
    if (call.query)
        return answerInteger(call, call.session.instrument().settings().triggerPosition);
    const auto percent = static_cast<uint16_t>(call.values[0].number);
    changeSettings(call, [&](ScopeSettings &s) { s.triggerPosition = percent; });
}

void triggerSweep(Call &call) {
    if (call.query)
        return answerChoice(call, static_cast<int>(call.session.instrument().settings().sweep));
    const auto sweep = static_cast<Sweep>(call.values[0].choice);
    changeSettings(call, [&](ScopeSettings &s) { s.sweep = sweep; });
}

void triggerStatus(Call &call) {
    constexpr const char *kWords = "TRIGgered|FORCed|WAIT|STOP";
    answerWord(call, kWords, static_cast<int>(call.session.instrument().triggerStatus()));
}

void acquirePoints(Call &call) {
    if (call.query) {
        const ScopeSettings s = call.session.instrument().settings();
        return answerInteger(call, s.recordLength == 10 ? SDK_RECORD_10K : SDK_RECORD_32K);
    }
    const uint16_t length = call.values[0].number == SDK_RECORD_10K ? 10 : 32;
    changeSettings(call, [&](ScopeSettings &s) { s.recordLength = length; });
}

void acquireInterpolation(Call &call) {
    if (call.query)
        return answerChoice(call,
                            interpolationWord(call.session.instrument().settings().interpolation));
    const Interpolation interpolation = kInterpolations[call.values[0].choice];
    changeSettings(call, [&](ScopeSettings &s) { s.interpolation = interpolation; });
}

void acquireMode(Call &call) {
    if (call.query) {
        const ScopeSettings s = call.session.instrument().settings();
        const ModeWord mode = s.roll        ? kRollMode
                              : s.xy        ? kXyMode
                              : s.alternate ? kAlternateMode
                                            : kNormalMode;
        return answerChoice(call, mode);
    }
    const int mode = call.values[0].choice;
    changeSettings(call, [&](ScopeSettings &s) {
        s.alternate = mode == kAlternateMode;
        s.roll = mode == kRollMode;
        s.xy = mode == kXyMode;
    });
}

void sampleRate(Call &call) {
    const AcquisitionSettings acq = acquisitionOf(call.session.instrument().settings());
    answerReal(call, 1 / sduSampleInterval(&acq, SDU_RAW_RECORD));
}

} // namespace scpi::commands
