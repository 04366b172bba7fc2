// The hand-off rule on its own: hold the first frame after a take, drop the rest until the next
// take, hand over the held one; and the same rule between two real threads.
#include "video/frame_handoff.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// A 2 x 1 grey frame carrying a 16-bit number.
ofPixels numbered(unsigned n) {
  ofPixels p;
  p.allocate(2, 1, OF_PIXELS_GRAY);
  p[0] = static_cast<unsigned char>(n >> 8);
  p[1] = static_cast<unsigned char>(n);
  return p;
}
unsigned numberOf(const ofPixels& p) { return unsigned(p[0]) << 8 | p[1]; }

TEST(FrameHandoff, BurstsBetweenTakesKeepOnlyTheirFirstFrame) {
  ofFrameHandoff handoff;
  ofPixels out;
  EXPECT_FALSE(handoff.take(out));

  // Each row: the frames that arrive before one take, and what that take gets (0: nothing).
  struct Step {
    std::vector<unsigned> arrivals;
    unsigned taken;
  };
  const Step steps[] = {
      {{1}, 1}, {{}, 0}, {{2, 3, 4}, 2}, {{5}, 5}, {{}, 0}, {{6, 7}, 6}, {{}, 0},
  };
  for (const Step& step : steps) {
    for (unsigned n : step.arrivals) {
      ofPixels frame = numbered(n);
      EXPECT_EQ(handoff.offer(frame), n == step.arrivals.front()) << n;
    }
    const bool got = handoff.take(out);
    EXPECT_EQ(got, step.taken != 0);
    if (got) {
      EXPECT_EQ(numberOf(out), step.taken);
    }
  }
  EXPECT_EQ(handoff.offeredCount(), 7u);
  EXPECT_EQ(handoff.droppedCount(), 3u);
}

TEST(FrameHandoff, DropIfHoldingCountsADropOnlyWhileAFrameIsHeld) {
  ofFrameHandoff handoff;
  EXPECT_FALSE(handoff.dropIfHolding());
  ofPixels frame = numbered(9);
  ASSERT_TRUE(handoff.offer(frame));
  EXPECT_TRUE(handoff.dropIfHolding());
  ofPixels out;
  ASSERT_TRUE(handoff.take(out));
  EXPECT_EQ(numberOf(out), 9u);
  EXPECT_FALSE(handoff.dropIfHolding());
  EXPECT_EQ(handoff.droppedCount(), 1u);
}

TEST(FrameHandoff, BuffersAreRecycledNotCopied) {
  ofFrameHandoff handoff;
  ofPixels producer = numbered(1);
  ofPixels consumer = numbered(0);
  const unsigned char* first = producer.getData();
  const unsigned char* second = consumer.getData();
  ASSERT_TRUE(handoff.offer(producer));
  ASSERT_TRUE(handoff.take(consumer));
  EXPECT_EQ(consumer.getData(), first);
  // The consumer's old buffer goes back to the producer at the next offer.
  producer = numbered(2);
  ASSERT_TRUE(handoff.offer(producer));
  EXPECT_EQ(producer.getData(), second);
}

TEST(FrameHandoff, ResetForgetsTheHeldFrame) {
  ofFrameHandoff handoff;
  ofPixels frame = numbered(3);
  ASSERT_TRUE(handoff.offer(frame));
  handoff.reset();
  ofPixels out;
  EXPECT_FALSE(handoff.take(out));
  frame = numbered(4);
  EXPECT_TRUE(handoff.offer(frame));
}

// A producer thread offers numbered frames while the consumer takes: every frame taken was offered,
// in order, none twice, and every offered frame was either taken once or dropped.
TEST(FrameHandoff, TwoThreadsNeverSeeAFrameTwiceOrOutOfOrder) {
  constexpr unsigned kFrames = 20000;
  ofFrameHandoff handoff;
  std::atomic<bool> done{false};
  std::thread producer([&] {
    ofPixels frame;
    for (unsigned n = 1; n <= kFrames; ++n) {
      if (handoff.dropIfHolding()) continue;
      frame = numbered(n);
      handoff.offer(frame);
    }
    done = true;
  });
  std::vector<unsigned> taken;
  ofPixels out;
  while (!done.load()) {
    if (handoff.take(out)) taken.push_back(numberOf(out));
  }
  producer.join();
  if (handoff.take(out)) taken.push_back(numberOf(out));
  ASSERT_FALSE(taken.empty());
  for (std::size_t i = 1; i < taken.size(); ++i) ASSERT_LT(taken[i - 1], taken[i]) << i;
  EXPECT_EQ(handoff.offeredCount(), kFrames);
  EXPECT_EQ(handoff.offeredCount() - handoff.droppedCount(), taken.size());
}

}  // namespace
