// Normal sweep in C++: every record waits for a trigger; none comes without
// one. Takes three records, each within a timeout; Capture tells a timeout
// (no trigger: the level is never crossed) from an instrument that has gone,
// and check() throws for either.
//
//   normal_cpp [TIMEOUT_SECONDS [LEVEL_VOLTS]]     default 2 s, 0 V
#include "example_scope.hpp"

int main(int argc, char **argv) {
    return example::run("normal", [&] {
        const auto timeout = example::timeoutArgument(argc, argv, 1, 2.0);
        sdkveskdll::Instrument scope(0);
        sdkveskdll::Settings s;
        s.trigger.sweep = sdkveskdll::Sweep::Normal; // never forced
        s.trigger.level = example::argument(argc, argv, 2, "V", 0.0);
        scope.apply(s);

        sdkveskdll::RawRecords raw;
        for (int n = 1; n <= 3; ++n) {
            scope.capture(raw, timeout).check();
            std::printf("record %d: triggered at %g V\n", n, s.trigger.level);
        }
        sdkveskdll::Frame frame;
        frame.process(scope.records(), s.interpolation, false, raw);
        example::printScreen(frame);
    });
}
