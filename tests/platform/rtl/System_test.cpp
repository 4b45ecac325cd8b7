/*
 * Tests the runtime's enum-based set, rectangle hit-testing and random numbers: set membership,
 * bit packing and set arithmetic; half-open rectangle bounds; and a reproducible, roughly uniform
 * random sequence.
 */
#include "platform/rtl/System.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

enum TColour { clRed, clGreen, clBlue, clLast = 63 };

TEST(RtlEnumSet, SetOperations) {
    TSet<TColour> a{clRed, clBlue};
    EXPECT_TRUE(a.Contains(clRed));
    EXPECT_FALSE(a.Contains(clGreen));
    // Bits packs members by ordinal, so clRed (0) and clBlue (2) give 0b101.
    EXPECT_EQ(a.Bits(), 0b101u);
    a.Include(clLast);
    EXPECT_TRUE(a.Contains(clLast));
    a.Exclude(clLast);
    const TSet<TColour> b{clBlue, clGreen};
    EXPECT_EQ(a + b, (TSet<TColour>{clRed, clGreen, clBlue}));
    EXPECT_EQ(a - b, TSet<TColour>{clRed});
    EXPECT_EQ(a * b, TSet<TColour>{clBlue});
    // 0b110 sets bits 1 and 2, which are clGreen and clBlue, the same members as b.
    EXPECT_EQ(TSet<TColour>::FromBits(0b110), b);
    EXPECT_TRUE((a - a).Empty());
}

TEST(RtlGeometry, PointInRectExcludesRightAndBottom) {
    const TRect r = Rect(0, 0, 10, 5);
    EXPECT_TRUE(PtInRect(r, Point(0, 0)));
    EXPECT_TRUE(PtInRect(r, Point(9, 4)));
    // The right edge is outside: x 9 is inside, but x 10 equals Width and is not.
    EXPECT_FALSE(PtInRect(r, Point(10, 4)));
    EXPECT_FALSE(PtInRect(r, Point(9, 5)));
    EXPECT_FALSE(PtInRect(r, Point(-1, 0)));
    EXPECT_EQ(r.Width(), 10);
}

TEST(RtlRandomNumbers, SameSequenceAfterResetAndInRange) {
    RandomReset();
    std::vector<double> first;
    for (int i = 0; i < 1000; ++i) first.push_back(Random());
    // A reset must replay the exact first sequence, so each value is compared one by one.
    RandomReset();
    int below = 0;
    for (int i = 0; i < 1000; ++i) {
        const double r = Random();
        EXPECT_EQ(r, first[static_cast<size_t>(i)]);
        EXPECT_GE(r, 0.0);
        EXPECT_LT(r, 1.0);
        below += r < 0.5;
    }
    // Among 1000 draws, about 500 should fall below 0.5; the range 400 to 600 leaves slack.
    EXPECT_GT(below, 400); // uniform, roughly
    EXPECT_LT(below, 600);
    std::vector<int> counts(7);
    for (int i = 0; i < 7000; ++i) {
        const Integer n = Random(7);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 7);
        ++counts[static_cast<size_t>(n)];
    }
    // 7000 draws over 7 values average 1000 each, so 800 is a loose floor.
    for (int c : counts) EXPECT_GT(c, 800);
    EXPECT_EQ(Random(0), 0);
}

} // namespace
