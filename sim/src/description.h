// The text form of a configuration: the grammar of simConfigure() and of the
// DSOVESKUSB_SIM environment variable.
#pragma once

#include "DSOVESKUSB_sim.h"
#include "waveform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sim {

struct ChannelDescription {
    bool given = false;
    Generator generator{};
    bool noiseGiven = false; // the channel's own noise= item
    bool off = false;        // "off": no noise unless the channel gives its own
};

// What a description sets; everything it leaves out stays unset.
struct Description {
    ChannelDescription channel[2];
    std::optional<double> noise;
    std::optional<uint64_t> seed;
    std::optional<bool> instant;
    std::optional<double> clockFactor;
    std::optional<uint32_t> devices;
    std::optional<uint16_t> variant;
    bool notFound = false;
    bool noTrigger = false;
    std::optional<uint32_t> vanishAfterReads;
    std::optional<uint32_t> slowReadMs;
};

// Parses a whole description; on failure returns nullopt and says why.
std::optional<Description> parseDescription(std::string_view text, std::string &error);

// The noise a described channel gets: its own, else the description's
// noise= item, else none ("off" channels get none but their own).
double describedNoise(const Description &d, int channelIndex);

} // namespace sim
