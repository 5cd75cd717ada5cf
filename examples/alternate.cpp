// Alternate trigger in C++: the library switches the trigger between the
// channels after every record, so each channel is shown from a record
// triggered on itself. Capture::result names the channel a record was
// triggered on (0 channel 1, 1 channel 2). The first record was started
// before any switch and is not used.
//
//   alternate_cpp [TIMEOUT_SECONDS]      default 5
#include "example_scope.hpp"

#include <algorithm>

int main(int argc, char **argv) {
    return example::run("alternate", [&] {
        const auto timeout = example::timeoutArgument(argc, argv, 1, 5.0);
        sdkveskdll::Instrument scope(0);
        sdkveskdll::Settings s;
        s.alternate = true;
        scope.apply(s);

        sdkveskdll::RawRecords raw, own; // own: each channel from its own trigger
        bool have[2] = {false, false};
        scope.capture(raw, timeout).check();
        for (int reads = 0; reads < 4 && !(have[0] && have[1]); ++reads) {
            const sdkveskdll::Capture c = scope.capture(raw, timeout);
            c.check();
            if (c.result > 1) continue;
            std::copy(raw[c.result].begin(), raw[c.result].end(), own[c.result].begin());
            have[c.result] = true;
            std::printf("a record triggered on channel %u%s\n", unsigned(c.result) + 1,
                        c.status == sdkveskdll::CaptureStatus::Forced ? " (forced)" : "");
        }
        if (!(have[0] && have[1]))
            throw sdkveskdll::Error(sdkveskdll::Error::Code::CallFailed, "sdGetData",
                                    "no record of each channel");
        // The records hold the source and channel mode the library switched
        // to last; the screen geometry depends on neither above time base 10.
        sdkveskdll::Frame frame;
        frame.process(scope.records(), s.interpolation, false, own);
        example::printScreen(frame);
    });
}
