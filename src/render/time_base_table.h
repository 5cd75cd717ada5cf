// Time per division and sample rate of each time base.
#pragma once

#include <array>
#include <cstdint>

namespace sdk::render {

struct TimeBaseRow {
    double secondsPerDivision;
    double singleRate; // millions of samples per second
    double dualRate;   // both channels on, trigger source not 2; 0: the single rate only
};

// Five time bases a line, 0 to 24. Rows 6 to 9 and 15 follow the 1-2-4
// progression of their neighbours.
constexpr std::array<TimeBaseRow, 25> kTimeBaseTable{{
    {4e-9, 150, 75}, {1e-8, 150, 75},  {2e-8, 150, 75}, {4e-8, 150, 75},  {1e-7, 150, 75},
    {2e-7, 150, 75}, {4e-7, 150, 75},  {1e-6, 150, 75}, {2e-6, 150, 75},  {4e-6, 150, 75},
    {1e-5, 100, 75}, {2e-5, 50, 0},    {4e-5, 25, 0},   {1e-4, 10, 0},    {2e-4, 5, 0},
    {4e-4, 2.5, 0},  {0.001, 1, 0},    {0.002, 0.5, 0}, {0.004, 0.25, 0}, {0.01, 0.1, 0},
    {0.02, 0.05, 0}, {0.04, 0.025, 0}, {0.1, 0.01, 0},  {0.2, 0.005, 0},  {0.4, 0.0025, 0},
}};

// Every time base past the table.
constexpr TimeBaseRow kDefaultTimeBaseRow{1.0, 20, 0};

constexpr const TimeBaseRow &timeBaseRow(uint16_t timeBase) {
    return timeBase < kTimeBaseTable.size() ? kTimeBaseTable[timeBase] : kDefaultTimeBaseRow;
}

} // namespace sdk::render
