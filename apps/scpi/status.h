// The instrument's status: the event status register and its enable mask,
// the service request enable mask and the error queue. One for the whole
// instrument, shared by every connection (as a device has one), so an error
// a closed connection left is still there for the next client.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

namespace scpi {

namespace status_bits {
// Event status register.
constexpr uint8_t kOperationComplete = 1u << 0;
constexpr uint8_t kPowerOn = 1u << 7;
// Status byte.
constexpr uint8_t kErrorQueue = 1u << 2;       // the error queue is not empty
constexpr uint8_t kMessageAvailable = 1u << 4; // an answer waits in the output queue
constexpr uint8_t kEventSummary = 1u << 5;     // ESR & ESE is not 0
constexpr uint8_t kServiceRequest = 1u << 6;   // MSS: STB & SRE is not 0 (bit 6 left out)
} // namespace status_bits

class Status {
  public:
    static constexpr size_t kQueueLength = 20;

    // Queues an error (the last place holds -350 once the queue is full) and
    // sets its event bit.
    void push(int code, const std::string &info = {});
    // The oldest entry as the client reads it, `0,"No error"` when empty.
    std::string popFormatted();
    size_t errorCount() const;

    // Reads and clears the event status register.
    uint8_t takeEvents();
    void setEvents(uint8_t bits);
    uint8_t eventEnable() const;
    void setEventEnable(uint8_t mask);
    uint8_t serviceEnable() const;
    void setServiceEnable(uint8_t mask); // bit 6 cannot be enabled
    // The status byte, with the connection's own message-available bit.
    uint8_t statusByte(bool messageAvailable) const;
    // *CLS: the event register and the error queue.
    void clear();

  private:
    struct Entry {
        int code;
        std::string info;
    };
    mutable std::mutex mutex_;
    uint8_t events_ = status_bits::kPowerOn;
    uint8_t eventEnable_ = 0;
    uint8_t serviceEnable_ = 0;
    std::deque<Entry> queue_;
};

// `<code>,"<text>[;<info>]"`, quotes in the text doubled.
std::string formatError(int code, const std::string &info);

} // namespace scpi
