/*
 * A scriptable stand-in for the instrument's driver library, for tests.
 *
 * It implements every driver entry (exported by ordinal on Windows, by name
 * natively), logs each call with its arguments and with copies of the records
 * as the driver sees them at that moment, returns scripted results and fills
 * buffers from scripted records. The SDK's test build logs its sleep requests
 * here too (entry FAKE_SLEEP), so one log holds driver calls and sleeps in
 * order. Not thread-safe: one test at a time.
 */
#ifndef FAKE_DRIVER_H
#define FAKE_DRIVER_H

#include "SDKVESKDLL.h"

#if defined(_WIN32)
#define FAKE_API
#else
#define FAKE_API __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Pseudo-entry of a sleep request in the log; driver entries use their ordinal. */
#define FAKE_SLEEP 0

/* One logged call. args holds the integer arguments after the device number,
 * in order (codes as the driver received them):
 *   1, 2, 6, 7, 8, 14, 23, 25, 102: none
 *   3  SetTriggerAndSampleRate   slope                         (+ acq)
 *   4  SetVoltageAndCoupling     ch1V, ch2V, ch1C, ch2C, source
 *   5  SetOffset                 ch1V, ch2V, source, extra     (+ offsets)
 *   9  GetChannelLevel           count                         (pointers[0] words)
 *   13 SetFilt                   ch1Filter, ch2Filter, triggerFilter
 *   16 ReadData                  captureWord, first, second    (+ acq, offsets,
 *                                                               pointers[0..1] ch1, ch2)
 *   22 SetTriggerAndSampleRateAlt slope, filter, 0, 0, 0, 2     (+ acq)
 *   0  sleep                     milliseconds
 * pointers[2] holds the record pointer of entries 3, 5, 16 and 22. */
typedef struct FakeCall {
    uint16_t entry;
    uint16_t argCount;
    uint32_t dev;
    uint32_t args[8];
    const void *pointers[3];
    int hasAcq;
    AcquisitionSettings acq;
    int hasOffsets;
    OffsetSettings offsets;
} FakeCall;

/* What the device was last told, for fills that depend on the settings. */
typedef struct FakeDeviceState {
    uint16_t ch1Voltage, ch2Voltage, ch1Coupling, ch2Coupling, triggerSource;
    int hasAcq;
    AcquisitionSettings acq; /* as last sent by entry 3 or 22 (with the length code) */
    int hasOffsets;
    OffsetSettings offsets; /* as last sent by entry 5 */
    uint32_t reads;         /* drvReadData calls so far */
} FakeDeviceState;

/* Fills a read; entries is 10240 or 32768 by the record-length code. */
typedef void (*FakeReadFill)(void *context, const FakeDeviceState *state, uint16_t *ch1,
                             uint16_t *ch2, uint32_t entries);

/* Clears the log and every script: results 1 for every entry but
 * drvQueryVariant (0), capture word 0, read values 0, no level words, no read
 * records, logging on. */
FAKE_API void fakeDriverReset(void);
/* The result an entry returns once its queued results are used up. */
FAKE_API void fakeDriverSetResult(uint16_t entry, uint16_t result);
/* Queues a result for the entry's next call (first in, first out). */
FAKE_API void fakeDriverQueueResult(uint16_t entry, uint16_t result);
FAKE_API void fakeDriverSetCaptureWord(uint32_t captureWord);
FAKE_API void fakeDriverSetReadParams(uint32_t first, uint32_t second);
/* Words drvGetChannelLevel writes (at most its count). */
FAKE_API void fakeDriverSetLevelWords(const uint16_t *words, uint32_t count);
/* Record a read writes into channel 1 or 2: entries beyond count, or beyond the
 * read's length, are left as they were. */
FAKE_API void fakeDriverSetReadRecord(int channel, const uint16_t *data, uint32_t count);
/* A fill function that replaces the read records while set (NULL to clear). */
FAKE_API void fakeDriverSetReadFill(FakeReadFill fill, void *context);
/* Turns the call log on or off (long runs). */
FAKE_API void fakeDriverSetLogging(int enabled);

FAKE_API uint32_t fakeDriverCallCount(void);
/* Copies call index of the log; returns 0 when index is out of range. */
FAKE_API int fakeDriverGetCall(uint32_t index, FakeCall *call);
FAKE_API void fakeDriverGetState(FakeDeviceState *state);

/* The SDK test build's sleep: logs the request and returns at once. */
FAKE_API void fakeDriverRecordSleep(uint32_t milliseconds);

#ifdef __cplusplus
}
#endif

#endif /* FAKE_DRIVER_H */
