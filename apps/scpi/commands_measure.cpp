// :MEASure: the instrument's measures of a channel, 9.9E37 where there is none.
#include "commands.h"
#include "handler_support.h"

namespace scpi::commands {
namespace {

double pick(const Measures &m, int tag) {
    switch (tag) {
    case kFrequency:
        return m.frequency;
    case kPeriod:
        return m.period;
    case kPeakToPeak:
        return m.peakToPeak;
    case kAmplitude:
        return m.amplitude;
    case kMaximum:
        return m.maximum;
    case kMinimum:
        return m.minimum;
    case kAverage:
        return m.average;
    case kRms:
        return m.rms;
    case kDutyCycle:
        return m.dutyCycle;
    case kPositiveWidth:
        return m.positiveWidth;
    case kNegativeWidth:
        return m.negativeWidth;
    case kRiseTime:
        return m.riseTime;
    case kFallTime:
        return m.fallTime;
    case kOvershoot:
        return m.overshoot;
    }
    return NAN;
}

} // namespace

void measureSource(Call &call) {
    int &source = call.session.transfer().measureSource;
    if (call.query) return answerChoice(call, source);
    source = call.values[0].choice;
}

void measure(Call &call) {
    const int channel =
        call.values.empty() ? call.session.transfer().measureSource : call.values[0].choice;
    answerReal(call, pick(call.session.instrument().measure(channel), call.entry.tag));
}

} // namespace scpi::commands
