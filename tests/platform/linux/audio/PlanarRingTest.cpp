// The ring between the capture thread and the file's writer thread.

#include "platform/linux/audio/PlanarRing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using platform::linux_audio::PlanarRing;

// Two planes whose samples count frames: channel c of frame n holds n + c / 2.
struct Frames {
    // With first = 7, left begins 7, 8, 9 and right begins 7.5, 8.5, 9.5, so a swapped channel
    // shows up as well as a lost frame.
    Frames(std::size_t count, std::uint64_t first) : left(count), right(count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            left[i] = float(first + i);
            right[i] = float(first + i) + 0.5f;
        }
    }
    // The vectors must stay declared above planes, whose initialiser takes their data pointers;
    // members are initialised in declaration order.
    std::vector<float> left, right;
    const float* planes[2] = {left.data(), right.data()};
};

TEST(PlanarRing, KeepsOrderAcrossTheWrapAndDropsWhatDoesNotFit)
{
    PlanarRing ring(2, 10);
    std::vector<float> left(10), right(10);
    float* out[] = {left.data(), right.data()};

    // Seven frames in and five out leave frames 5 and 6. Eight more, 7 to 14, fill the ring to
    // exactly its 10, so the next three find no room.
    EXPECT_EQ(ring.write(Frames(7, 0).planes, 7), 7u);
    EXPECT_EQ(ring.read(out, 5), 5u);
    EXPECT_EQ(ring.write(Frames(8, 7).planes, 8), 8u) << "wraps around the end";
    EXPECT_EQ(ring.write(Frames(3, 15).planes, 3), 0u) << "full";
    EXPECT_EQ(ring.droppedFrames(), 3u);
    EXPECT_EQ(ring.available(), 10u);
    ASSERT_EQ(ring.read(out, 10), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(left[i], float(5 + i));
        EXPECT_EQ(right[i], float(5 + i) + 0.5f);
    }
    EXPECT_EQ(ring.read(out, 10), 0u);
}

TEST(PlanarRing, OneProducerAndOneConsumerOnTwoThreadsLoseNothingThatFitted)
{
    constexpr std::uint64_t kTotal = 200000;
    PlanarRing ring(2, 1000);
    std::uint64_t accepted = 0;
    std::atomic<bool> done {false};
    std::thread producer([&] {
        for (std::uint64_t n = 0; n < kTotal; n += 100) {
            // Numbering from accepted rather than n gives the numbers of refused frames to the
            // next block, so the consumer can expect an unbroken count even when the ring
            // overflows.
            Frames frames(100, accepted);
            accepted += ring.write(frames.planes, 100);
        }
        done = true;
    });
    std::vector<float> left(64), right(64);
    float* out[] = {left.data(), right.data()};
    std::uint64_t expected = 0;
    bool ordered = true;
    auto drain = [&] {
        while (std::size_t got = ring.read(out, 64)) {
            for (std::size_t i = 0; i < got; ++i, ++expected)
                ordered = ordered && left[i] == float(expected) && right[i] == float(expected) + 0.5f;
        }
    };
    while (!done) {
        drain();
        std::this_thread::yield();
    }
    producer.join();
    // The producer may write its last block after a drain and before done is seen. Once it has
    // joined nothing more can arrive, so this drain empties the ring for good.
    drain();
    EXPECT_TRUE(ordered);
    EXPECT_EQ(expected, accepted);
    EXPECT_EQ(accepted + ring.droppedFrames(), kTotal);
}

} // namespace
