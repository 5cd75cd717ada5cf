// The one grammar for values with SI prefixes, and the formatter that writes
// a double back exactly.
#include "SDKVESKDLL_quantity.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>

namespace {

namespace q = sdkveskdll::quantity;

uint64_t bits(double v) {
    uint64_t b = 0;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

TEST(Quantity, ReadsTheGrammar) {
    struct Case {
        const char *text;
        double value; // compared bit for bit
        const char *unit;
    };
    const Case cases[] = {
        {"1k", 1e3, ""},
        {"1K", 1e3, ""},
        {"2.5MHz", 2.5e6, "Hz"},
        {"2mHz", 2e-3, "Hz"}, // m is milli, M mega
        {"1ms", 1e-3, "s"},
        {"1Ms", 1e6, "s"},
        {"400us", 4e-4, "s"}, // the same double as the literal, not 400 * 1e-6
        {"400\xC2\xB5s", 4e-4, "s"},
        {"400\xCE\xBCs", 4e-4, "s"},
        {"0.4m", 4e-4, ""},
        {"100n", 1e-7, ""},
        {"3p", 3e-12, ""},
        {"1.5G", 1.5e9, ""},
        {"0.0000001", 1e-7, ""},
        {"1e-7", 1e-7, ""},
        {"1E+3k", 1e6, ""},
        {"2.5e-3M", 2500, ""},
        {"-1.2V", -1.2, "V"},
        {"+5", 5, ""},
        {".5", 0.5, ""},
        {"5.", 5, ""},
        {"500mVpp", 0.5, "Vpp"}, // the longest unit that matches
        {"2Vrms", 2, "Vrms"},
        {"2 V", 2, "V"},
        {"500 mV", 0.5, "V"},
        {"10MS/s", 1e7, "S/s"},
        {"50%", 50, "%"},
        {"-0", -0.0, ""},
        {"4.9e-324", 4.9e-324, ""},
        {"1.7976931348623157e308", 1.7976931348623157e308, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        const auto got = q::parse(c.text, {"V", "Vpp", "Vrms", "Hz", "s", "S/s", "%"});
        ASSERT_TRUE(got);
        EXPECT_EQ(bits(got->value), bits(c.value)) << got->value;
        EXPECT_EQ(got->unit, c.unit);
    }
}

TEST(Quantity, RefusesWhatIsNotAQuantity) {
    for (const char *text : {"",    "k",      "-",     ".",      "e3",
                             "1e",  "1e+",    "1x",    "1 ",     " 1",
                             "1  ", "1kk",    "1mk",   "5m%",    "inf",
                             "nan", "0x10",   "1e400", "1e-400", "1e99999999999999999999",
                             "1,5", "1Vpp V", "V"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(q::parse(text, {"V", "Vpp", "%"}));
    }
    // A unit the caller did not name, and a value that must carry none.
    EXPECT_FALSE(q::parseValue("2Hz", "V"));
    EXPECT_FALSE(q::parseValue("2Hz"));
    EXPECT_EQ(q::parseValue("2", "V"), 2.0);
}

TEST(Quantity, FormatsWithThePrefixOfTheExponent) {
    struct Case {
        double value;
        const char *unit;
        const char *text;
    };
    const Case cases[] = {
        {1e-7, "", "100n"},
        {1e-7, "s", "100ns"},
        {2500, "Hz", "2.5kHz"},
        {4e-4, "s", "400us"},
        {0.5, "V", "500mV"},
        {1, "V", "1V"},
        {999.5, "", "999.5"},
        {1e9, "", "1G"},
        {123456789012, "", "123.456789012G"},
        {1e12, "", "1e+12"},
        {1e-13, "", "1e-13"},
        {0, "V", "0V"},
        {-0.0, "", "-0"},
        {-2.5e-6, "V", "-2.5uV"},
        {50, "%", "50%"},
        {0.1 + 0.2, "", "300.00000000000004m"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(q::format(c.value, c.unit), c.text);
    EXPECT_EQ(q::format(1e-7, "", q::Notation::Plain), "1e-07");
    EXPECT_EQ(q::format(4e-4, "", q::Notation::Plain), "4e-04");
    EXPECT_EQ(q::format(2500, "", q::Notation::Plain), "2500");
    EXPECT_EQ(q::format(NAN), "nan");
    EXPECT_EQ(q::format(-INFINITY), "-inf");
}

// Every finite double, in both notations, reads back as its own bits.
TEST(Quantity, FormatRoundTripsEveryDouble) {
    std::mt19937_64 random(7);
    const double edges[] = {0.0,
                            -0.0,
                            4.9e-324,
                            -4.9e-324,
                            2.2250738585072014e-308,
                            1.7976931348623157e308,
                            1e-12,
                            999.9999999999999,
                            1e12,
                            0.1 + 0.2};
    auto check = [](double v) {
        for (auto notation : {q::Notation::Prefixed, q::Notation::Plain}) {
            const std::string text = q::format(v, "Hz", notation);
            const auto back = q::parse(text, {"Hz"});
            ASSERT_TRUE(back) << text;
            ASSERT_EQ(bits(back->value), bits(v)) << text;
        }
    };
    for (double v : edges)
        check(v);
    for (int i = 0; i < 20000; ++i) {
        double v = 0;
        const uint64_t b = random();
        std::memcpy(&v, &b, sizeof v);
        if (std::isfinite(v)) check(v);
        // Values of the instrument's own scale, where the prefixes are used.
        check(std::ldexp(static_cast<double>(b >> 11), -53) * std::pow(10.0, (b % 30) - 15.0));
    }
}

TEST(Quantity, FormatsSignificantDigitsForPeople) {
    struct Case {
        double value;
        const char *unit;
        int digits;
        const char *text;
    };
    const Case cases[] = {
        {0.5, "V", 3, "500 mV"},    {999.96, "Hz", 3, "1 kHz"}, // rounds into the next prefix
        {2.5e-6, "s", 3, "2.5 us"}, {1234567, "S/s", 3, "1.23 MS/s"}, {0, "V", 3, "0 V"},
        {-0.02, "V", 2, "-20 mV"},  {5e-14, "s", 3, "0.05 ps"},       {2e13, "Hz", 3, "20000 GHz"},
        {12.5, "%", 3, "12.5 %"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(q::formatSignificant(c.value, c.unit, c.digits), c.text);
}

} // namespace
