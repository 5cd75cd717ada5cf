// A session on an engine on the fake instrument, for the table tests.
#pragma once

#include "engine.h"
#include "fake_instrument.h"
#include "session.h"

#include <string>
#include <string_view>

namespace scpi::testing {

struct Rig {
    explicit Rig(EngineOptions options = {}) : engine(fake, options), session(engine) {
        engine.status().takeEvents(); // past the power-on bit
    }

    // The response to one program message ("" when it had no query).
    std::string send(std::string_view message) {
        session.receive(message);
        return session.takeOutput();
    }
    // The error numbers queued, oldest first, and the queue emptied.
    std::string errors() {
        std::string out;
        while (engine.status().errorCount() > 0) {
            const std::string e = engine.status().popFormatted();
            out += (out.empty() ? "" : " ") + e.substr(0, e.find(','));
        }
        return out;
    }

    FakeInstrument fake;
    Engine engine;
    Session session;
};

} // namespace scpi::testing
