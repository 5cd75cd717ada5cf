/* sduMeasureWaveform: the levels from a histogram of the codes (pass one),
 * then edges, periods, pulse widths and 10-90 % times from the crossings of
 * the middle level with hysteresis (pass two). Nothing is allocated: the
 * histogram and a few running sums live on the stack. */
#include "SDKVESKDLL_units.h"

#include <math.h>
#include <stddef.h>
#include <string.h>

#define CODES 256
#define FIRST_WRAPPED 0x8000u
#define SMALLEST_SPAN 8          /* codes; a smaller span's crossings are the quantisation's */
#define HYSTERESIS 0.1           /* of the span, either side of the middle level */
#define LEVEL_OVER_EVEN_SPREAD 2 /* a mode is a level when it holds twice an even share */
#define PERIOD_SPREAD 0.1        /* of the mean period, by which periods may differ ... */
#define PERIOD_SLACK 2.0         /* ... plus these entries, for edges between two samples */
#define LOW_REFERENCE 0.1        /* of the amplitude above the base: rise and fall times */
#define HIGH_REFERENCE 0.9
#define PERCENT 100.0
#define TIMING_FLAGS                                                                               \
    (SDU_MEASURE_NO_PERIOD | SDU_MEASURE_NO_RISE | SDU_MEASURE_NO_FALL |                           \
     SDU_MEASURE_NO_POSITIVE_PULSE | SDU_MEASURE_NO_NEGATIVE_PULSE)

/* A code on the screen's 0..255, as sduMeasure() takes it. */
static unsigned screenCode(uint16_t code) {
    if (code >= FIRST_WRAPPED) return 0;
    return code > 255 ? 255 : code;
}

/* ------------------------------------------------------------ the levels */

typedef struct Levels {
    unsigned low, high, top, base; /* codes */
    double sum, squares;
    uint32_t count;
} Levels;

/* The level a part of the histogram rests at: its most frequent code (the
 * one nearest `from` among equals), or `from` itself when no code stands out
 * from an even spread. `step` is +1 or -1, the direction from `from` to `to`. */
static unsigned restingLevel(const uint32_t *histogram, unsigned from, unsigned to, int step) {
    uint64_t total = 0;
    uint32_t most = 0;
    unsigned mode = from, bins = 0;
    for (unsigned c = from;; c += (unsigned)step) {
        total += histogram[c];
        ++bins;
        if (histogram[c] > most) {
            most = histogram[c];
            mode = c;
        }
        if (c == to) break;
    }
    return (double)most * bins < LEVEL_OVER_EVEN_SPREAD * (double)total ? from : mode;
}

static Levels measureLevels(const uint16_t *record, uint32_t count) {
    /* Four histograms in turn, so that a run of equal codes does not wait on
     * its own last increment. */
    uint32_t parts[4][CODES] = {{0}};
    uint32_t i = 0;
    for (; i + 4 <= count; i += 4) {
        ++parts[0][screenCode(record[i])];
        ++parts[1][screenCode(record[i + 1])];
        ++parts[2][screenCode(record[i + 2])];
        ++parts[3][screenCode(record[i + 3])];
    }
    for (; i < count; ++i)
        ++parts[0][screenCode(record[i])];
    uint32_t histogram[CODES];
    for (unsigned c = 0; c < CODES; ++c)
        histogram[c] = parts[0][c] + parts[1][c] + parts[2][c] + parts[3][c];
    Levels l;
    l.count = count;
    l.low = 0;
    while (histogram[l.low] == 0)
        ++l.low;
    l.high = CODES - 1;
    while (histogram[l.high] == 0)
        --l.high;
    l.sum = l.squares = 0;
    for (unsigned c = l.low; c <= l.high; ++c) {
        l.sum += (double)histogram[c] * c;
        l.squares += (double)histogram[c] * c * c;
    }
    if (l.low == l.high) {
        l.top = l.base = l.low;
        return l;
    }
    /* Codes up to the middle of the span are the lower part, the rest the upper. */
    const unsigned split = (l.low + l.high) / 2;
    l.top = restingLevel(histogram, l.high, split + 1, -1);
    l.base = restingLevel(histogram, l.low, split, +1);
    return l;
}

/* ------------------------------------------------------------- the edges */

/* A step from entry i - 1 (code a, in region `was`) to entry i (code b, in
 * region `is`), where the run of entries equal to a began at runStart. */
typedef struct Step {
    uint32_t i, runStart;
    unsigned a, b, was, is;
} Step;

/* Where the step crosses `level`. Codes are rounded samples: a level equal
 * to a code is crossed in the middle of the run of entries holding it; a
 * level between codes, on the line from one to the other. */
static double crossingAt(const Step *step, double level) {
    if (level == step->a) return (step->runStart + (double)(step->i - 1)) / 2;
    return (double)(step->i - 1) + (level - step->a) / ((double)step->b - step->a);
}

/* A crossing of the middle level, kept until the signal leaves the band. */
typedef struct Crossing {
    int seen;
    double at;        /* entries */
    uint32_t entry;   /* the first entry at or after it */
    uint64_t sum;     /* of the codes before that entry */
    uint64_t squares; /* of their squares */
} Crossing;

/* The edges of one direction. */
typedef struct EdgeRun {
    uint32_t count;
    Crossing first, last;
    double shortest, longest; /* periods: distances between successive edges */
} EdgeRun;

/* The 10-90 % time of the edges of one direction: armed by the opposite
 * edge, started by the crossing of the near reference, ended by the far one. */
typedef struct Transition {
    int armed, started;
    double start, total;
    uint32_t count;
} Transition;

enum { UNKNOWN, LOW, HIGH };

/* Where a code lies against the thresholds, a bit each, looked up in a table
 * of the 256 codes. Only a change of region between two entries can cross
 * anything, so the scan looks closer only then. */
enum {
    ABOVE_MID = 1,         /* above the middle level: a rising crossing enters it */
    AT_LEAST_MID = 2,      /* at or above it: a falling crossing leaves it */
    ABOVE_LOW_REF = 4,     /* above the 10 % reference */
    AT_LEAST_HIGH_REF = 8, /* at or above the 90 % reference */
    ABOVE_BAND = 16,       /* above the hysteresis band: the signal is high */
    BELOW_BAND = 32        /* below it: low */
};

typedef struct Scan {
    uint8_t region[CODES];
    double mid, lowReference, highReference;

    int state;
    Crossing up, down;
    EdgeRun rising, falling;
    int lastEdge; /* LOW after a falling edge, HIGH after a rising one */
    double lastEdgeAt;
    double positiveTotal, negativeTotal;
    uint32_t positiveCount, negativeCount;
    Transition rise, fall;
} Scan;

static void initScan(Scan *s, const Levels *l) {
    memset(s, 0, sizeof *s);
    const double band = HYSTERESIS * (double)(l->high - l->low);
    const double amplitude = (double)(l->top - l->base);
    s->mid = (l->top + l->base) / 2.0;
    s->lowReference = l->base + LOW_REFERENCE * amplitude;
    s->highReference = l->base + HIGH_REFERENCE * amplitude;
    for (unsigned c = 0; c < CODES; ++c) {
        const double code = c;
        s->region[c] =
            (uint8_t)((code > s->mid ? ABOVE_MID : 0) | (code >= s->mid ? AT_LEAST_MID : 0) |
                      (code > s->lowReference ? ABOVE_LOW_REF : 0) |
                      (code >= s->highReference ? AT_LEAST_HIGH_REF : 0) |
                      (code > s->mid + band ? ABOVE_BAND : 0) |
                      (code < s->mid - band ? BELOW_BAND : 0));
    }
    s->state = UNKNOWN;
    s->rise.armed = s->fall.armed = 1;
    s->lastEdge = UNKNOWN;
}

/* Notes the step's crossing of the middle level; `sum` and `squares` are of
 * the codes before entry i. */
static void noteCrossing(Crossing *c, const Step *step, double level, uint64_t sum,
                         uint64_t squares) {
    c->seen = 1;
    c->at = crossingAt(step, level);
    c->entry = (uint32_t)ceil(c->at);
    /* Entries from c->entry to i - 1 all hold a. */
    const uint64_t after = step->i - c->entry, a = step->a;
    c->sum = sum - after * a;
    c->squares = squares - after * a * a;
}

static void addEdge(EdgeRun *run, const Crossing *c) {
    if (run->count == 0) {
        run->first = *c;
    } else {
        const double period = c->at - run->last.at;
        if (run->count == 1 || period < run->shortest) run->shortest = period;
        if (run->count == 1 || period > run->longest) run->longest = period;
    }
    run->last = *c;
    ++run->count;
}

/* The signal leaves the band upward (state HIGH) or downward (LOW): the
 * crossing of the middle level on its way becomes an edge, which ends the
 * pulse of the other sign, and the other direction's 10-90 % time is armed. */
static void enterState(Scan *s, int state) {
    const int high = state == HIGH;
    Crossing *crossing = high ? &s->up : &s->down;
    if (crossing->seen) {
        addEdge(high ? &s->rising : &s->falling, crossing);
        if (s->lastEdge == (high ? LOW : HIGH)) {
            *(high ? &s->negativeTotal : &s->positiveTotal) += crossing->at - s->lastEdgeAt;
            ++*(high ? &s->negativeCount : &s->positiveCount);
        }
        s->lastEdge = state;
        s->lastEdgeAt = crossing->at;
        crossing->seen = 0;
    }
    s->state = state;
    Transition *next = high ? &s->fall : &s->rise;
    next->armed = 1;
    next->started = 0;
}

/* One direction's 10-90 % time across a step: the crossing of its near
 * reference starts it, that of the far one ends it. */
static void followTransition(Transition *t, const Step *step, unsigned nearCrossed,
                             double nearLevel, unsigned farCrossed, double farLevel) {
    if (!t->armed) return;
    if (nearCrossed) {
        t->start = crossingAt(step, nearLevel);
        t->started = 1;
    }
    if (t->started && farCrossed) {
        t->total += crossingAt(step, farLevel) - t->start;
        ++t->count;
        t->armed = 0;
    }
}

/* A step into another region. */
static void crossRegions(Scan *s, const Step *step, uint64_t sum, uint64_t squares) {
    const unsigned entered = step->is & ~step->was, left = step->was & ~step->is;
    if (entered & ABOVE_MID) noteCrossing(&s->up, step, s->mid, sum, squares);
    if (left & AT_LEAST_MID) noteCrossing(&s->down, step, s->mid, sum, squares);
    followTransition(&s->rise, step, entered & ABOVE_LOW_REF, s->lowReference,
                     entered & AT_LEAST_HIGH_REF, s->highReference);
    followTransition(&s->fall, step, left & AT_LEAST_HIGH_REF, s->highReference,
                     left & ABOVE_LOW_REF, s->lowReference);
    if ((step->is & ABOVE_BAND) && s->state != HIGH) enterState(s, HIGH);
    if ((step->is & BELOW_BAND) && s->state != LOW) enterState(s, LOW);
}

static void scanEdges(Scan *s, const uint16_t *record, uint32_t count) {
    unsigned previous = screenCode(record[0]), was = s->region[previous];
    if (was & ABOVE_BAND) enterState(s, HIGH);
    if (was & BELOW_BAND) enterState(s, LOW);
    uint64_t sum = previous, squares = previous * previous; /* of the codes before entry i */
    uint32_t runStart = 0; /* where the run of entries equal to `previous` began */
    uint32_t i = 1;
    while (i < count) {
        /* Most entries stay in their region: only the sums and the run move. */
        unsigned code = 0, is = was;
        for (; i < count; ++i) {
            code = screenCode(record[i]);
            is = s->region[code];
            if (is != was) break;
            runStart = code == previous ? runStart : i;
            sum += code;
            squares += code * code;
            previous = code;
        }
        if (i == count) break;
        const Step step = {i, runStart, previous, code, was, is};
        crossRegions(s, &step, sum, squares);
        runStart = i;
        sum += code;
        squares += code * code;
        previous = code;
        was = is;
        ++i;
    }
}

/* --------------------------------------------------------------- results */

static double toVolts(double code, double zero, double voltsPerDivision) {
    return (code - zero) * voltsPerDivision / SDU_CODES_PER_DIVISION;
}

/* Root mean square about 0 V of codes with these sums. */
static double rmsVolts(double sum, double squares, double n, double zero, double voltsPerDivision) {
    const double mean = sum / n;
    const double variance = fmax(squares / n - mean * mean, 0);
    const double offset = mean - zero;
    return sqrt(variance + offset * offset) * voltsPerDivision / SDU_CODES_PER_DIVISION;
}

static void fillLevels(SduWaveformMeasures *m, const Levels *l, uint16_t voltageCode,
                       uint16_t position) {
    const double perDivision = sduVoltsPerDivision(voltageCode), zero = 256.0 - position;
    m->Maximum = toVolts(l->high, zero, perDivision);
    m->Minimum = toVolts(l->low, zero, perDivision);
    m->PeakToPeak = (l->high - l->low) * perDivision / SDU_CODES_PER_DIVISION;
    m->Top = toVolts(l->top, zero, perDivision);
    m->Base = toVolts(l->base, zero, perDivision);
    m->Amplitude = (l->top - l->base) * perDivision / SDU_CODES_PER_DIVISION;
    m->Mean = toVolts(l->sum / l->count, zero, perDivision);
    m->Rms = rmsVolts(l->sum, l->squares, l->count, zero, perDivision);
    if (l->high - l->low >= SMALLEST_SPAN) {
        const double amplitude = l->top - l->base;
        m->Overshoot = (l->high - l->top) / amplitude * PERCENT;
        m->Undershoot = (l->base - l->low) / amplitude * PERCENT;
    }
    if (l->low == 0) m->Flags |= SDU_MEASURE_CLIPPED_LOW;
    if (l->high == 255) m->Flags |= SDU_MEASURE_CLIPPED_HIGH;
    if (isnan(perDivision)) m->Flags |= SDU_MEASURE_NO_VOLTS;
}

/* Whether the periods of both directions agree with their mean. */
static int steadyPeriod(const EdgeRun *rising, const EdgeRun *falling, double mean) {
    double shortest = INFINITY, longest = -INFINITY;
    const EdgeRun *runs[2] = {rising, falling};
    for (int k = 0; k < 2; ++k) {
        if (runs[k]->count < 2) continue;
        shortest = fmin(shortest, runs[k]->shortest);
        longest = fmax(longest, runs[k]->longest);
    }
    return longest - shortest <= PERIOD_SPREAD * mean + PERIOD_SLACK;
}

/* The direction whose edges span more whole periods (the longer span on a tie). */
static const EdgeRun *cycleRun(const EdgeRun *rising, const EdgeRun *falling) {
    if (rising->count != falling->count) return rising->count > falling->count ? rising : falling;
    const double risingSpan = rising->last.at - rising->first.at;
    return risingSpan >= falling->last.at - falling->first.at ? rising : falling;
}

static void fillTiming(SduWaveformMeasures *m, const Scan *s, double interval, uint16_t voltageCode,
                       uint16_t position) {
    const EdgeRun *rising = &s->rising, *falling = &s->falling;
    m->Edges = rising->count + falling->count;
    const uint32_t periods =
        (rising->count > 1 ? rising->count - 1 : 0) + (falling->count > 1 ? falling->count - 1 : 0);
    double period = NAN;
    if (periods > 0) {
        double span = 0;
        if (rising->count > 1) span += rising->last.at - rising->first.at;
        if (falling->count > 1) span += falling->last.at - falling->first.at;
        period = span / periods;
        if (!steadyPeriod(rising, falling, period)) {
            m->Flags |= SDU_MEASURE_IRREGULAR | TIMING_FLAGS;
            return;
        }
    }
    const int timed = !(m->Flags & SDU_MEASURE_NO_TIME);
    if (periods > 0) {
        const EdgeRun *run = cycleRun(rising, falling);
        const double n = run->last.entry - run->first.entry;
        const double perDivision = sduVoltsPerDivision(voltageCode), zero = 256.0 - position;
        m->Periods = run->count - 1;
        const double sum = (double)(run->last.sum - run->first.sum);
        m->CycleMean = toVolts(sum / n, zero, perDivision);
        m->CycleRms =
            rmsVolts(sum, (double)(run->last.squares - run->first.squares), n, zero, perDivision);
        if (timed) {
            m->Period = period * interval;
            m->Frequency = 1 / m->Period;
        }
    } else {
        m->Flags |= SDU_MEASURE_NO_PERIOD;
    }
    if (s->positiveCount > 0) {
        const double width = s->positiveTotal / s->positiveCount;
        if (timed) m->PositiveWidth = width * interval;
        if (periods > 0) m->DutyCycle = width / period * PERCENT;
    } else {
        m->Flags |= SDU_MEASURE_NO_POSITIVE_PULSE;
    }
    if (s->negativeCount > 0) {
        if (timed) m->NegativeWidth = s->negativeTotal / s->negativeCount * interval;
    } else {
        m->Flags |= SDU_MEASURE_NO_NEGATIVE_PULSE;
    }
    if (s->rise.count > 0) {
        if (timed) m->RiseTime = s->rise.total / s->rise.count * interval;
    } else {
        m->Flags |= SDU_MEASURE_NO_RISE;
    }
    if (s->fall.count > 0) {
        if (timed) m->FallTime = s->fall.total / s->fall.count * interval;
    } else {
        m->Flags |= SDU_MEASURE_NO_FALL;
    }
}

static void setUnmeasured(SduWaveformMeasures *m) {
    double *const fields[] = {&m->Frequency, &m->Period,        &m->PeakToPeak,    &m->Amplitude,
                              &m->Top,       &m->Base,          &m->Maximum,       &m->Minimum,
                              &m->Mean,      &m->CycleMean,     &m->Rms,           &m->CycleRms,
                              &m->DutyCycle, &m->PositiveWidth, &m->NegativeWidth, &m->RiseTime,
                              &m->FallTime,  &m->Overshoot,     &m->Undershoot};
    for (size_t k = 0; k < sizeof fields / sizeof fields[0]; ++k)
        *fields[k] = NAN;
}

uint16_t SDK_CALL sduMeasureWaveform(const uint16_t *record, uint32_t count, double interval,
                                     uint16_t voltageCode, uint16_t position,
                                     SduWaveformMeasures *out) {
    const size_t header = offsetof(SduWaveformMeasures, Flags) + sizeof out->Flags;
    if (!record || !out || count == 0 || out->Size < header) return 0;
    SduWaveformMeasures m;
    memset(&m, 0, sizeof m);
    setUnmeasured(&m);
    if (!(interval > 0) || isinf(interval)) m.Flags |= SDU_MEASURE_NO_TIME;
    const Levels levels = measureLevels(record, count);
    fillLevels(&m, &levels, voltageCode, position);
    if (levels.high - levels.low < SMALLEST_SPAN) {
        m.Flags |= SDU_MEASURE_FLAT | TIMING_FLAGS;
    } else {
        Scan scan;
        initScan(&scan, &levels);
        scanEdges(&scan, record, count);
        fillTiming(&m, &scan, interval, voltageCode, position);
    }
    const size_t written = out->Size < sizeof m ? out->Size : sizeof m;
    memcpy((char *)out + offsetof(SduWaveformMeasures, Flags),
           (const char *)&m + offsetof(SduWaveformMeasures, Flags),
           written - offsetof(SduWaveformMeasures, Flags));
    return 1;
}
