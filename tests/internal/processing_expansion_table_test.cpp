// sdChannelDataBuffer's ratio and kernel per time base, checked against the
// reference expansion with the ratio and kernel each row names.
#include "processing_records.hpp"
#include "processing_reference.h"

#include "fake.hpp"

namespace {

using processing_test::randomTrace;
using processing_test::Record;
using processing_test::sameRecord;

struct Row {
    double single, dual;
    bool callerKernel;
};
const Row kRows[] = {{1650, 3320, true},   {666, 1336, true},    {332, 666, true},
                     {166, 332, true},     {67, 133, false},     {33.5, 67, false},
                     {16.65, 33.5, false}, {6.65, 13.32, false}, {3.33, 6.7, false},
                     {1.67, 3.34, false},  {1.33, 1.33, false}};

class ExpansionTable : public fake::DriverTest {};

TEST_F(ExpansionTable, EachTimeBaseUsesItsRatioAndKernel) {
    struct Channels {
        uint16_t source, mode;
        bool dual;
    } channels[] = {{0, 2, true},  {1, 2, true},  {2, 2, false}, {0, 0, false},
                    {0, 1, false}, {0, 3, false}, {2, 0, false}};
    reference::SincTable table;
    const Record raw = randomTrace(31, 10240);
    for (uint16_t timeBase = 0; timeBase <= 10; ++timeBase) {
        const size_t n = timeBase <= 4 ? 32768 : 10240;
        for (const Channels &c : channels) {
            for (uint16_t mode : {0, 1, 2, 7}) {
                SCOPED_TRACE(testing::Message()
                             << "time base " << timeBase << " source " << c.source
                             << " channel mode " << c.mode << " interpolation " << mode);
                AcquisitionSettings acq{c.source, c.mode, timeBase, 50, 32, 0};
                Record out(n, 0xAAAA), expected(n);
                EXPECT_EQ(
                    sdChannelDataBuffer(&acq, mode, out.data(), const_cast<uint16_t *>(raw.data())),
                    timeBase);
                const Row &row = kRows[timeBase];
                reference::interpolateRecord(row.callerKernel ? mode : 2,
                                             c.dual ? row.dual : row.single, expected.data(),
                                             raw.data(), acq, table);
                ASSERT_TRUE(sameRecord(out, expected));
            }
        }
    }
}

} // namespace
