// The reader of program messages: how headers and each kind of data element
// are taken apart.
#include "program_message.h"

#include <gtest/gtest.h>

namespace scpi {
namespace {

std::vector<ProgramUnit> unitsOf(std::string_view message) {
    MessageReader reader(message);
    std::vector<ProgramUnit> units;
    for (ProgramUnit u; reader.next(u);)
        units.push_back(u);
    return units;
}

std::string headerText(const Header &h) {
    std::string out = h.common ? "*" : (h.absolute ? ":" : "");
    for (size_t i = 0; i < h.nodes.size(); ++i) {
        out += (i ? ":" : "") + h.nodes[i].name;
        if (h.nodes[i].suffix) out += "#" + std::to_string(*h.nodes[i].suffix);
    }
    return out + (h.query ? "?" : "");
}

TEST(Reader, Headers) {
    const struct {
        const char *message, *headers;
    } cases[] = {
        {"*IDN?", "*IDN?"},
        {":tim:scal 1;SCAL?", ":TIM:SCAL SCAL?"},
        {"CHANnel2:SCALe?;:chan10:disp 1", "CHANNEL#2:SCALE? :CHAN#10:DISP"},
        {"*RST;*CLS;", "*RST *CLS"},
        {" \t:RUN\r", ":RUN"},
    };
    for (const auto &c : cases) {
        std::string headers;
        for (const ProgramUnit &u : unitsOf(c.message))
            headers += (headers.empty() ? "" : " ") + headerText(u.header);
        EXPECT_EQ(headers, c.headers) << c.message;
    }
}

TEST(Reader, Parameters) {
    const struct {
        const char *message;
        DataKind kind;
        double number;
        const char *text; // suffix for numbers
    } cases[] = {
        {"X 2ms", DataKind::Numeric, 2, "MS"},
        {"X 500 mV", DataKind::Numeric, 500, "MV"},
        {"X 1E-3", DataKind::Numeric, 1e-3, ""},
        {"X -.5e+2", DataKind::Numeric, -50, ""},
        {"X +5.", DataKind::Numeric, 5, ""},
        {"X 2EX", DataKind::Numeric, 2, "EX"},
        {"X #HfF", DataKind::Numeric, 255, ""},
        {"X #q17", DataKind::Numeric, 15, ""},
        {"X #B101", DataKind::Numeric, 5, ""},
        {"X chan1", DataKind::Character, 0, "CHAN1"},
        {"X 'it''s;here'", DataKind::String, 0, "it's;here"},
        {"X \"a\"\"b\"", DataKind::String, 0, "a\"b"},
    };
    for (const auto &c : cases) {
        MessageReader reader(c.message);
        ProgramUnit u;
        ASSERT_TRUE(reader.next(u)) << c.message;
        ASSERT_EQ(u.parameters.size(), 1u) << c.message;
        const Parameter &p = u.parameters[0];
        EXPECT_EQ(p.kind, c.kind) << c.message;
        if (c.kind == DataKind::Numeric) {
            EXPECT_EQ(p.number, c.number) << c.message;
            EXPECT_EQ(p.suffix, c.text) << c.message;
        } else {
            EXPECT_EQ(p.text, c.text) << c.message;
        }
    }
}

TEST(Reader, UnitsAfterAMalformedOneAreNotReached) {
    MessageReader reader(":RUN;:TIM:SCAL 1 2;:STOP");
    ProgramUnit u;
    ASSERT_TRUE(reader.next(u));
    EXPECT_EQ(headerText(u.header), ":RUN");
    try {
        reader.next(u);
        FAIL() << "no error";
    } catch (const Error &e) {
        EXPECT_EQ(e.code, -103);
    }
}

TEST(Reader, SeveralParametersAndStringsHoldingSeparators) {
    const std::vector<ProgramUnit> units = unitsOf(":A 1, 'x,y;z' ,ON;B");
    ASSERT_EQ(units.size(), 2u);
    ASSERT_EQ(units[0].parameters.size(), 3u);
    EXPECT_EQ(units[0].parameters[1].text, "x,y;z");
    EXPECT_EQ(units[0].parameters[2].text, "ON");
    EXPECT_EQ(headerText(units[1].header), "B");
}

} // namespace
} // namespace scpi
