// The correctly rounded sine against MPFR: on every argument of the sin(x)/x
// table, on the doubles nearest the multiples of pi/2 in the domain (where
// the reduction cancels most), and on seeded random arguments, for every
// vector unit the CPU runs.
#include "processing/correctly_rounded_sine.h"
#include "processing/processing.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

namespace {

using sdk::processing::accurateSine;
using sdk::processing::correctlyRoundedSines;
using sdk::processing::kSineDomain;
using sdk::processing::VectorUnit;
using sdk::processing::vectorUnitAvailable;

// The ratios sdChannelDataBuffer expands by.
const double kRatios[] = {1650,  3320, 666,   1336, 332, 166,  67,   133, 33.5,
                          16.65, 6.65, 13.32, 3.33, 6.7, 1.67, 3.34, 1.33};

const VectorUnit kUnits[] = {VectorUnit::Baseline, VectorUnit::Avx2, VectorUnit::Avx512};

// sin(x) at 200 bits, rounded to the nearest double.
class MpfrSine {
  public:
    MpfrSine() {
        mpfr_init2(x_, 53);
        mpfr_init2(y_, 200);
    }
    ~MpfrSine() {
        mpfr_clear(x_);
        mpfr_clear(y_);
        mpfr_free_cache();
    }
    double operator()(double x) {
        mpfr_set_d(x_, x, MPFR_RNDN);
        mpfr_sin(y_, x_, MPFR_RNDN);
        return mpfr_get_d(y_, MPFR_RNDN);
    }

  private:
    mpfr_t x_, y_;
};

// The arguments of the table, computed as the table computes them.
std::vector<double> tableArguments() {
    std::vector<double> x;
    for (double ratio : kRatios) {
        for (int u = 1; u < ratio; ++u) {
            const double d = u / ratio;
            for (int t = -sdk::processing::kSincHalfWidth; t <= sdk::processing::kSincHalfWidth;
                 ++t)
                x.push_back(3.141592653589793 * (d - t));
        }
    }
    return x;
}

// Checks every argument on every unit; returns the accurate path's count on
// the baseline.
int expectCorrectlyRounded(const std::vector<double> &x) {
    MpfrSine sine;
    std::vector<double> expected(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        expected[i] = sine(x[i]);
    int accurate = -1;
    for (VectorUnit unit : kUnits) {
        if (!vectorUnitAvailable(unit)) continue;
        std::vector<double> got(x.size());
        const int count =
            correctlyRoundedSines(x.data(), got.data(), static_cast<int>(x.size()), unit);
        if (unit == VectorUnit::Baseline) accurate = count;
        int wrong = 0;
        for (size_t i = 0; i < x.size(); ++i) {
            // Bit for bit: the sign of a zero counts too.
            if (std::memcmp(&got[i], &expected[i], sizeof(double)) != 0 && ++wrong <= 5)
                ADD_FAILURE() << "unit " << static_cast<int>(unit) << ": sin(" << std::hexfloat
                              << x[i] << ") = " << got[i] << ", rounded " << expected[i];
        }
        EXPECT_EQ(wrong, 0) << "unit " << static_cast<int>(unit);
    }
    return accurate;
}

TEST(SineAgainstMpfr, EveryArgumentOfTheTable) {
    const std::vector<double> x = tableArguments();
    ASSERT_EQ(x.size(), 162624u);
    const int accurate = expectCorrectlyRounded(x);
    int libmWrong = 0;
    MpfrSine sine;
    for (double a : x) {
        // The accurate path alone decides every one of them, too.
        double s;
        EXPECT_TRUE(accurateSine(a, s)) << std::hexfloat << a;
        EXPECT_EQ(s, sine(a)) << std::hexfloat << a;
        libmWrong += std::sin(a) != sine(a);
    }
    std::printf("table arguments: %zu, accurate path taken %d times; the platform's sin is "
                "not the rounded value on %d\n",
                x.size(), accurate, libmWrong);
}

TEST(SineAgainstMpfr, ArgumentsNearMultiplesOfHalfPi) {
    std::vector<double> x;
    MpfrSine sine;
    mpfr_t v;
    mpfr_init2(v, 200);
    for (int k = -22; k <= 22; ++k) {
        mpfr_const_pi(v, MPFR_RNDN);
        mpfr_mul_si(v, v, k, MPFR_RNDN);
        mpfr_div_2ui(v, v, 1, MPFR_RNDN);
        double a = mpfr_get_d(v, MPFR_RNDN);
        for (int step = 0; step < 4; ++step)
            a = std::nextafter(a, -HUGE_VAL);
        for (int step = 0; step < 9; ++step, a = std::nextafter(a, HUGE_VAL))
            if (std::fabs(a) <= kSineDomain) x.push_back(a);
    }
    mpfr_clear(v);
    expectCorrectlyRounded(x);
}

TEST(SineAgainstMpfr, RandomArguments) {
    std::mt19937_64 rng(20261225);
    std::uniform_real_distribution<double> uniform(-kSineDomain, kSineDomain);
    std::uniform_real_distribution<double> exponent(-40.0, std::log2(kSineDomain));
    std::vector<double> x(3000000);
    for (size_t i = 0; i < x.size(); ++i) {
        // Most across the domain, some small in magnitude (and negative).
        x[i] = i % 8 != 0 ? uniform(rng) : (i % 16 == 0 ? -1 : 1) * std::exp2(exponent(rng));
    }
    const int accurate = expectCorrectlyRounded(x);
    std::printf("random arguments: %zu, accurate path taken %d times\n", x.size(), accurate);
}

TEST(SineAgainstMpfr, EdgesOfTheDomain) {
    const double cases[] = {0.0, -0.0, 0x1p-1074, -0x1p-30, kSineDomain};
    expectCorrectlyRounded(std::vector<double>(std::begin(cases), std::end(cases)));
    const double outside[] = {std::nextafter(kSineDomain, HUGE_VAL), -1e300, HUGE_VAL, -HUGE_VAL,
                              std::nan("")};
    for (double a : outside) {
        double s[1];
        correctlyRoundedSines(&a, s, 1, VectorUnit::Baseline);
        EXPECT_TRUE(std::isnan(s[0])) << a;
    }
}

} // namespace
