// Autoset and apply in C++: Instrument::autosetAndApply() runs sdAutoset()
// and applies its result by the kit's rule (the trigger channel's time-base
// setting + 1, at most 19), with the ranges and positions autoset chose.
//
//   autoset_cpp [TRIGGER_CHANNEL [TIMEOUT_SECONDS]]      default 1, 5 s
#include "example_scope.hpp"

int main(int argc, char **argv) {
    return example::run("autoset", [&] {
        const double channel = example::argument(argc, argv, 1, "", 1);
        if (channel != 1 && channel != 2) throw example::UsageError("trigger channel 1 or 2");
        const auto timeout = example::timeoutArgument(argc, argv, 2, 5.0);
        sdkveskdll::Instrument scope(0);
        sdkveskdll::Settings s;
        s.trigger.source = channel == 2 ? sdkveskdll::TriggerSource::Channel2
                                        : sdkveskdll::TriggerSource::Channel1;
        const sdkveskdll::AutosetResult result = scope.autosetAndApply(s);
        const sdkveskdll::Settings &applied = scope.settings();
        std::printf("autoset: channel 1 %g V/div%s, channel 2 %g V/div%s, settings %u/%u, "
                    "applied time base %u\n",
                    applied.channels[0].range.volts(), result.hasSignal(0) ? "" : " (no signal)",
                    applied.channels[1].range.volts(), result.hasSignal(1) ? "" : " (no signal)",
                    unsigned(result.choice.Ch1TimeBase), unsigned(result.choice.Ch2TimeBase),
                    unsigned(applied.timeBase.index()));

        sdkveskdll::RawRecords raw;
        scope.capture(raw, timeout).check();
        sdkveskdll::Frame frame;
        frame.process(scope.records(), applied.interpolation, false, raw);
        example::printScreen(frame);
    });
}
