// The settings of what the screen makes of the records (cursors, the math
// trace, the spectrum, persistence, averaging, zoom, the measurement panel)
// as commands name them, and the readers of a scale that they share with the
// channels.
#pragma once

#include "json_fields.h"
#include "settings.h"

#include <cstdint>
#include <string>

namespace viewer {

// Adds the handlers of the screen's fields to a command's.
void addDisplayHandlers(fields::Handlers &handlers, Settings &s);
// Those fields as the page reads them (the same names and units as commands).
nlohmann::json displayToJson(const Settings &s);

// A voltage range given as volts per division: its code.
uint16_t takeVoltage(const nlohmann::json &v, const std::string &path);
// A position given as the divisions of 0 V above the screen's centre: its code.
uint16_t takePosition(const nlohmann::json &v, const std::string &path);
// The divisions of a position code.
double positionDivisions(uint16_t position);

} // namespace viewer
