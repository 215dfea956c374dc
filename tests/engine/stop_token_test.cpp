/*
 * Checks that a token taken from a StopSource before a stop sees later requests and resets, and
 * that the reason given can be read back from the source.
 */
#include <gtest/gtest.h>

#include <csignal>

#include "engine/stop_token.h"

namespace tembrix {
namespace {

TEST(StopToken, ReadsItsSourceAndADefaultOneNeverStops) {
    EXPECT_FALSE(StopToken().StopRequested());

    StopSource source;
    const StopToken token = source;
    EXPECT_FALSE(token.StopRequested());
    EXPECT_EQ(source.Reason(), 0);

    source.RequestStop(SIGTERM);
    EXPECT_TRUE(token.StopRequested());
    EXPECT_EQ(source.Reason(), SIGTERM) << "a signal handler leaves its number";

    source.Reset();
    EXPECT_FALSE(token.StopRequested());
    source.RequestStop(0); // no reason is still a stop
    EXPECT_TRUE(token.StopRequested());
    // Zero is what Reason gives before a stop, so a request with 0 reads as 1.
    EXPECT_EQ(source.Reason(), 1);
    EXPECT_FALSE(StopToken().StopRequested()) << "tokens of no source share nothing with it";
}

} // namespace
} // namespace tembrix
