// The simulated instrument's signals as the programs' options describe them,
// applied through the simulator's controls (found at run time in the driver
// the SDK loaded: on another driver the programs run without them).
#pragma once

#include "SDKVESKDLL.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace scopeapp {

struct SignalOptions {
    std::string ch1 = "sine,1k,3Vpp";
    std::string ch2 = "square,2.5k,1.2Vpp,noise=10mV";
    bool signalsGiven = false;   // --ch1 or --ch2 on the command line
    std::optional<double> noise; // volts rms, both channels
    std::optional<uint64_t> seed;
    std::string items; // --sim, appended as they are
    bool instant = false;
    double clockFactor = 1;

    // Whether any option asks something of the simulator.
    bool anyGiven() const;
};

// The simulator's description of the options. The signals are left out when
// the environment describes them (`environmentDescribes`) and no option does.
// Values go in the shortest text that reads back as the same double.
std::string simulatorDescription(const SignalOptions &o, bool environmentDescribes);

// Applies DSOVESKUSB_SIM (which the simulator itself reads at first use and
// only warns about when it refuses it) and then the options' description.
// Returns the simulator's controls; nullopt on another driver, with a warning
// on stderr when an option asked for something. Throws Failure (a usage
// error) with the simulator's reason when it refuses either: the program
// would otherwise run on signals nobody asked for.
std::optional<sdkveskdll::Simulator> configureSimulator(const SignalOptions &o,
                                                        const std::string &program);

} // namespace scopeapp
