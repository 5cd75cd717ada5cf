#include "processing_reference.h"

#include "processing/correctly_rounded_sine.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace reference {

void buildSincTable(double *coefficients, double ratio) {
    for (int u = 1; u < ratio; ++u) {
        const double d = u / ratio;
        for (int t = -10; t <= 10; ++t) {
            coefficients[(t + 10) * 5000 + u] =
                sdk::processing::correctlyRoundedSine(3.141592653589793 * (d - t)) /
                (3.141592653589793 * (d - t));
        }
    }
}

void copyRecord(uint16_t *expanded, const uint16_t *raw, int entries) {
    for (int i = 0; i < entries; ++i)
        expanded[i] = raw[i];
}

namespace {

constexpr int kRaw = 10240;
constexpr int kWork = 50000;

// Raw entry, index clamped to the record (the library's safety rule).
int rawAt(const uint16_t *raw, long i) { return raw[std::clamp<long>(i, 0, kRaw - 1)]; }

struct Work {
    std::vector<int32_t> entries = std::vector<int32_t>(kWork, 0);
    void put(long k, int32_t v) {
        if (k >= 0 && k < kWork) entries[k] = v;
    }
    int32_t get(long k) const { return k >= 0 && k < kWork ? entries[k] : 0; }
};

void step(const uint16_t *raw, double R, long P, long N, long Q, Work &work) {
    for (long k = 0; k <= N - Q - 1; ++k) {
        work.put(Q + k, rawAt(raw, P + static_cast<long>(std::floor(k / R))));
    }
    for (long i = 1; i <= Q; ++i) {
        const long n = P - static_cast<long>(std::floor(i / R));
        if (n >= 0) work.put(Q - i, rawAt(raw, n));
    }
}

void linear(const uint16_t *raw, double R, long P, long N, long Q, Work &work) {
    int v = raw[P];
    for (long i = 0; i < (N - Q) / R; ++i) {
        const int w = P + 1 + i >= 10240 ? raw[10239] : raw[P + 1 + i];
        const double g = (w - v) / R;
        for (long j = 0;; ++j) {
            const long k = Q + static_cast<long>(i * R) + j;
            if (k >= N) break;
            work.put(k, static_cast<int32_t>(v + j * g));
            if (j + 1 >= R) break;
        }
        v = w;
    }
    v = raw[P];
    for (long i = 0; i < Q / R; ++i) {
        const int w = rawAt(raw, P - 1 - i);
        const double g = (w - v) / R;
        for (long j = 0;; ++j) {
            const long k = Q - static_cast<long>(i * R) - j;
            if (k <= 0) break;
            work.put(k, static_cast<int32_t>(v + j * g));
            if (j + 1 >= R) break;
        }
        v = w;
    }
}

void sinc(const uint16_t *raw, double R, long P, long N, int position, Work &work,
          SincTable &table) {
    const long M = static_cast<long>(std::floor(N / R)) + 1;
    const long K = position * M / 100;
    const long s = P - K;
    if (R != table.ratio) {
        table.ratio = R;
        ++table.builds;
        if (R > 1) buildSincTable(table.coefficients.data(), R);
    }
    for (long i = 0; i < M; ++i)
        work.put(static_cast<long>(std::floor(i * R)), rawAt(raw, s + i));
    if (!(R > 1)) return;
    for (long i = 0; i < M; ++i) {
        const long r = s + i;
        const long b = static_cast<long>(std::floor(i * R));
        for (int u = 1; u < R; ++u) {
            if (rawAt(raw, r) == 255 && rawAt(raw, r + 1) == 255) {
                work.put(b + u, 255);
            } else if (rawAt(raw, r) == 0 && rawAt(raw, r + 1) == 0) {
                work.put(b + u, 0);
            } else {
                double sum = 0.0;
                for (int t = -10; t <= 10; ++t) {
                    sum += rawAt(raw, r + t) * table.coefficients[(t + 10) * 5000 + u];
                }
                work.put(b + u, static_cast<int16_t>(static_cast<int32_t>(sum)));
            }
        }
    }
}

} // namespace

void interpolateRecord(uint16_t mode, double ratio, uint16_t *expanded, const uint16_t *raw,
                       const AcquisitionSettings &acq, SincTable &table) {
    const int position = std::min<int>(acq.TriggerPosition, 100);
    long P = position == 100 ? 10239 : static_cast<long>(position * 102.4);
    if (P < 40) P = 40;
    long N, Q;
    if (acq.TimeBase >= 5) {
        N = 10240;
        Q = P;
    } else {
        N = 32768;
        Q = position == 100 ? 32767 : static_cast<long>(position * 327.68);
    }
    Work work;
    if (mode == 0) {
        step(raw, ratio, P, N, Q, work);
    } else if (mode == 2) {
        linear(raw, ratio, P, N, Q, work);
    } else {
        sinc(raw, ratio, P, N, position, work, table);
    }
    for (long k = 0; k < N; ++k)
        expanded[k] = static_cast<uint16_t>(work.get(k + Q - P));
    expanded[0] = expanded[1];
}

void decimateRecord(uint16_t timeBase, uint16_t triggerPosition, uint16_t *display,
                    const uint16_t *record, uint16_t recordLength) {
    const int tp = std::min<int>(triggerPosition, 100);
    int E, S;
    const bool wide = timeBase == 13 || timeBase == 16 || timeBase == 19 || timeBase == 22;
    if (recordLength == 10 || timeBase <= 10) {
        E = 40;
        S = static_cast<int>(tp * 102.4) - 100 * tp;
    } else if (wide) {
        E = 100;
        S = static_cast<int>(tp * 327.68) - 250 * tp;
    } else {
        E = 80;
        S = static_cast<int>(tp * 327.68) - 200 * tp;
    }
    const std::vector<uint16_t> window(record + S, record + S + 250 * E);
    for (int k = 0; k < 250; ++k) {
        const std::vector<uint16_t> column(window.begin() + k * E, window.begin() + (k + 1) * E);
        uint16_t minimum = column[0], maximum = column[0];
        int minIndex = 0, maxIndex = 0;
        for (int j = 1; j < E; ++j) {
            if (column[j] < minimum) {
                minimum = column[j];
                minIndex = j;
            }
            if (column[j] > maximum) {
                maximum = column[j];
                maxIndex = j;
            }
        }
        if (maxIndex > minIndex) {
            display[2 * k] = minimum;
            display[2 * k + 1] = maximum;
        } else {
            display[2 * k] = maximum;
            display[2 * k + 1] = minimum;
        }
    }
}

namespace {

int preTrigger(uint16_t percent) {
    const int p = static_cast<int>(percent * 102.4);
    return p > 10239 ? 10239 : p;
}

void cut(uint16_t *record, int P, long T) {
    std::vector<uint16_t> window(10240, 0);
    for (long m = P - 1, src = T - 1; m >= 0 && src >= 0; --m, --src) {
        if (src <= 32767) window[m] = record[src];
    }
    for (long m = P, src = T; m <= 10239 && src <= 32767; ++m, ++src)
        window[m] = record[src];
    std::copy(window.begin(), window.end(), record);
}

} // namespace

uint16_t softFindTriggerPoint(uint16_t percent, uint16_t level, uint16_t slope, uint16_t *record) {
    const int P = preTrigger(percent);
    const uint16_t L = static_cast<uint16_t>(255 - level);
    const int S = std::max(P, 40);
    const int E = 10240 - P >= 40 ? P + 22528 : P + 22488;
    int T = P;
    for (int i = S; i < E; ++i) {
        const bool inBand = std::abs(static_cast<int>(record[i]) - static_cast<int>(L)) < 10;
        const bool sides = slope == 0 ? record[i - 40] < L && record[i + 40] > L
                                      : record[i - 40] > L && record[i + 40] < L;
        if (inBand && sides) {
            T = i;
            break;
        }
    }
    cut(record, P, T);
    return static_cast<uint16_t>(T);
}

void softFindTriggerPointCopy(uint16_t percent, uint16_t triggerIndex, uint16_t *record) {
    cut(record, preTrigger(percent), triggerIndex);
}

} // namespace reference
