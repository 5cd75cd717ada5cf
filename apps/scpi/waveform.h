// A channel's record as :WAVeform sends it: the preamble that turns codes
// into volts and entries into seconds exactly as the kit does,
//   volts   = (code  - y reference) * y increment + y origin  (sduCodeToVolts)
//   seconds = (entry - x reference) * x increment + x origin  (sduEntryTime)
// with both origins 0, and the data in BYTE, WORD or ASCii.
#pragma once

#include "instrument.h"
#include "session.h"

#include <memory>
#include <string>
#include <vector>

namespace scpi {

struct WaveformRecord {
    std::shared_ptr<const HeldRecord> held; // keeps `codes` alive
    const std::vector<uint16_t> *codes = nullptr;
    uint16_t voltageCode = 6;
    uint16_t position = 128;
    bool raw = false;
};

struct Preamble {
    int format = 0; // 0 BYTE, 1 WORD, 4 ASCii
    int type = 0;   // 0: normal acquisition
    uint32_t points = 0;
    int count = 1;
    double xIncrement = 0, xOrigin = 0, xReference = 0;
    double yIncrement = 0, yOrigin = 0, yReference = 0;
};

// The record the transfer settings select; throws -230 when none is held.
WaveformRecord selectRecord(const Instrument &instrument, const TransferSettings &transfer);
Preamble preambleOf(const WaveformRecord &record, WaveFormat format);
std::string formatPreamble(const Preamble &p);

// The code an entry is sent as. Codes outside 0..255 come from the sin(x)/x
// expansion's overshoot; from 32768 up they are its undershoot below 0,
// wrapped, and go as 0 (the bottom of the screen, as the kit's measures read
// them). BYTE also holds 256..32767 at 255.
uint16_t sentCode(uint16_t entry, WaveFormat format);
// The data block of :WAVeform:DATA?.
std::string waveformBlock(const WaveformRecord &record, const TransferSettings &transfer);

} // namespace scpi
