#include "status.h"

#include "errors.h"
#include "response_format.h"

namespace scpi {

std::string formatError(int code, const std::string &info) {
    std::string text(errorText(code));
    if (!info.empty()) text += ";" + info;
    return std::to_string(code) + "," + quoteString(text);
}

void Status::push(int code, const std::string &info) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_ |= eventBitOf(code);
    if (queue_.size() < kQueueLength - 1) {
        queue_.push_back({code, info});
    } else if (queue_.size() == kQueueLength - 1) {
        queue_.push_back({-350, {}});
        events_ |= eventBitOf(-350);
    }
}

std::string Status::popFormatted() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (queue_.empty()) return formatError(0, {});
    const Entry e = queue_.front();
    queue_.pop_front();
    return formatError(e.code, e.info);
}

size_t Status::errorCount() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return queue_.size();
}

uint8_t Status::takeEvents() {
    std::lock_guard<std::mutex> lock(mutex_);
    const uint8_t events = events_;
    events_ = 0;
    return events;
}

void Status::setEvents(uint8_t bits) {
    std::lock_guard<std::mutex> lock(mutex_);
    events_ |= bits;
}

uint8_t Status::eventEnable() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return eventEnable_;
}

void Status::setEventEnable(uint8_t mask) {
    std::lock_guard<std::mutex> lock(mutex_);
    eventEnable_ = mask;
}

uint8_t Status::serviceEnable() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return serviceEnable_;
}

void Status::setServiceEnable(uint8_t mask) {
    std::lock_guard<std::mutex> lock(mutex_);
    serviceEnable_ = mask & ~status_bits::kServiceRequest;
}

uint8_t Status::statusByte(bool messageAvailable) const {
    std::lock_guard<std::mutex> lock(mutex_);
    uint8_t stb = 0;
    if (!queue_.empty()) stb |= status_bits::kErrorQueue;
    if (messageAvailable) stb |= status_bits::kMessageAvailable;
    if (events_ & eventEnable_) stb |= status_bits::kEventSummary;
    if (stb & serviceEnable_) stb |= status_bits::kServiceRequest;
    return stb;
}

void Status::clear() {
    std::lock_guard<std::mutex> lock(mutex_);
    events_ = 0;
    queue_.clear();
}

} // namespace scpi
