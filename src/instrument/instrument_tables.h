/* The instrument's fixed tables, written once for the library's processing
 * and rendering and for the application kit: volts per division of each
 * voltage-range code, time per division and sample rates of each time base,
 * and the expansion ratios of the fast time bases. C99 and C++: C sees
 * `static const` tables, C++ `constexpr` ones in sdk::instrument. Every
 * value is the double nearest the decimal written, so all users share bits. */
#ifndef SDK_INSTRUMENT_TABLES_H
#define SDK_INSTRUMENT_TABLES_H

#ifdef __cplusplus
#define SDK_INSTRUMENT_TABLE constexpr
namespace sdk::instrument {
#else
#define SDK_INSTRUMENT_TABLE static const
#endif

enum {
    kVoltageCodes = 9,            /* voltage-range codes 0..8 */
    kTimeBases = 25,              /* time bases 0..24; any other takes kDefaultTimeBase */
    kExpandedTimeBases = 11,      /* time bases 0..10 are expanded by a ratio */
    kLastCallerKernelTimeBase = 3 /* 0..3 expand with the caller's kernel, 4..10 linear */
};

/* 1-2-5 steps from 10 mV to 5 V a division. */
SDK_INSTRUMENT_TABLE double kVoltsPerDivision[kVoltageCodes] = {0.01, 0.02, 0.05, 0.1, 0.2,
                                                                0.5,  1,    2,    5};

typedef struct TimeBaseRow {
    double secondsPerDivision;
    double singleRate; /* millions of samples per second */
    double dualRate;   /* both channels on, trigger source not 2; 0: the single rate only */
} TimeBaseRow;

/* Five time bases a line, 0 to 24, in steps of 1, 2, 4 a decade. */
SDK_INSTRUMENT_TABLE TimeBaseRow kTimeBaseRows[kTimeBases] = {
    {4e-9, 150, 75}, {1e-8, 150, 75},  {2e-8, 150, 75}, {4e-8, 150, 75},  {1e-7, 150, 75},
    {2e-7, 150, 75}, {4e-7, 150, 75},  {1e-6, 150, 75}, {2e-6, 150, 75},  {4e-6, 150, 75},
    {1e-5, 100, 75}, {2e-5, 50, 0},    {4e-5, 25, 0},   {1e-4, 10, 0},    {2e-4, 5, 0},
    {4e-4, 2.5, 0},  {0.001, 1, 0},    {0.002, 0.5, 0}, {0.004, 0.25, 0}, {0.01, 0.1, 0},
    {0.02, 0.05, 0}, {0.04, 0.025, 0}, {0.1, 0.01, 0},  {0.2, 0.005, 0},  {0.4, 0.0025, 0},
};

/* Every time base past the table. */
SDK_INSTRUMENT_TABLE TimeBaseRow kDefaultTimeBase = {1.0, 20, 0};

typedef struct ExpansionRatio {
    double single; /* expanded entries per raw sample */
    double dual;   /* ChannelMode 2 with TriggerSource not 2 */
} ExpansionRatio;

/* Time bases 0..10. */
SDK_INSTRUMENT_TABLE ExpansionRatio kExpansionRatios[kExpandedTimeBases] = {
    {1650, 3320},  {666, 1336},   {332, 666},  {166, 332},   {67, 133},    {33.5, 67},
    {16.65, 33.5}, {6.65, 13.32}, {3.33, 6.7}, {1.67, 3.34}, {1.33, 1.33},
};

#ifdef __cplusplus
} /* namespace sdk::instrument */
#endif
#undef SDK_INSTRUMENT_TABLE

#endif /* SDK_INSTRUMENT_TABLES_H */
