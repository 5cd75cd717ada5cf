#include "command_table.h"

#include "commands.h"

#include <iterator>

namespace scpi {
namespace {

using namespace commands;

constexpr ParameterRule none() { return {}; }
constexpr ParameterRule real(double min, double max, Unit unit) {
    return {ParamKind::Real, false, nullptr, min, max, unit};
}
constexpr ParameterRule integer(double min, double max, Unit unit = Unit::None) {
    return {ParamKind::Integer, false, nullptr, min, max, unit};
}
constexpr ParameterRule oneOf(const char *values, double min, double max) {
    return {ParamKind::Integer, false, values, min, max, Unit::None};
}
constexpr ParameterRule boolean() { return {ParamKind::Boolean, false, nullptr, 0, 1, Unit::None}; }
constexpr ParameterRule choice(const char *words) {
    return {ParamKind::Choice, false, words, 0, 0, Unit::None};
}
constexpr ParameterRule optionalChoice(const char *words) {
    return {ParamKind::Choice, true, words, 0, 0, Unit::None};
}

constexpr const char *kChannelWords = "CHANnel1|CHANnel2";
constexpr const char *kSourceWords = "CHANnel1|CHANnel2|EXTernal";

// The lowest position puts 0 V one code above the bottom of the screen, the
// highest just above its top (position codes 255 and 0).
constexpr double kLowestPosition = -127.0 / 32;
constexpr double kHighestPosition = 128.0 / 32;

constexpr CommandEntry kCommands[] = {
    // IEEE 488.2 common commands.
    {"*CLS", kCommand, none(), none(), clearStatus, 0,
     "Clears the event status register and the error queue."},
    {"*ESE", kBoth, integer(0, 255), none(), eventEnable, 0, "Event status enable mask, 0..255."},
    {"*ESR", kQuery, none(), none(), eventStatus, 0, "Reads and clears the event status register."},
    {"*IDN", kQuery, none(), none(), identify, 0,
     "Maker (the SDK), model, serial (from the device index), firmware (the SDK's version)."},
    {"*OPC", kBoth, none(), none(), operationComplete, 0,
     "Sets the operation-complete bit; the query answers 1. Commands run in order, each "
     "complete before the next starts."},
    {"*RST", kCommand, none(), none(), reset, 0,
     "The instrument's default settings, running; this connection's waveform and measure "
     "settings to theirs."},
    {"*SRE", kBoth, integer(0, 255), none(), serviceEnable, 0,
     "Service request enable mask, 0..255 (bit 6 ignored)."},
    {"*STB", kQuery, none(), none(), statusByte, 0,
     "Status byte: bit 2 error queue not empty, 4 message available, 5 event summary, 6 "
     "master summary."},
    {"*TST", kQuery, none(), none(), selfTest, 0, "0 when the instrument answers, 1 otherwise."},
    {"*WAI", kCommand, none(), none(), wait, 0, "Waits for pending operations (there are none)."},

    // Run control.
    {":RUN", kCommand, none(), none(), runControl, kRun, "Starts acquiring."},
    {":STOP", kCommand, none(), none(), runControl, kStop, "Stops; the record on screen is held."},
    {":SINGle", kCommand, none(), none(), runControl, kSingle, "One capture, then stops."},
    {":RSTate", kQuery, none(), none(), runState, 0, "RUN, STOP or SING."},
    {":AUToscale", kCommand, none(), none(), autoscale, 0,
     "Autoset: chooses V/div and time base for the signals present."},
    {":DIGitize", kCommand, optionalChoice(kChannelWords), none(), digitize, 0,
     "One capture with the settings in force, then held (both channels whichever is named)."},

    // Channels.
    {":CHANnel#:DISPlay", kBoth, boolean(), none(), channelDisplay, 0, "Channel on or off."},
    {":CHANnel#:SCALe", kBoth, real(0.01, 5, Unit::Volt), none(), channelScale, kPerDivision,
     "Volts per division, to the nearest range (10 mV .. 5 V in 1, 2, 5 steps)."},
    {":CHANnel#:RANGe", kBoth, real(0.08, 40, Unit::Volt), none(), channelScale, kFullScreen,
     "Volts across the 8 divisions, to the nearest range."},
    {":CHANnel#:POSition", kBoth, real(kLowestPosition, kHighestPosition, Unit::Division), none(),
     channelPosition, 0, "0 V in divisions above the middle of the screen (steps of 1/32)."},
    {":CHANnel#:COUPling", kBoth, choice("AC|DC|GND"), none(), channelCoupling, 0,
     "Input coupling."},

    // Time base.
    {":TIMebase:SCALe", kBoth, real(4e-9, 0.4, Unit::Second), none(), timebaseScale, kPerDivision,
     "Seconds per division, to the nearest time base (4 ns .. 400 ms)."},
    {":TIMebase:RANGe", kBoth, real(4e-8, 4, Unit::Second), none(), timebaseScale, kFullScreen,
     "Seconds across the 10 divisions, to the nearest time base."},

    // Trigger.
    {":TRIGger:MODE", kBoth, choice("EDGE"), none(), triggerMode, 0, "Edge triggering only."},
    {":TRIGger:SOURce", kBoth, choice(kSourceWords), none(), triggerSource, 0, "Trigger source."},
    {":TRIGger:SLOPe", kBoth, choice("POSitive|NEGative"), none(), triggerSlope, 0,
     "Rising or falling edge."},
    {":TRIGger:LEVel", kBoth, real(-40, 40, Unit::Volt), none(), triggerLevel, 0,
     "Level in volts from the source channel's 0 V."},
    {":TRIGger:POSition", kBoth, integer(0, 100, Unit::Percent), none(), triggerPosition, 0,
     "Part of the record before the trigger, percent."},
    {":TRIGger:SWEep", kBoth, choice("AUTO|NORMal|SINGle"), none(), triggerSweep, 0,
     "Auto forces a trigger when none comes; normal waits; single arms once."},
    {":TRIGger:STATus", kQuery, none(), none(), triggerStatus, 0,
     "TRIG (the last record was triggered), FORC (forced), WAIT, STOP."},

    // Acquisition.
    {":ACQuire:POINts", kBoth, oneOf("10240|32768", 10240, 32768), none(), acquirePoints, 0,
     "Record length."},
    {":ACQuire:INTerpolation", kBoth, choice("STEP|LINear|SINC"), none(), acquireInterpolation, 0,
     "How the fast time bases' records are expanded."},
    {":ACQuire:MODE", kBoth, choice("NORMal|ALTernate|ROLL|XY"), none(), acquireMode, 0,
     "Normal, alternate trigger, roll or XY; the query names the first set of ROLL, XY, ALT."},
    {":ACQuire:SRATe", kQuery, none(), none(), sampleRate, 0,
     "Samples per second of the raw record at the settings in force."},

    // Measures of the held record's screen window; 9.9E37 when there is none.
    {":MEASure:SOURce", kBoth, choice(kChannelWords), none(), measureSource, 0,
     "The channel a measure query without a source measures (this connection's)."},
    {":MEASure:FREQuency", kQuery, none(), optionalChoice(kChannelWords), measure, kFrequency,
     "Hz."},
    {":MEASure:PERiod", kQuery, none(), optionalChoice(kChannelWords), measure, kPeriod, "s."},
    {":MEASure:VPP", kQuery, none(), optionalChoice(kChannelWords), measure, kPeakToPeak,
     "Peak to peak, V."},
    {":MEASure:VAMPlitude", kQuery, none(), optionalChoice(kChannelWords), measure, kAmplitude,
     "Top minus base, V."},
    {":MEASure:VMAX", kQuery, none(), optionalChoice(kChannelWords), measure, kMaximum, "V."},
    {":MEASure:VMIN", kQuery, none(), optionalChoice(kChannelWords), measure, kMinimum, "V."},
    {":MEASure:VAVerage", kQuery, none(), optionalChoice(kChannelWords), measure, kAverage,
     "Mean, V."},
    {":MEASure:VRMS", kQuery, none(), optionalChoice(kChannelWords), measure, kRms, "RMS, V."},
    {":MEASure:DUTYcycle", kQuery, none(), optionalChoice(kChannelWords), measure, kDutyCycle,
     "Percent."},
    {":MEASure:PWIDth", kQuery, none(), optionalChoice(kChannelWords), measure, kPositiveWidth,
     "Positive pulse width, s."},
    {":MEASure:NWIDth", kQuery, none(), optionalChoice(kChannelWords), measure, kNegativeWidth,
     "Negative pulse width, s."},
    {":MEASure:RISetime", kQuery, none(), optionalChoice(kChannelWords), measure, kRiseTime,
     "10 % to 90 %, s."},
    {":MEASure:FALLtime", kQuery, none(), optionalChoice(kChannelWords), measure, kFallTime,
     "90 % to 10 %, s."},
    {":MEASure:OVERshoot", kQuery, none(), optionalChoice(kChannelWords), measure, kOvershoot,
     "Percent of the amplitude."},

    // Waveform transfer (this connection's settings).
    {":WAVeform:SOURce", kBoth, choice(kChannelWords), none(), waveformSource, 0,
     "The channel :WAVeform:DATA? sends."},
    {":WAVeform:FORMat", kBoth, choice("BYTE|WORD|ASCii"), none(), waveformFormat, 0,
     "BYTE: codes 0..255; WORD: 16-bit codes; ASCii: volts, comma-separated."},
    {":WAVeform:BYTeorder", kBoth, choice("LSBFirst|MSBFirst"), none(), waveformByteOrder, 0,
     "Byte order of WORD data."},
    {":WAVeform:POINts:MODE", kBoth, choice("NORMal|RAW"), none(), waveformPointsMode, 0,
     "NORMal: the expanded record the screen shows; RAW: the record as read."},
    {":WAVeform:POINts", kQuery, none(), none(), waveformPoints, 0,
     "Entries :WAVeform:DATA? sends."},
    {":WAVeform:PREamble", kQuery, none(), none(), waveformPreamble, 0,
     "format, type, points, count, x increment, x origin, x reference, y increment, y origin, "
     "y reference."},
    {":WAVeform:XINCrement", kQuery, none(), none(), waveformPreambleField, kXIncrement,
     "Seconds between entries."},
    {":WAVeform:XORigin", kQuery, none(), none(), waveformPreambleField, kXOrigin,
     "Seconds at the reference entry (0: the trigger)."},
    {":WAVeform:XREFerence", kQuery, none(), none(), waveformPreambleField, kXReference,
     "The trigger's entry."},
    {":WAVeform:YINCrement", kQuery, none(), none(), waveformPreambleField, kYIncrement,
     "Volts per code."},
    {":WAVeform:YORigin", kQuery, none(), none(), waveformPreambleField, kYOrigin,
     "Volts at the reference code (0)."},
    {":WAVeform:YREFerence", kQuery, none(), none(), waveformPreambleField, kYReference,
     "The code of 0 V."},
    {":WAVeform:DATA", kQuery, none(), none(), waveformData, 0,
     "The record as a definite-length block."},

    // Screen.
    {":DISPlay:DATA", kQuery, none(), optionalChoice("PNG"), displayData, 0,
     "The screen as the page shows it, a PNG file in a definite-length block."},

    // System.
    {":SYSTem:ERRor[:NEXT]", kQuery, none(), none(), errorNext, 0,
     "The oldest error: <number>,\"<text>\"; 0,\"No error\" when none."},
    {":SYSTem:ERRor:COUNt", kQuery, none(), none(), errorCount, 0, "Errors in the queue."},
    {":SYSTem:VERSion", kQuery, none(), none(), version, 0, "The SCPI version, 1999.0."},
};

} // namespace

const CommandEntry *commandsBegin() { return std::begin(kCommands); }
const CommandEntry *commandsEnd() { return std::end(kCommands); }

} // namespace scpi
