/*
 * Checks a deadline that only moves later until it is cleared: a smaller raise is ignored,
 * isPending(now) holds strictly before the deadline, and after clear() the deadline reads 0 and
 * nothing is pending.
 */
#include "state/slots/RaiseOnlyDeadline.h"

#include <gtest/gtest.h>

TEST (RaiseOnlyDeadline, OnlyEverMovesLaterUntilCleared)
{
    RaiseOnlyDeadline deadline;
    EXPECT_FALSE (deadline.isPending (0));

    deadline.raiseTo (1000);
    deadline.raiseTo (400); // a shorter window never shortens a running one
    EXPECT_EQ (deadline.get(), 1000u);
    EXPECT_TRUE (deadline.isPending (999));
    EXPECT_FALSE (deadline.isPending (1000));

    deadline.raiseTo (1500);
    EXPECT_EQ (deadline.get(), 1500u);

    deadline.clear();
    EXPECT_EQ (deadline.get(), 0u);
    EXPECT_FALSE (deadline.isPending (0));
}
