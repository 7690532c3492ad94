/*
 * Checks that NextSpreadIndex and PrevSpreadIndex step by one and wrap past either end of the
 * count.
 */
#include "render/SpreadIndex.h"

#include <gtest/gtest.h>

namespace {

TEST(SpreadMoves, StepsWrapAroundTheBook)
{
    EXPECT_EQ(NextSpreadIndex(2, 5), 3);
    EXPECT_EQ(NextSpreadIndex(4, 5), 0);
    EXPECT_EQ(PrevSpreadIndex(2, 5), 1);
    EXPECT_EQ(PrevSpreadIndex(0, 5), 4);
}

}  // namespace
