// Single sweep in C++: the trigger is armed once; wait, with a timeout, for
// the one record it captures, then measure what the screen shows of each
// channel.
//
//   single_cpp [TIMEOUT_SECONDS]      default 5
#include "example_scope.hpp"

int main(int argc, char **argv) {
    return example::run("single", [&] {
        const auto timeout = example::timeoutArgument(argc, argv, 1, 5.0);
        sdkveskdll::Instrument scope(0);
        sdkveskdll::Settings s; // 1 V/div, 1 ms/div, the trigger on channel 1 at 0 V rising
        s.trigger.sweep = sdkveskdll::Sweep::Single; // no re-arming after the record
        scope.apply(s);

        sdkveskdll::RawRecords raw;
        scope.capture(raw, timeout).check();
        std::printf("single sweep: one record, triggered on channel 1 at 0 V rising\n");
        sdkveskdll::Frame frame;
        frame.process(scope.records(), s.interpolation, false, raw);
        example::printScreen(frame);
    });
}
