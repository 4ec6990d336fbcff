/*
 * Exercises the conversions of state/Checked.h at the edges of their ranges: halves go to the even
 * neighbour, and a value that does not fit throws Failure instead of wrapping; Round16 applies the
 * range to the rounded value.
 */
#include <gtest/gtest.h>

#include "state/Checked.h"

using namespace lf::state;

TEST(Checked, RoundHalfEven) {
    struct Case {
        double in, out;
    };
    for (Case c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{-0.5, 0}, Case{-1.5, -2}, Case{2.4999, 2},
                   Case{2.5001, 3}, Case{-2.6, -3}}) {
        EXPECT_EQ(RoundHalfEven(c.in), c.out) << c.in;
    }
}

TEST(Checked, SixteenBitStoresFailOutsideTheirRange) {
    EXPECT_EQ(To16(32767), 32767);
    EXPECT_EQ(To16(-32768), -32768);
    EXPECT_THROW(To16(32768), Failure);
    EXPECT_THROW(To16(-32769), Failure);
    EXPECT_EQ(Round16(32767.4), 32767);
    EXPECT_THROW(Round16(32767.5), Failure);  // rounds to 32768
    EXPECT_THROW(ToByte(256), Failure);
    EXPECT_THROW(ToByte(-1), Failure);
}
