// One client's side of the engine: it runs the client's program messages in
// order against the instrument and keeps what belongs to the connection, the
// header path within a message, the output queue and the waveform transfer
// settings (so two clients never change each other's transfers).
//
// Program messages follow the standard's rules: units separated by ';' run
// one after the other; a header without a leading ':' continues the path of
// the unit before it; a command error (-1xx) ends the message, the units
// before it having run, and any other error ends only its own unit. The
// answers of one message form one response, joined by ';' and ended by a
// newline. A unit that fails changes nothing.
#pragma once

#include "engine.h"
#include "program_message.h"

#include <string>
#include <string_view>
#include <vector>

namespace scpi {

enum class WaveFormat : uint8_t { Byte, Word, Ascii };

struct TransferSettings {
    int waveformSource = 0; // channel index
    WaveFormat format = WaveFormat::Byte;
    bool msbFirst = false;
    bool rawPoints = false; // the raw record instead of the expanded one
    int measureSource = 0;  // channel index
};

class Session {
  public:
    explicit Session(Engine &engine) : engine_(engine) {}

    // Runs one program message (the text before its newline). A response
    // still in the output queue is discarded first (-410).
    void receive(std::string_view message);
    // Takes the output queue: the responses, each ended by a newline.
    std::string takeOutput();
    // The client is gone or stopped sending; `partial` is what it sent after
    // its last newline, which does not run (-420 when it held a query).
    void endOfInput(std::string_view partial);

    Engine &engine() const { return engine_; }
    Instrument &instrument() const { return engine_.instrument(); }
    Status &status() const { return engine_.status(); }
    TransferSettings &transfer() { return transfer_; }
    // Adds a response unit to the current message's response.
    void answer(std::string unit) { answers_.push_back(std::move(unit)); }
    bool messageAvailable() const { return !output_.empty() || !answers_.empty(); }

  private:
    void run(const ProgramUnit &unit);
    std::vector<Mnemonic> resolve(const Header &header) const;

    Engine &engine_;
    TransferSettings transfer_;
    std::vector<Mnemonic> path_; // the last compound header's path but its leaf
    std::vector<std::string> answers_;
    std::string output_;
};

} // namespace scpi
