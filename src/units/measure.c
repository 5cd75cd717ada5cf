/* Measures of a record: levels, span, and the period from level crossings. */
#include "SDKVESKDLL_units.h"

#include <math.h>
#include <string.h>

#define SMALLEST_SPAN 8 /* codes; a smaller span's crossings are noise */
#define HYSTERESIS 0.1  /* of the span, either side of the middle */
#define FIRST_WRAPPED 0x8000u

/* A code on the screen's 0..255: overshoot above counts as 255, below
 * (wrapped to large values) as 0. */
static int screenCode(uint16_t code) {
    if (code >= FIRST_WRAPPED) return 0;
    return code > 255 ? 255 : code;
}

/* Mean distance in entries between successive rising crossings; 0 with fewer
 * than two. */
static double meanPeriod(const uint16_t *record, uint32_t count, int low, int high) {
    const double middle = (low + high) / 2.0, band = (high - low) * HYSTERESIS;
    int below = screenCode(record[0]) < middle;
    uint32_t first = 0, last = 0, crossings = 0;
    for (uint32_t i = 1; i < count; ++i) {
        const int code = screenCode(record[i]);
        if (below && code > middle + band) {
            below = 0;
            if (crossings++ == 0) first = i;
            last = i;
        } else if (!below && code < middle - band) {
            below = 1;
        }
    }
    return crossings < 2 ? 0 : (double)(last - first) / (double)(crossings - 1);
}

uint16_t SDK_CALL sduMeasure(const uint16_t *record, uint32_t count, double interval,
                             uint16_t voltageCode, uint16_t position, SduMeasures *out) {
    if (!record || !out || count == 0) return 0;
    int low = 255, high = 0;
    double sum = 0, squares = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const int code = screenCode(record[i]);
        const double volts = sduCodeToVolts((uint16_t)code, voltageCode, position);
        if (code < low) low = code;
        if (code > high) high = code;
        sum += volts;
        squares += volts * volts;
    }
    SduMeasures m;
    memset(&m, 0, sizeof m);
    m.Minimum = sduCodeToVolts((uint16_t)low, voltageCode, position);
    m.Maximum = sduCodeToVolts((uint16_t)high, voltageCode, position);
    m.PeakToPeak = (high - low) * sduVoltsPerDivision(voltageCode) / SDU_CODES_PER_DIVISION;
    m.Mean = sum / count;
    m.Rms = sqrt(squares / count);
    m.ClippedLow = low == 0;
    m.ClippedHigh = high == 255;
    if (high - low >= SMALLEST_SPAN && interval > 0) {
        const double entries = meanPeriod(record, count, low, high);
        if (entries > 0) {
            m.Period = entries * interval;
            m.Frequency = 1 / m.Period;
        }
    }
    *out = m;
    return 1;
}
