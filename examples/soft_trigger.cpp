// Software trigger on a 32K record in C++: the frame finds a level crossing
// in channel 1's record and cuts the 10240 entries around it; channel 2 is
// cut at the same index. The cut entries keep the 32K record's spacing: 2000
// a division at time base 14, twice as close as the rate sampling() reports
// (which is the 10K record's).
//
//   soft_trigger_cpp [TIMEOUT_SECONDS [LEVEL_VOLTS]]      default 5 s, 0 V
#include "example_scope.hpp"

int main(int argc, char **argv) {
    return example::run("soft_trigger", [&] {
        const auto timeout = example::timeoutArgument(argc, argv, 1, 5.0);
        sdkveskdll::Instrument scope(0);
        sdkveskdll::Settings s;
        s.timeBase = sdkveskdll::TimeBase::fromIndex(14); // 200 us/div
        s.recordLength = sdkveskdll::RecordLength::Record32K;
        s.trigger.position = 20;
        s.trigger.level = example::argument(argc, argv, 2, "V", 0.0);
        scope.apply(s);
        sdkveskdll::RawRecords raw;
        scope.capture(raw, timeout).check();

        sdkveskdll::Frame frame; // the crossing at 20 % of the cut, rising
        frame.process(scope.records(), s.interpolation, true, raw);
        const sdkveskdll::RecordView cut = frame.record(0);
        std::printf("crossing at entry %u of the 32K record; entries %g s apart, the %u cut "
                    "span %g s\n",
                    unsigned(frame.softTriggerIndex()), cut.interval(), unsigned(cut.size()),
                    double(cut.size()) * cut.interval());
        example::printScreen(frame);
    });
}
