// The viewer's settings as the SCPI engine sees them, and the engine's
// changes as the page's own commands: a change from SCPI goes through the
// same checks and bookkeeping as one from the page, and names only the
// fields it changes, so that it undoes nothing the page set meanwhile.
#pragma once

#include "scpi/instrument.h"
#include "settings.h"

#include <nlohmann/json.hpp>

namespace viewer {

scpi::ScopeSettings engineSettings(const Settings &s);

// The page's command that takes the fields of `before` that differ in
// `after` to their values there; an empty object when none differs.
nlohmann::json commandFor(const scpi::ScopeSettings &before, const scpi::ScopeSettings &after);

// The page's command that puts every instrument setting of `defaults` in
// force and runs (the simulated generators are the signals, not settings,
// and stay).
nlohmann::json resetCommand(const Settings &defaults);

} // namespace viewer
