// The demo's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace demo {

enum class Sweep : uint16_t { Auto = 0, Normal = 1, Single = 2 };

struct Options {
    std::string ch1Signal = "sine,1k,3Vpp";
    std::string ch2Signal = "square,2.5k,1.2Vpp,noise=10mV";
    bool signalsGiven = false;        // --ch1 or --ch2 on the command line
    std::optional<std::string> noise; // volts rms, simulator grammar
    std::optional<uint64_t> seed;
    std::string simulatorItems; // --sim, appended as they are
    bool instant = false;
    double clockFactor = 1;

    uint32_t device = 0;
    std::optional<uint16_t> timeBase;
    std::optional<uint16_t> voltage[2];
    uint16_t triggerSource = 0; // 0 channel 1, 1 channel 2, 2 external
    uint16_t slope = 0;         // 0 rising, 1 falling
    double levelVolts = 0;      // relative to the trigger channel's 0 V
    uint16_t triggerPosition = 50;
    Sweep sweep = Sweep::Auto;
    uint16_t recordLength = 10; // 10 (10K) or 32 (32K)
    uint16_t interpolation = 1; // 0 step, 2 linear, 1 sin(x)/x
    bool softTrigger = false;
    bool alternate = false;
    bool xy = false;
    std::optional<uint32_t> rollSteps;
    double timeoutSeconds = 30;
    int width = 640, height = 520;
    std::string output;
};

// Parses argv. Returns the options, or nullopt after printing the help (with
// `exitCode` 0) or a message naming the bad option (`exitCode` 2).
std::optional<Options> parseOptions(int argc, char **argv, int &exitCode);

// The image format the build writes.
const char *imageExtension();

} // namespace demo
