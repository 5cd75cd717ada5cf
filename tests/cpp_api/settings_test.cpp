// Settings as values with units: the lookups in the kit's tables, and the
// conversion to the three records and back, both ways, word for word.
#include "SDKVESKDLL.hpp"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using namespace sdkveskdll;

bool sameRecords(const Records &a, const Records &b) {
    return std::memcmp(&a.acquisition, &b.acquisition, sizeof a.acquisition) == 0 &&
           std::memcmp(&a.trigger, &b.trigger, sizeof a.trigger) == 0 &&
           std::memcmp(&a.offsets, &b.offsets, sizeof a.offsets) == 0 && a.voltage == b.voltage &&
           a.coupling == b.coupling;
}

TEST(CppSettings, RangesAndTimeBasesFromTheKitsTables) {
    for (uint16_t code = 0; code < 9; ++code) {
        const double volts = sduVoltsPerDivision(code);
        EXPECT_EQ(VoltsPerDivision::exactly(volts)->code(), code);
        EXPECT_EQ(VoltsPerDivision::nearest(volts * 1.1).code(), code);
    }
    EXPECT_FALSE(VoltsPerDivision::exactly(0.3));
    EXPECT_EQ(VoltsPerDivision::nearest(0.3).code(), 4);  // 0.2 V: 1.5 times off, 0.5 V 1.67
    EXPECT_EQ(VoltsPerDivision::nearest(100).code(), 8);  // held to the largest
    EXPECT_EQ(VoltsPerDivision::nearest(1e-6).code(), 0); // and the smallest
    EXPECT_EQ(VoltsPerDivision::parse("500mV")->code(), 5);
    EXPECT_EQ(VoltsPerDivision::parse("2")->code(), 7);
    EXPECT_FALSE(VoltsPerDivision::parse("300mV"));
    EXPECT_THROW(VoltsPerDivision::nearest(0), Error);

    ASSERT_EQ(TimeBase::count(), 25);
    for (uint16_t t = 0; t < TimeBase::count(); ++t)
        EXPECT_EQ(TimeBase::exactly(sduSecondsPerDivision(t))->index(), t);
    EXPECT_FALSE(TimeBase::exactly(1.0));           // the default row of indices above 24
    EXPECT_EQ(TimeBase::nearest(3e-4).index(), 15); // 400 us: 1.33 times off, 200 us 1.5
    EXPECT_EQ(TimeBase::nearest(10).index(), 24);
    struct Case {
        const char *text;
        int index; // -1: refused
    };
    for (const Case &c :
         {Case{"400us", 15}, Case{"400\xC2\xB5s", 15}, Case{"0.4ms", 15}, Case{"4e-4", 15},
          Case{"1ms", 16}, Case{"4ns", 0}, Case{"15", 15}, Case{"0", 0}, Case{"24", 24},
          Case{"25", -1}, Case{"300us", -1}, Case{"1s", -1}, Case{"1.5", -1}, Case{"", -1}}) {
        SCOPED_TRACE(c.text);
        const std::optional<TimeBase> t = TimeBase::parse(c.text);
        EXPECT_EQ(t ? t->index() : -1, c.index);
    }

    EXPECT_EQ(Position::fromDivisions(2).code(), 64);
    EXPECT_EQ(Position::fromDivisions(-2).code(), 192);
    EXPECT_EQ(Position::fromDivisions(4).code(), 0);
    EXPECT_EQ(Position::fromCode(192).divisions(), -2);
    EXPECT_THROW(Position::fromDivisions(4.1), Error);
}

TEST(CppSettings, TheDefaultSettingsRecords) {
    const Records r = Settings{}.toRecords();
    const Records expected{
        {0, 2, 16, 50, 10, 0}, {0, 0, 0, 0, 0}, {128, 128, 127, 127, 128}, {6, 6}, {1, 1}};
    EXPECT_TRUE(sameRecords(r, expected));
}

// A setting made of values, each case changing what the one before it
// kept, so every field leaves its default somewhere.
std::vector<Settings> settingsTable() {
    std::vector<Settings> table;
    Settings s;
    table.push_back(s);
    s.channels[0].range = VoltsPerDivision::fromCode(0);
    s.channels[1].range = VoltsPerDivision::fromCode(8);
    s.channels[0].position = Position::fromDivisions(2);
    s.channels[1].position = Position::fromDivisions(-2);
    s.trigger.level = 0.01 / 32 * 3; // three codes of channel 1 at 10 mV/div
    table.push_back(s);
    s.channels[0].coupling = Coupling::AC;
    s.channels[1].coupling = Coupling::Ground;
    s.channels[0].filter = 1;
    s.channels[1].filter = 2;
    s.trigger.source = TriggerSource::Channel2;
    s.trigger.level = -2 * 5.0 / 32 * 7; // seven codes at 5 V/div below channel 2's 0 V
    s.trigger.slope = Slope::Falling;
    s.trigger.sweep = Sweep::Single;
    s.trigger.position = 0;
    s.trigger.filter = 3;
    s.trigger.externalLevel = 40;
    table.push_back(s);
    s.timeBase = TimeBase::fromIndex(0);
    s.recordLength = RecordLength::Record32K;
    s.alternate = true;
    s.trigger.sweep = Sweep::Normal;
    s.trigger.position = 100;
    table.push_back(s);
    s.trigger.source = TriggerSource::External; // the level is channel 1's
    s.channels[0].range = VoltsPerDivision::fromCode(6);
    s.trigger.level = 1.0 / 32 * 20;
    s.timeBase = TimeBase::fromIndex(24);
    table.push_back(s);
    return table;
}

TEST(CppSettings, SettingsToRecordsAndBackExactly) {
    for (const Settings &s : settingsTable()) {
        const Records r = s.toRecords();
        const Settings back = Settings::fromRecords(r);
        EXPECT_TRUE(back == s) << "level " << s.trigger.level << " read back "
                               << back.trigger.level;
        EXPECT_TRUE(sameRecords(back.toRecords(), r));
    }
}

// Records read as settings are made again word for word, whatever their
// values: codes the settings do not name are kept as they are.
TEST(CppSettings, RecordsToSettingsAndBackWordForWord) {
    struct Case {
        const char *name;
        Records records;
    };
    const Case cases[] = {
        {"autoset's offsets",
         {{0, 2, 13, 50, 10, 0}, {0, 0, 0, 0, 0}, {64, 192, 64, 191, 128}, {3, 7}, {1, 1}}},
        {"alternate's channel mode and a raw record length",
         {{1, 3, 8, 30, 0, 1}, {4, 5, 6, 1, 7}, {100, 150, 7, 126, 9}, {2, 4}, {0, 2}}},
        {"a time base above 24 and a sweep code of its own",
         {{2, 2, 30, 77, 1, 0}, {0, 0, 0, 9, 1}, {128, 128, 200, 255, 128}, {6, 5}, {1, 1}}},
        {"a level word on the screen's edge",
         {{0, 2, 16, 50, 10, 0}, {0, 0, 0, 0, 0}, {128, 128, 0, 0, 128}, {6, 6}, {1, 1}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const Settings s = Settings::fromRecords(c.records);
        EXPECT_TRUE(sameRecords(s.toRecords(), c.records));
    }
}

} // namespace
