/*
 * Checks the parameter block functions byte by byte, from creating a block through adding or
 * lengthening sub-blocks to deleting it. The block pointer is passed to the extend call by
 * address, so the caller goes on with whatever value comes back and hands that one to the delete.
 * Refused calls return 0x800D, and in the cases tried here the caller's pointer stays as it was.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/params/ParameterBlock.h"

using namespace rly;

namespace {

using Bytes = std::vector<uint8_t>;

// Copies a whole block, sized by its own header: bytes 2 and 3 are the low and high half of a
// length that leaves out the 4 header bytes. A length word of 7 gives 11 bytes. The pointer must
// lead to a readable block of that size.
Bytes bytesOf(const void* block) {
    const auto* p = static_cast<const uint8_t*>(block);
    const std::size_t length = p[2] | (p[3] << 8);
    return Bytes(p, p + 4 + length);
}

}  // namespace

TEST(ParameterBlock, CreateAndExtendGiveExactBytes) {
    void* block = nullptr;
    void* data = nullptr;
    ASSERT_EQ(CreateParameterBlock(5, 3, &block, &data), 0);
    EXPECT_EQ(bytesOf(block), (Bytes{0xFF, 0xFF, 0x07, 0x00, 0x05, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(data, static_cast<uint8_t*>(block) + 8);
    static_cast<uint8_t*>(data)[0] = 0xAA;

    // The new sub-block brings 4 header bytes and 2 data bytes, so the length word grows from 7 to
    // 13 and the data starts at 4 + 7 + 4 = 15. The 0xAA written earlier must survive.
    ASSERT_EQ(ExtendParameterBlock(6, 2, false, &block, &data), 0);
    EXPECT_EQ(bytesOf(block), (Bytes{0xFF, 0xFF, 0x0D, 0x00, 0x05, 0x00, 0x03, 0x00, 0xAA, 0x00, 0x00, 0x06,
                                     0x00, 0x02, 0x00, 0x00, 0x00}));
    EXPECT_EQ(data, static_cast<uint8_t*>(block) + 15);
    static_cast<uint8_t*>(data)[1] = 0xBB;

    // Lengthening the last sub-block: its data pointer stays at its start.
    ASSERT_EQ(ExtendParameterBlock(0, 4, true, &block, &data), 0);
    EXPECT_EQ(bytesOf(block), (Bytes{0xFF, 0xFF, 0x11, 0x00, 0x05, 0x00, 0x03, 0x00, 0xAA, 0x00, 0x00,
                                     0x06, 0x00, 0x06, 0x00, 0x00, 0xBB, 0x00, 0x00, 0x00, 0x00}));
    EXPECT_EQ(data, static_cast<uint8_t*>(block) + 15);
    EXPECT_EQ(DeleteParameterBlock(block), 0);
}

TEST(ParameterBlock, OnlyTheDataPointerIsOptional) {
    void* block = nullptr;
    ASSERT_EQ(CreateParameterBlock(1, 0, &block, nullptr), 0);
    EXPECT_EQ(bytesOf(block), (Bytes{0xFF, 0xFF, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(ExtendParameterBlock(2, 1, false, &block, nullptr), 0);
    EXPECT_EQ(CreateParameterBlock(1, 2, nullptr, nullptr), 0x800D);
    EXPECT_EQ(ExtendParameterBlock(1, 2, false, nullptr, nullptr), 0x800D);
    EXPECT_EQ(DeleteParameterBlock(block), 0);
}

TEST(ParameterBlock, RefusesWhatTheLengthWordCannotHold) {
    void* block = nullptr;
    EXPECT_EQ(CreateParameterBlock(1, 65532, &block, nullptr), 0x800D) << "a length word of 65536";
    EXPECT_EQ(CreateParameterBlock(1, -1, &block, nullptr), 0x800D);
    EXPECT_EQ(block, nullptr);

    // 65527 data bytes plus the 4-byte sub-block header make 65531, leaving exactly 4 bytes below
    // the 16-bit limit of 65535.
    ASSERT_EQ(CreateParameterBlock(1, 65531 - 4, &block, nullptr), 0);  // length word 65531
    void* const before = block;
    EXPECT_EQ(ExtendParameterBlock(1, 1, false, &block, nullptr), 0x800D) << "a new sub-block needs 5 bytes";
    EXPECT_EQ(ExtendParameterBlock(1, 5, true, &block, nullptr), 0x800D);
    EXPECT_EQ(ExtendParameterBlock(1, -1, true, &block, nullptr), 0x800D);
    EXPECT_EQ(block, before);
    EXPECT_EQ(ExtendParameterBlock(1, 4, true, &block, nullptr), 0);
    EXPECT_EQ(static_cast<uint8_t*>(block)[2], 0xFF);
    EXPECT_EQ(static_cast<uint8_t*>(block)[3], 0xFF);
    EXPECT_EQ(DeleteParameterBlock(block), 0);
}

TEST(ParameterBlock, BlocksWithoutMarkerAreLeftAlone) {
    uint8_t notABlock[8] = {0xFE, 0xFF, 0x04, 0x00, 0x01, 0x00, 0x00, 0x00};
    void* p = notABlock;
    EXPECT_EQ(DeleteParameterBlock(p), 0x800D);
    EXPECT_EQ(DeleteParameterBlock(nullptr), 0x800D);
    EXPECT_EQ(ExtendParameterBlock(1, 1, false, &p, nullptr), 0x800D);
    EXPECT_EQ(p, notABlock);

    // A block whose sub-blocks overrun its length word has no last
    // sub-block to lengthen.
    uint8_t broken[8] = {0xFF, 0xFF, 0x04, 0x00, 0x01, 0x00, 0x09, 0x00};
    p = broken;
    EXPECT_EQ(ExtendParameterBlock(1, 1, true, &p, nullptr), 0x800D);
    EXPECT_EQ(p, broken);
}
