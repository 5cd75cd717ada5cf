// The math trace: the two channels combined in volts, held as codes at its
// own scale, clipped where it leaves the screen.
#include "capture_fixture.h"
#include "cursor_readouts.h"
#include "math_trace.h"

#include <gtest/gtest.h>

namespace viewer {
namespace {

TEST(MathTrace, CombinesTheChannelsInVolts) {
    // Channel 1 at 1.5 V, 0 V, -1 V; channel 2 at 0.5 V, -0.25 V, 2 V (1 V/div, 32 codes a volt).
    auto c = makeCapture({176, 128, 96, 200}, {144, 120, 192, 200});
    c->span = {0, 3}; // the last entry holds no sample
    struct Case {
        uint16_t operation, voltage, position;
        std::vector<uint16_t> codes;
    };
    for (const Case &k : {
             Case{kMathAdd, 6, 128, {192, 120, 160, 0}},
             Case{kMathSubtract, 6, 128, {160, 136, 32, 0}},
             Case{kMathMultiply, 6, 128, {152, 128, 64, 0}},
             // 0.5 V/div from 0 V four divisions up: 3 V is off the screen.
             Case{kMathSubtract, 5, 0, {255, 255, 64, 0}},
         }) {
        MathTrace m;
        m.on = true;
        m.operation = k.operation;
        m.voltage = k.voltage;
        m.position = k.position;
        std::vector<uint16_t> out;
        mathRecord(*c, m, out);
        EXPECT_EQ(out, k.codes) << "operation " << k.operation;
    }
}

TEST(Cursors, ReadTheirDifferencesAndTheTraces) {
    auto c = makeCapture({128, 160, 192}, {128, 96, 64});
    Settings s = defaultSettings();
    s.cursors.time = {true, 0, 2e-6};
    s.cursors.volts[1] = {true, 1, -0.5};
    const std::vector<uint16_t> none;
    const nlohmann::json r = cursorReadouts(*c, none, s);
    EXPECT_DOUBLE_EQ(r["time"]["delta"].get<double>(), 2e-6);
    EXPECT_DOUBLE_EQ(r["time"]["inverse"].get<double>(), 5e5);
    EXPECT_EQ(r["time"]["values"]["ch1"], nlohmann::json({0.0, 2.0}));
    EXPECT_EQ(r["time"]["values"]["ch2"], nlohmann::json({0.0, -2.0}));
    EXPECT_FALSE(r["time"]["values"].contains("math"));
    EXPECT_DOUBLE_EQ(r["ch2"]["delta"].get<double>(), -1.5);
    EXPECT_FALSE(r.contains("ch1"));
    // Beyond the samples, and no 1/dt for cursors on one place.
    s.cursors.time = {true, 5e-6, 5e-6};
    const nlohmann::json beyond = cursorReadouts(*c, none, s);
    EXPECT_TRUE(beyond["time"]["values"]["ch1"][0].is_null());
    EXPECT_TRUE(beyond["time"]["inverse"].is_null());
}

// The CSV reads the sin(x)/x undershoot below code 0 as the negative code
// it is stored as, not as a sample far above the screen.
TEST(Capture, CodesBelowZeroAreVoltsBelowTheScreen) {
    auto c = makeCapture({65535, 0}, {128, 128});
    EXPECT_EQ(recordsCsv(*c), "time_s,ch1_V,ch2_V\n0,-4.03125,0\n1e-06,-4,0\n");
}

} // namespace
} // namespace viewer
