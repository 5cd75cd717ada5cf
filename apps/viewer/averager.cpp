#include "averager.h"

#include <cmath>

namespace viewer {

bool Averager::sameShape(const Capture &c) const {
    if (!shape_) return false;
    const Capture &s = *shape_;
    for (int k = 0; k < 2; ++k)
        if (c.records[k].size() != s.records[k].size() ||
            c.settings.channel[k].voltage != s.settings.channel[k].voltage ||
            c.settings.channel[k].position != s.settings.channel[k].position ||
            c.settings.channel[k].coupling != s.settings.channel[k].coupling)
            return false;
    return c.roll == s.roll && c.acq.TimeBase == s.acq.TimeBase &&
           c.acq.TriggerPosition == s.acq.TriggerPosition &&
           c.acq.RecordLength == s.acq.RecordLength && c.span.first == s.span.first &&
           c.span.end == s.span.end && c.interval == s.interval &&
           c.triggerEntry == s.triggerEntry && c.windowFirst == s.windowFirst;
}

void Averager::clear() {
    shape_.reset();
    for (Channel &c : channels_)
        c = Channel{};
}

// The codes as the library stores them: the sin(x)/x undershoot below 0 as
// its two's complement.
void Averager::addChannel(Channel &channel, const std::vector<uint16_t> &record) {
    const size_t n = record.size();
    if (channel.kept.size() != count_) channel.kept.resize(count_);
    std::vector<int16_t> &slot = channel.kept[channel.next];
    if (channel.sum.size() != n) channel.sum.assign(n, 0);
    if (slot.size() == n && channel.filled == count_)
        for (size_t i = 0; i < n; ++i)
            channel.sum[i] -= slot[i];
    slot.resize(n);
    for (size_t i = 0; i < n; ++i) {
        slot[i] = static_cast<int16_t>(record[i]);
        channel.sum[i] += slot[i];
    }
    channel.next = (channel.next + 1) % count_;
    if (channel.filled < count_) ++channel.filled;
}

std::shared_ptr<const Capture> Averager::add(const std::shared_ptr<const Capture> &capture,
                                             uint16_t count) {
    if (count <= 1 || capture->roll) {
        clear();
        return capture;
    }
    if (count != count_ || !sameShape(*capture)) {
        clear();
        count_ = count;
    }
    shape_ = capture;
    auto average = std::make_shared<Capture>(*capture);
    for (int k = 0; k < 2; ++k) {
        Channel &channel = channels_[k];
        if (capture->fresh[k] || channel.filled == 0) addChannel(channel, capture->records[k]);
        const double kept = double(channel.filled);
        std::vector<uint16_t> &out = average->records[k];
        for (size_t i = 0; i < out.size(); ++i)
            out[i] =
                static_cast<uint16_t>(static_cast<int16_t>(std::lround(channel.sum[i] / kept)));
        average->averaged[k] = uint32_t(channel.filled);
    }
    return average;
}

} // namespace viewer
