// What the handlers share: answering in the standard's forms, changing the
// instrument's settings in one step, and choosing the nearest of a table.
#pragma once

#include "command_table.h"
#include "instrument.h"
#include "response_format.h"
#include "session.h"

#include <cmath>
#include <functional>
#include <string>

namespace scpi {

inline int channelOf(const Call &call) { return static_cast<int>(call.suffix) - 1; }

inline void answerReal(Call &call, double value) { call.session.answer(formatReal(value)); }
inline void answerInteger(Call &call, long long value) {
    call.session.answer(std::to_string(value));
}
// The short form of the row's `index`-th word ("POS").
inline void answerWord(Call &call, const char *words, int index) {
    call.session.answer(shortWord(words, index));
}
// The short form of the index-th word of the row's own parameter.
inline void answerChoice(Call &call, int index) { answerWord(call, call.entry.set.words, index); }

// Applies `change` to the instrument's settings in force; -221 with the
// instrument's reason when it refuses.
inline void changeSettings(Call &call, const std::function<void(ScopeSettings &)> &change) {
    std::string why;
    if (!call.session.instrument().update(change, why)) throw Error{-221, why};
}

// The index 0..count-1 whose value is nearest `wanted` as a ratio (the
// tables step 1, 2, 5 or 1, 2, 4 a decade); the faster one on a tie.
template <typename Lookup> uint16_t nearestIndex(double wanted, uint16_t count, Lookup valueAt) {
    uint16_t best = 0;
    double bestDistance = INFINITY;
    for (uint16_t i = 0; i < count; ++i) {
        const double distance = std::fabs(std::log(wanted / valueAt(i)));
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace scpi
