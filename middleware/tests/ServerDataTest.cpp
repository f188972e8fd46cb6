// The server's shared memory: allocations in the bitmap, their headers, and
// the pointers written for a client.

#include <gtest/gtest.h>

#include <cstring>

#include "middleware/server/ServerData.h"

using middleware::ServerData;

namespace {

template <typename T>
T at(const uint8_t* p) {
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

}  // namespace

TEST(ServerData, AllocationsAreRunsOfBlocksWithTheirHeader) {
    ServerData data;
    ASSERT_TRUE(data.create());
    const uint32_t a = data.allocate(6, 0x40000000);
    ASSERT_EQ(a, ServerData::kBitmapBytes + 12);  // the first block's data
    const uint8_t* header = data.at(a) - 12;
    EXPECT_EQ(at<uint16_t>(header), 0xABCD);
    EXPECT_EQ(at<uint32_t>(header + 4), 64u - 12);
    EXPECT_EQ(at<uint32_t>(header + 8), 0x40000000u);
    EXPECT_EQ(data.blocksInUse(), 1u);

    // 64 KiB and its header take 1025 blocks.
    const uint32_t b = data.allocate(65536, 0);
    EXPECT_EQ(b, a + 64);
    EXPECT_EQ(data.blocksInUse(), 1u + 1025u);

    // A pointer in `b` to its own data, as the client at 0x40000000 reads it.
    EXPECT_EQ(data.pointerFor(a, b), 0x40000000u + b);

    data.free(a);
    EXPECT_EQ(at<uint16_t>(header), 0u);
    EXPECT_EQ(data.blocksInUse(), 1025u);
    data.free(a);  // twice: nothing
    EXPECT_EQ(data.blocksInUse(), 1025u);
    data.free(b);
    EXPECT_EQ(data.blocksInUse(), 0u);
}

TEST(ServerData, FullMemoryGivesNoAllocationAndFreedRoomIsFoundAgain) {
    ServerData data;
    ASSERT_TRUE(data.create());
    const uint32_t most = static_cast<uint32_t>((ServerData::kBlocks - 1) * ServerData::kBlockBytes - 12);
    const uint32_t big = data.allocate(most, 0);
    ASSERT_NE(big, 0u);
    const uint32_t last = data.allocate(1, 0);
    ASSERT_NE(last, 0u);
    EXPECT_EQ(data.allocate(1, 0), 0u);
    EXPECT_EQ(data.allocate(static_cast<uint32_t>(ServerData::kSize), 0), 0u);
    data.free(big);
    EXPECT_EQ(data.allocate(100, 0), big);  // freed room is found again
}

// A second server for the same user (its socket file gone, say) must never
// touch the memory the first one writes replies into.
TEST(ServerData, SecondServerLeavesTheMemoryOfALiveOneAlone) {
    ServerData first;
    ASSERT_TRUE(first.create());
    const uint32_t reply = first.allocate(6, 0);
    std::memcpy(first.at(reply), "reply", 6);

    ServerData second;
    EXPECT_FALSE(second.create());
    EXPECT_EQ(first.blocksInUse(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(first.at(reply)), "reply");
    EXPECT_EQ(at<uint16_t>(first.at(reply) - 12), 0xABCD);
}
