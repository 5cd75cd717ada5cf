// XY mode in C++: channel 1 across against channel 2 up. Captures a record;
// the frame takes 501 evenly spaced points of what the screen shows of each
// channel and draws them on a surface in memory, then each axis's measures
// are printed.
//
//   xy_cpp [TIMEOUT_SECONDS]      default 5
#include "example_scope.hpp"

int main(int argc, char **argv) {
    return example::run("xy", [&] {
        const auto timeout = example::timeoutArgument(argc, argv, 1, 5.0);
        sdkveskdll::Instrument scope(0);
        sdkveskdll::Settings s;
        scope.apply(s);
        sdkveskdll::RawRecords raw;
        scope.capture(raw, timeout).check();
        sdkveskdll::Frame frame;
        frame.process(scope.records(), s.interpolation, false, raw);
        example::printScreen(frame);

        sdkveskdll::Surface surface(400, 320);
        sdkveskdll::DrawOptions options;
        options.xy = true;
        frame.draw(surface.context(), sdkveskdll::panelWithMargin(400, 320, 0), options);

        // The points lie (count - 1) / 500 screen entries apart.
        const double interval =
            frame.screen(0).interval() * (frame.windowCount() - 1) / (SDK_ROLL_LENGTH - 1);
        const sdkveskdll::Records &r = scope.records();
        example::printMeasures(
            "x (channel 1)",
            sdkveskdll::RecordView(frame.xy(0), interval, 0, r.voltage[0], r.offsets.Ch1Position));
        example::printMeasures(
            "y (channel 2)",
            sdkveskdll::RecordView(frame.xy(1), interval, 0, r.voltage[1], r.offsets.Ch2Position));
    });
}
