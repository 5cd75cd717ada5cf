// Roll mode in C++: a Roll session calls sdGetScrollData() on the steady
// clock as often as the program likes; each step, one every fiftieth of a
// division, appends one sample per channel at index 500 of a 501-entry roll
// record. After 501 steps the roll records hold ten divisions.
//
//   roll_cpp [TIMEOUT_SECONDS]      default 10
#include "example_scope.hpp"

int main(int argc, char **argv) {
    return example::run("roll", [&] {
        const double timeout = example::seconds(example::timeoutArgument(argc, argv, 1, 10.0));
        sdkveskdll::Instrument scope(0);
        sdkveskdll::Settings s;
        s.timeBase = sdkveskdll::TimeBase::fromIndex(19); // 10 ms/div: the screen spans 100 ms
        scope.apply(s);

        sdkveskdll::Roll roll(scope); // its clock starts at the first step()
        unsigned steps = 0;
        while (steps < SDK_ROLL_LENGTH) {
            if (roll.step()) ++steps;
            if (roll.now() > timeout) {
                if (!scope.present())
                    throw sdkveskdll::Error(sdkveskdll::Error::Code::InstrumentGone,
                                            "sdGetScrollData", "the instrument is gone");
                throw sdkveskdll::Error(sdkveskdll::Error::Code::Timeout, "sdGetScrollData",
                                        std::to_string(steps) + " steps within the timeout");
            }
        }
        std::printf("roll: %u steps, %g s apart, the record spans %g s\n", steps, roll.pace(),
                    roll.pace() * (SDK_ROLL_LENGTH - 1));
        example::printMeasures("channel 1", roll.view(0));
        example::printMeasures("channel 2", roll.view(1));
    });
}
