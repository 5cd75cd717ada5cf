// The command set through a session: forms of headers and parameters, every
// error number, the status registers, and that a failing unit changes nothing.
#include "scpi_rig.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace scpi::testing {
namespace {

struct Exchange {
    const char *message;
    const char *response;
};

class Answers : public ::testing::TestWithParam<Exchange> {};

TEST_P(Answers, AsTheClientReadsThem) {
    Rig rig;
    EXPECT_EQ(rig.send(GetParam().message), GetParam().response) << GetParam().message;
    EXPECT_EQ(rig.errors(), "") << GetParam().message;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Answers,
    ::testing::Values(
        Exchange{"*IDN?", "SDKVESKDLL,Fake two-channel scope,0,1.0.0\n"},
        // Short and long forms, any case, optional leading colon.
        Exchange{":TIM:SCAL 2ms;:TIM:SCAL?", "2E-03\n"},
        Exchange{":TIMebase:SCALe 0.002;:TIMEBASE:SCALE?", "2E-03\n"},
        Exchange{"tim:scal 2E-3;:timebase:scale?", "2E-03\n"},
        Exchange{"  :TIM:SCAL   2 MS ;  :TIM:SCAL?  ", "2E-03\n"},
        // The header path: a relative header continues the last one's path.
        Exchange{":TIM:SCAL 4ms;SCAL?", "4E-03\n"},
        Exchange{":TRIG:SOUR CHAN2;SLOP NEG;:TRIG:SOUR?;SLOP?", "CHAN2;NEG\n"},
        Exchange{":CHAN2:SCAL 1;POS 1;:CHAN2:POS?;:CHAN1:POS?", "1E+00;0E+00\n"},
        Exchange{":TRIG:SOUR CHAN2;*OPC;SOUR?", "CHAN2\n"},
        // Nearest table entries; MINimum and MAXimum.
        Exchange{":TIM:SCAL 3ms;SCAL?", "4E-03\n"}, Exchange{":TIM:SCAL 1.4ms;SCAL?", "1E-03\n"},
        Exchange{":TIM:SCAL 500US;SCAL?", "4E-04\n"},
        Exchange{":TIM:SCAL MAX;SCAL?;SCAL MIN;SCAL?", "4E-01;4E-09\n"},
        Exchange{":TIM:RANG 20ms;SCAL?;RANG?", "2E-03;2E-02\n"},
        Exchange{":CHAN2:SCAL 500mV;SCAL?", "5E-01\n"},
        Exchange{":CHANnel2:SCALe 0.3 V;SCAL?", "2E-01\n"},
        Exchange{":CHAN:SCAL 5E-1V;:CHAN1:RANG?", "4E+00\n"},
        Exchange{":CHAN1:RANG MIN;SCAL?", "1E-02\n"},
        Exchange{":CHAN1:POS 1.5DIV;POS?", "1.5E+00\n"},
        Exchange{":CHAN1:POS MIN;POS?", "-3.96875E+00\n"},
        // Character, boolean and integer parameters.
        Exchange{":CHAN1:COUP ac;COUP?;COUP GND;COUP?", "AC;GND\n"},
        Exchange{":CHAN1:DISP OFF;DISP?;DISP 1;DISP?;DISP 0;DISP?;DISP ON;DISP?", "0;1;0;1\n"},
        Exchange{":TRIG:SOUR CHANNEL2;SOUR?;SOUR EXT;SOUR?", "CHAN2;EXT\n"},
        Exchange{":TRIG:LEV 250mV;LEV?;LEV -1.5;LEV?", "2.5E-01;-1.5E+00\n"},
        Exchange{":TRIG:POS 25PCT;POS?;POS 33.6;POS?", "25;34\n"},
        Exchange{":TRIG:SWE NORM;SWE?;SWE single;SWE?", "NORM;SING\n"},
        Exchange{":TRIG:MODE EDGE;MODE?", "EDGE\n"},
        Exchange{":ACQ:POIN 32768;POIN?;POIN MIN;POIN?", "32768;10240\n"},
        Exchange{":ACQ:INT LIN;INT?;INT step;INT?;INT SINC;INT?", "LIN;STEP;SINC\n"},
        Exchange{":ACQ:MODE ROLL;MODE?;MODE ALT;MODE?;MODE NORM;MODE?", "ROLL;ALT;NORM\n"},
        Exchange{":TIM:SCAL 1ms;:ACQ:SRAT?", "1E+06\n"},
        // Run control.
        Exchange{":STOP;:RST?;:RUN;:RSTATE?;:SING;:RST?", "STOP;RUN;SING\n"},
        Exchange{":STOP;:TRIG:STAT?;:DIG;:TRIG:STAT?;:RST?", "STOP;STOP;STOP\n"},
        Exchange{":AUT;:TIM:SCAL?;:CHAN1:SCAL?", "4E-04;5E-01\n"},
        // Common commands and the system subtree.
        Exchange{"*ESE 36;*ESE?;*ESE #H21;*ESE?;*ESE #B11;*ESE?", "36;33;3\n"},
        Exchange{"*SRE 255;*SRE?", "191\n"},
        Exchange{"*OPC?;*IDN?", "1;SDKVESKDLL,Fake two-channel scope,0,1.0.0\n"},
        Exchange{"*TST?;*WAI;:SYST:VERS?", "0;1999.0\n"},
        Exchange{":SYST:ERR?;:SYSTEM:ERROR:NEXT?;:SYST:ERR:COUN?",
                 "0,\"No error\";0,\"No error\";0\n"},
        Exchange{":TIM:SCAL 2ms;*RST;:TIM:SCAL?", "1E-03\n"}, Exchange{"", ""},
        Exchange{":RUN", ""}));

struct Refusal {
    const char *message;
    const char *errors; // the numbers queued
};

class Errors : public ::testing::TestWithParam<Refusal> {};

TEST_P(Errors, QueueTheirNumberAndChangeNothing) {
    Rig rig;
    ScopeSettings before = rig.fake.settings();
    EXPECT_EQ(rig.send(GetParam().message), "") << GetParam().message;
    EXPECT_EQ(rig.errors(), GetParam().errors) << GetParam().message;
    EXPECT_TRUE(sameSettings(rig.fake.settings(), before)) << GetParam().message;
    EXPECT_EQ(rig.fake.runState(), RunState::Running) << GetParam().message;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Errors,
    ::testing::Values(
        Refusal{"\xff", "-101"}, Refusal{":TIM:SCAL 1ms;;", "-102"}, Refusal{":TIM:", "-102"},
        Refusal{":TIM:SCAL +", "-102"}, Refusal{":TIM:SCAL 1,", "-102"},
        Refusal{":TIM:SCAL 1 2", "-103"}, Refusal{":TIM:SCAL FAST", "-104"},
        Refusal{":TIM:SCAL 'fast'", "-104"}, Refusal{":CHAN1:COUP 1", "-104"},
        Refusal{":TIM:SCAL? 1", "-108"}, Refusal{":TIM:SCAL 1,2", "-108"},
        Refusal{":RUN 1", "-108"}, Refusal{":TIM:SCAL", "-109"}, Refusal{"*ESE", "-109"},
        Refusal{":TIM:SCAL(1)", "-111"}, Refusal{":ABCDEFGHIJKLM", "-112"}, Refusal{":FOO", "-113"},
        Refusal{"*IDN", "-113"}, Refusal{":TRIG:STAT", "-113"}, Refusal{":TIMEB:SCAL 1ms", "-113"},
        Refusal{":TIM:SCAL2 1ms", "-113"}, Refusal{":CHAN3:SCAL 1", "-114"},
        Refusal{":CHAN0:DISP 1", "-114"}, Refusal{":TIM:SCAL 1e999", "-123"},
        Refusal{":TIM:SCAL 2mV", "-131"}, Refusal{":TIM:SCAL 2XS", "-131"},
        Refusal{":TIM:SCAL 1ABCDEFGHIJKLM", "-134"}, Refusal{"*ESE 2V", "-138"},
        Refusal{":CHAN1:DISP 1V", "-138"}, Refusal{":TRIG:SOUR ABCDEFGHIJKLM", "-144"},
        Refusal{":DISP:DATA? \"PNG", "-151"}, Refusal{":TIM:SCAL #3123", "-168"},
        Refusal{":TIM:SCAL (1)", "-178"}, Refusal{":TIM:SCAL 1", "-222"},
        Refusal{":CHAN1:SCAL 0", "-222"}, Refusal{":TRIG:POS 101", "-222"},
        Refusal{"*ESE 256", "-222"}, Refusal{":TRIG:LEV 41", "-222"},
        Refusal{":ACQ:POIN 20000", "-224"}, Refusal{":CHAN1:COUP XY", "-224"},
        Refusal{":CHAN1:DISP MAYBE", "-224"}, Refusal{":DISP:DATA? BMP", "-224"},
        Refusal{":TIM:SCAL 1;:TIM:SCAL 1", "-222 -222"},
        // A command error ends the message: the :STOP after it never runs.
        Refusal{":FOO;:STOP", "-113"}, Refusal{":TIM:SCAL 1ms,2;:STOP", "-108"}));

TEST(Errors, AnExecutionErrorEndsOnlyItsUnit) {
    Rig rig;
    EXPECT_EQ(rig.send(":TIM:SCAL 2ms;:TIM:SCAL 1;:TIM:SCAL?"), "2E-03\n");
    EXPECT_EQ(rig.errors(), "-222");
    EXPECT_EQ(rig.send(":TIM:SCAL?;:FOO;*OPC?"), "2E-03\n");
    EXPECT_EQ(rig.errors(), "-113");
}

TEST(Errors, ANewLineStartsAtTheRoot) {
    Rig rig;
    rig.send(":TRIG:SOUR CHAN2");
    EXPECT_EQ(rig.send("SLOP?"), "");
    EXPECT_EQ(rig.errors(), "-113");
}

TEST(Errors, TheInstrumentsRefusalIsASettingsConflict) {
    Rig rig;
    rig.send(":TIM:SCAL 100us");
    const ScopeSettings before = rig.fake.settings();
    rig.send(":ACQ:MODE ROLL");
    EXPECT_EQ(rig.send(":SYST:ERR?"),
              "-221,\"Settings conflict;roll mode needs 1 ms/div or slower\"\n");
    EXPECT_TRUE(sameSettings(rig.fake.settings(), before));
}

TEST(Errors, CapturesThatFail) {
    Rig rig(EngineOptions{std::chrono::milliseconds(20)});
    rig.fake.failCaptures(CaptureResult::Timeout);
    rig.send(":DIG");
    EXPECT_EQ(rig.send(":SYST:ERR?"), "-200,\"Execution error;no capture within 20 ms\"\n");
    rig.fake.failCaptures(CaptureResult::NoInstrument);
    rig.send(":DIG CHAN2");
    EXPECT_EQ(rig.errors(), "-241");
}

TEST(Errors, NoRecordHeldIsStaleData) {
    Rig rig;
    rig.send(":STOP");
    EXPECT_EQ(rig.send(":WAV:DATA?;:WAV:PRE?;:WAV:POIN?"), "");
    EXPECT_EQ(rig.errors(), "-230 -230 -230");
    EXPECT_EQ(rig.send(":MEAS:VPP?"), "9.9E37\n");
}

TEST(Errors, TheQueueKeepsTheOldestAndSaysItOverflowed) {
    Rig rig;
    for (int i = 0; i < 30; ++i)
        rig.send(i == 0 ? ":TIM:SCAL 1" : ":FOO");
    EXPECT_EQ(rig.send(":SYST:ERR:COUN?"), "20\n");
    EXPECT_EQ(rig.send(":SYST:ERR?"), "-222,\"Data out of range\"\n");
    std::string last;
    for (int i = 1; i < 20; ++i)
        last = rig.send(":SYST:ERR?");
    EXPECT_EQ(last, "-350,\"Queue overflow\"\n");
    EXPECT_EQ(rig.send(":SYST:ERR?"), "0,\"No error\"\n");
}

TEST(Errors, AnUnreadResponseIsInterruptedByTheNextMessage) {
    Rig rig;
    rig.session.receive("*OPC?");
    rig.session.receive(":TIM:SCAL?");
    EXPECT_EQ(rig.session.takeOutput(), "1E-03\n");
    EXPECT_EQ(rig.errors(), "-410");
}

TEST(Errors, AnUnterminatedQueryDoesNotRun) {
    Rig rig;
    rig.session.endOfInput(":STOP;*IDN?");
    rig.session.endOfInput(":STOP");
    EXPECT_EQ(rig.session.takeOutput(), "");
    EXPECT_EQ(rig.errors(), "-420");
    EXPECT_EQ(rig.fake.runState(), RunState::Running);
}

TEST(Status, EventRegisterBitsByErrorClass) {
    Rig rig;
    const struct {
        const char *message;
        const char *events;
    } cases[] = {{":FOO", "32"}, {":TIM:SCAL 1", "16"}, {"*OPC", "1"}, {"", "0"}};
    for (const auto &c : cases) {
        rig.send(c.message);
        EXPECT_EQ(rig.send("*ESR?"), std::string(c.events) + "\n") << c.message;
    }
    rig.session.receive("*OPC?");
    rig.session.receive("*ESR?");
    EXPECT_EQ(rig.session.takeOutput(), "4\n"); // query error: -410
}

TEST(Status, PowerOnIsSetOnceAndClearedByReading) {
    FakeInstrument fake;
    Engine engine(fake);
    Session session(engine);
    session.receive("*ESR?;*ESR?");
    EXPECT_EQ(session.takeOutput(), "128;0\n");
}

TEST(Status, StatusByteSummaries) {
    Rig rig;
    EXPECT_EQ(rig.send("*STB?"), "0\n");
    EXPECT_EQ(rig.send("*IDN?;*STB?").substr(42), "16\n"); // message available
    rig.send("*ESE 32;*SRE 32;:FOO");
    EXPECT_EQ(rig.send("*STB?"), "100\n"); // error queue, event summary, master summary
    EXPECT_EQ(rig.send("*CLS;*STB?;*ESR?;:SYST:ERR?"), "0;0;0,\"No error\"\n");
}

TEST(Status, SharedByEverySessionOfTheEngine) {
    Rig rig;
    Session other(rig.engine);
    other.receive(":FOO");
    EXPECT_EQ(rig.send(":SYST:ERR?"), "-113,\"Undefined header\"\n");
    rig.send(":WAV:SOUR CHAN2");
    other.receive(":WAV:SOUR?");
    EXPECT_EQ(other.takeOutput(), "CHAN1\n"); // transfer settings are the connection's
}

double numberIn(const std::string &answer) { return std::strtod(answer.c_str(), nullptr); }

TEST(Measures, OfTheSignalsOnScreen) {
    Rig rig; // 1 ms/div, 1 V/div: a 1 kHz 2 Vpp sine and a 2.5 kHz 1 Vpp square
    const struct {
        const char *query;
        double truth, tolerance;
    } cases[] = {{":MEAS:FREQ? CHAN1", 1000, 0.01},       {":MEAS:PER?", 1e-3, 0.01},
                 {":MEAS:VPP? CHANNEL1", 2, 0.03},        {":MEAS:FREQ? CHAN2", 2500, 0.01},
                 {":MEAS:VPP? CHAN2", 1, 0.03},           {":MEAS:VMAX? CHAN2", 0.5, 0.03},
                 {":MEAS:VMIN? CHAN2", -0.5, 0.03},       {":MEAS:VRMS? CHAN2", 0.5, 0.03},
                 {":MEAS:VAMP? CHAN2", 1, 0.03},          {":MEAS:DUTY? CHAN2", 50, 0.01},
                 {":MEAS:PWID? CHAN2", 2e-4, 0.01},       {":MEAS:NWID? CHAN2", 2e-4, 0.01},
                 {":MEAS:SOUR CHAN2;:MEAS:VPP?", 1, 0.03}};
    for (const auto &c : cases) {
        const double value = numberIn(rig.send(c.query));
        EXPECT_NEAR(value, c.truth, std::fabs(c.truth) * c.tolerance) << c.query;
    }
    EXPECT_EQ(rig.errors(), "");
    // A grounded channel is flat: no period, no edges.
    rig.send(":CHAN1:COUP GND");
    EXPECT_EQ(rig.send(":MEAS:FREQ? CHAN1;DUTY? CHAN1;RIS? CHAN1"), "9.9E37;9.9E37;9.9E37\n");
}

TEST(Measures, AClippedRecordHasNoLevelsButItsFrequency) {
    Rig rig;
    rig.send(":CHAN1:SCAL 10mV");
    EXPECT_EQ(rig.send(":MEAS:VPP?;VMAX?;VAV?;DUTY?;RIS?"), "9.9E37;9.9E37;9.9E37;9.9E37;9.9E37\n");
    EXPECT_NEAR(numberIn(rig.send(":MEAS:FREQ?")), 1000, 10);
}

TEST(Screen, ThePngAsABlock) {
    Rig rig;
    const std::string answer = rig.send(":DISP:DATA? PNG");
    ASSERT_EQ(answer.substr(0, 4), "#267");
    EXPECT_EQ(answer.substr(5, 3), "PNG");
    EXPECT_EQ(answer.size(), 4u + 67u + 1u);
}

} // namespace
} // namespace scpi::testing
