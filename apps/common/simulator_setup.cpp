#include "simulator_setup.h"

#include "failure.h"

#include <cstdio>
#include <cstdlib>

namespace scopeapp {

namespace quantity = sdkveskdll::quantity;

bool SignalOptions::anyGiven() const {
    return signalsGiven || noise || seed || instant || clockFactor != 1 || !items.empty();
}

std::string simulatorDescription(const SignalOptions &o, bool environmentDescribes) {
    std::string items;
    if (o.signalsGiven || !environmentDescribes) items = "ch1=" + o.ch1 + " ch2=" + o.ch2;
    if (o.noise) items += " noise=" + quantity::format(*o.noise);
    if (o.seed) items += " seed=" + std::to_string(*o.seed);
    if (o.instant) items += " instant";
    if (o.clockFactor != 1) items += " clock=" + quantity::format(o.clockFactor);
    items += o.items;
    return items;
}

std::optional<sdkveskdll::Simulator> configureSimulator(const SignalOptions &o,
                                                        const std::string &program) {
    std::optional<sdkveskdll::Simulator> simulator = sdkveskdll::Simulator::find();
    const char *environment = std::getenv("DSOVESKUSB_SIM");
    if (!simulator) {
        if (o.anyGiven())
            std::fprintf(stderr,
                         "%s: the driver is not the simulated instrument; its signal options "
                         "are ignored\n",
                         program.c_str());
        return simulator;
    }
    try {
        if (environment) simulator->configure(environment);
    } catch (const sdkveskdll::Error &e) {
        throw usageError("DSOVESKUSB_SIM: " + reasonOf(e));
    }
    try {
        simulator->configure(simulatorDescription(o, environment != nullptr));
    } catch (const sdkveskdll::Error &e) {
        throw usageError("simulator: " + reasonOf(e));
    }
    return simulator;
}

} // namespace scopeapp
