// The handlers the command table names, one family per file:
// commands_status.cpp (common commands and :SYSTem), commands_control.cpp
// (run control, channels, time base, trigger, acquisition),
// commands_measure.cpp, commands_waveform.cpp (waveform and screen).
#pragma once

#include "command_table.h"

namespace scpi::commands {

// Tags of the rows that share a handler.
enum RunTag { kRun, kStop, kSingle };
enum ScaleTag { kPerDivision, kFullScreen };
enum MeasureTag {
    kFrequency,
    kPeriod,
    kPeakToPeak,
    kAmplitude,
    kMaximum,
    kMinimum,
    kAverage,
    kRms,
    kDutyCycle,
    kPositiveWidth,
    kNegativeWidth,
    kRiseTime,
    kFallTime,
    kOvershoot
};
enum PreambleTag { kXIncrement, kXOrigin, kXReference, kYIncrement, kYOrigin, kYReference };

void clearStatus(Call &call);
void eventEnable(Call &call);
void eventStatus(Call &call);
void identify(Call &call);
void operationComplete(Call &call);
void reset(Call &call);
void serviceEnable(Call &call);
void statusByte(Call &call);
void selfTest(Call &call);
void wait(Call &call);
void errorNext(Call &call);
void errorCount(Call &call);
void version(Call &call);

void runControl(Call &call);
void runState(Call &call);
void autoscale(Call &call);
void digitize(Call &call);
void channelDisplay(Call &call);
void channelScale(Call &call);
void channelPosition(Call &call);
void channelCoupling(Call &call);
void timebaseScale(Call &call);
void triggerMode(Call &call);
void triggerSource(Call &call);
void triggerSlope(Call &call);
void triggerLevel(Call &call);
void triggerPosition(Call &call);
void triggerSweep(Call &call);
void triggerStatus(Call &call);
void acquirePoints(Call &call);
void acquireInterpolation(Call &call);
void acquireMode(Call &call);
void sampleRate(Call &call);

void measureSource(Call &call);
void measure(Call &call);

void waveformSource(Call &call);
void waveformFormat(Call &call);
void waveformPointsMode(Call &call);
void waveformPoints(Call &call);
void waveformByteOrder(Call &call);
void waveformPreamble(Call &call);
void waveformPreambleField(Call &call);
void waveformData(Call &call);
void displayData(Call &call);

} // namespace scpi::commands
