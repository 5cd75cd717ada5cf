#include "roll.h"

#include "SDKVESKDLL_units.h"

#include <algorithm>
#include <iterator>

namespace viewer {
namespace {

constexpr double kMostStepsBehind = 5;

} // namespace

bool Roll::Scale::operator==(const Scale &o) const {
    return timeBase == o.timeBase && voltage[0] == o.voltage[0] && voltage[1] == o.voltage[1] &&
           position[0] == o.position[0] && position[1] == o.position[1];
}

void Roll::keep(const Scale &scale) {
    if (scale == scale_) return;
    scale_ = scale;
    timing_ = {0, sduSecondsPerDivision(scale.timeBase), 0, 0};
    for (auto &r : record_)
        std::fill(std::begin(r), std::end(r), 0);
    filled_ = 0;
}

uint32_t Roll::step(uint32_t device, AcquisitionSettings &acq, OffsetSettings &offsets,
                    const Clock &clock, const bool (&grounded)[2], uint16_t *buffer1,
                    uint16_t *buffer2) {
    uint32_t steps = 0;
    for (;;) {
        const double now = clock();
        if (timing_.Started == 1.0 && now - timing_.LastStepTime > kMostStepsBehind * pace())
            timing_.Started = 0;
        timing_.CurrentTime = now;
        const double before = timing_.LastStepTime;
        const bool started = timing_.Started == 1.0;
        sdGetScrollData(device, &acq, &offsets, &timing_, 0, 0, buffer1, buffer2, record_[0],
                        record_[1], 0, grounded[0], grounded[1]);
        if (!started) continue; // the call only started the clock at `now`
        if (timing_.LastStepTime == before) return steps;
        std::copy(stepTimes_ + 1, stepTimes_ + SDK_ROLL_LENGTH, stepTimes_);
        stepTimes_[SDK_ROLL_LENGTH - 1] = now;
        filled_ = std::min<uint32_t>(filled_ + 1, SDK_ROLL_LENGTH);
        ++steps;
    }
}

double Roll::untilNext(double now) const {
    if (timing_.Started != 1.0) return 0;
    return std::max(0.0, timing_.LastStepTime + pace() - now);
}

double Roll::interval() const {
    if (virtualClock_ || filled_ < 2) return pace();
    const double *first = stepTimes_ + SDK_ROLL_LENGTH - filled_;
    return (stepTimes_[SDK_ROLL_LENGTH - 1] - *first) / (filled_ - 1);
}

} // namespace viewer
