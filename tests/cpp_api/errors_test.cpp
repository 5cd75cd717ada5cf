// How the C++ API fails: a capture that times out, an instrument that
// vanishes, one that is not there, and arguments that would make a call read
// or write past the caller's buffers. Each is the one exception type, with
// its code and the failing call, or a capture's status.
#include "SDKVESKDLL.hpp"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace sdkveskdll;
using std::chrono::milliseconds;

class CppErrors : public testing::Test {
  protected:
    void SetUp() override {
        sim_ = Simulator::find();
        ASSERT_TRUE(sim_) << "the driver is not the simulated instrument";
        sim_->reset();
    }
    void TearDown() override { sim_->reset(); }

    // The error a call throws; fails the test when it throws none.
    template <typename Call> static Error thrown(Call call) {
        try {
            call();
        } catch (const Error &e) {
            return e;
        }
        ADD_FAILURE() << "no exception";
        return Error(Error::Code::CallFailed, "", "");
    }

    std::optional<Simulator> sim_;
};

TEST_F(CppErrors, CaptureToldApart) {
    struct Case {
        const char *name;
        const char *description;
        Sweep sweep;
        int readsFirst; // captures that deliver before the one checked
        CaptureStatus status;
        Error::Code code;
    };
    const Case cases[] = {
        {"no trigger in normal sweep", "instant notrigger", Sweep::Normal, 0,
         CaptureStatus::Timeout, Error::Code::Timeout},
        {"gone after a read", "instant vanish=1", Sweep::Auto, 1, CaptureStatus::Gone,
         Error::Code::InstrumentGone},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        sim_->reset();
        sim_->configure(c.description);
        Instrument scope;
        Settings s;
        s.trigger.sweep = c.sweep;
        scope.apply(s);
        RawRecords raw;
        for (int i = 0; i < c.readsFirst; ++i)
            EXPECT_EQ(scope.capture(raw, milliseconds(300)).status, CaptureStatus::Triggered);
        const auto start = std::chrono::steady_clock::now();
        const Capture capture = scope.capture(raw, milliseconds(200));
        EXPECT_GE(std::chrono::steady_clock::now() - start, milliseconds(200));
        EXPECT_EQ(capture.status, c.status);
        EXPECT_FALSE(capture);
        const Error e = thrown([&] { capture.check(); });
        EXPECT_EQ(e.code(), c.code);
    }
}

// Auto sweep forces a trigger once its limit of empty polls has passed: the
// record comes, told apart from a triggered one.
TEST_F(CppErrors, AForcedRecordIsNotATriggeredOne) {
    sim_->configure("instant notrigger");
    Instrument scope;
    scope.apply(Settings{});
    RawRecords raw;
    const Capture capture = scope.capture(raw, milliseconds(2000));
    EXPECT_EQ(capture.status, CaptureStatus::Forced);
    EXPECT_GT(capture.emptyPolls, sduAutoSweepLimit(&scope.records().acquisition));
    EXPECT_NO_THROW(capture.check());
    // The next one is forced again, and the count starts afresh.
    EXPECT_EQ(scope.capture(raw, milliseconds(2000)).status, CaptureStatus::Forced);
}

TEST_F(CppErrors, NoInstrumentToOpen) {
    sim_->configure("notfound");
    const Error e = thrown([] { Instrument scope(0); });
    EXPECT_EQ(e.code(), Error::Code::NoInstrument);
    EXPECT_EQ(e.call(), "sdSearchDevice");
    sim_->reset();
    EXPECT_EQ(thrown([] { Instrument scope(3); }).code(), Error::Code::NoInstrument);
}

TEST_F(CppErrors, SimulatorRefusesADescription) {
    const Error e = thrown([&] { sim_->configure("ch1=wobble"); });
    EXPECT_EQ(e.code(), Error::Code::Simulator);
    EXPECT_EQ(e.call(), "simConfigure");
    EXPECT_NE(std::string(e.what()).find("wobble"), std::string::npos) << e.what();
}

// Buffers shorter than a call reads or writes are refused before the call.
TEST_F(CppErrors, BuffersTooSmallForTheCall) {
    sim_->configure("instant");
    Instrument scope;
    Settings s;
    s.recordLength = RecordLength::Record32K;
    scope.apply(s);
    std::vector<uint16_t> tenK(SDK_RECORD_10K), big(SDK_RECORD_32K);
    const AcquisitionSettings acq = scope.records().acquisition;
    const SimStatus before = sim_->status(0);
    struct Case {
        const char *call;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"sdGetData", [&] { scope.poll(tenK, big); }},
        {"sdChannelDataBuffer", [&] { expand(acq, Interpolation::Sinc, big, tenK); }},
        {"sdChannelDataBuffer", [&] { expand(acq, Interpolation::Sinc, tenK, big); }},
        {"sdSoftFindTriggerPoint", [&] { findSoftTrigger(50, 100, Slope::Rising, tenK); }},
        {"sdSoftFindTriggerPointCopy", [&] { cutAtTrigger(50, 5120, tenK); }},
        {"sdGetDisplayData",
         [&] { decimate(acq, Span<uint16_t>(big).first(SDK_DISPLAY_LENGTH - 1), big); }},
        {"sdGetDisplayData", [&] { decimate(acq, big, tenK); }},
        {"sdChannelInGND", [&] { groundFill(0, big); }},
        {"sdDisplayData",
         [&] {
             Surface surface(100, 100);
             drawTrace(surface.context(), panelWithMargin(100, 100, 0),
                       Span<const uint16_t>(big).first(10), {255, 255, 255});
         }},
        {"sdDisplayDataXYMode",
         [&] {
             Surface surface(100, 100);
             drawXY(surface.context(), panelWithMargin(100, 100, 0), big,
                    Span<const uint16_t>(big).first(SDK_DISPLAY_LENGTH));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.call);
        const Error e = thrown(c.run);
        EXPECT_EQ(e.code(), Error::Code::InvalidArgument);
        EXPECT_EQ(e.call(), c.call);
    }
    // The refused poll reached no driver entry.
    EXPECT_EQ(sim_->status(0).reads, before.reads);

    // The software trigger on settings whose expanded record is 10K.
    Frame frame;
    RawRecords raw;
    s.recordLength = RecordLength::Record10K;
    scope.apply(s);
    ASSERT_TRUE(scope.capture(raw, milliseconds(300)));
    EXPECT_EQ(
        thrown([&] { frame.process(scope.records(), Interpolation::Sinc, true, raw); }).code(),
        Error::Code::InvalidArgument);
    EXPECT_EQ(thrown([] { Surface surface(0, 10); }).code(), Error::Code::Surface);
}

} // namespace
