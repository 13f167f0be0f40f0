/*
 * Tests CompareVersions. It returns 1, 0 or -1, or -2 when a piece it reaches is not plain ASCII
 * digits. Pieces are compared numerically, and only as many as both versions have. A piece beyond
 * 32 bits raises EVersionRangeError, but only when that piece is reached.
 */
#include "update/CompareVersions.h"
#include "tests/update/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(CompareVersions, ComparesThePiecesBothVersionsHave)
{
    struct Case
    {
        QString A;
        QString B;
        int Expected;
    };
    // "2.x" against "1.0" gives 1 because the first piece decides before "x" is read. "1.x"
    // against "1.0" reaches "x" and gives -2.
    const std::vector<Case> cases = {
        {"1.0.2", "1.0", 0},
        {"1.1", "1.0", 1},
        {"1.0", "1.1", -1},
        {"1.10", "1.9", 1},
        {"1.1.5", "1.1", 0},
        {"2.x", "1.0", 1},
        {"1.x", "1.0", -2},
        {"", "1.0", -2},
        {"1.0", "", -2},
        {"1..2", "1.0", -2},
        {"1.", "1.0", -2},
        {"01.2", "1.2", 0},
        {"+1", "1", -2},
        {QString::fromUtf8("\xd9\xa1"), "1", -2},
        {"2147483647", "2147483646", 1},
        {"2.99999999999", "1.0", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareVersions(c.A, c.B), c.Expected) << c.A.toStdString() << " vs " << c.B.toStdString();
}

TEST(CompareVersions, PiecePastThirtyTwoBitsRaisesWhenReached)
{
    EXPECT_THROW(CompareVersions("2147483648", "1"), EVersionRangeError);
    // The first piece ties at 1, so the oversized second piece is reached and raises. With
    // "2.99999999999" above, it was never reached.
    EXPECT_THROW(CompareVersions("1.0", "1.99999999999"), EVersionRangeError);
}

} // namespace
