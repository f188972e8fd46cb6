#pragma once

// The network parameters of the link networks as bytes: the Tessel Link
// unit's 324 block, and the VEXTOR LINK unit's 305 block with the 142-byte
// image that the dialog keeps of it and that the network service board's
// initial file "netpara.dat" holds.
//
// Plain values; any thread.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "plc/ReplyBlock.h"

// Tessel Link (sub-block 324, 11 bytes).
struct TesselLinkParameters {
    uint8_t first = 0;              // parameter byte 0
    uint8_t maxNode = 0;            // the maximum node address
    uint8_t pollingNodes = 0;       // polled nodes per cycle
    uint8_t eventFrames = 0;        // the maximum event frames
    std::array<uint8_t, 4> rest{};  // parameter bytes 4 to 7

    static constexpr std::size_t kBlockSize = 11;

    // From the reply's block data; bytes it lacks read as 0.
    static TesselLinkParameters FromBlock(const CReplyBlock::SubBlock& block);
    // What New sets, for a unit of this node limit.
    static TesselLinkParameters New(int nodeLimit);
    // The block to write, with this PLC's node number at byte 8.
    std::vector<uint8_t> ToBlock(uint8_t node) const;
};

// VEXTOR LINK: the unit's record (sub-block 305, 137 bytes) kept as an image.
class VexLinkImage {
public:
    static constexpr std::size_t kSize = 142;
    static constexpr std::size_t kBlockSize = 137;
    static constexpr std::size_t kNodeAt = 140;

    // Fills the image from the reply's block data; bytes it lacks read as 0.
    void Fill(const CReplyBlock::SubBlock& block);
    uint8_t MaxNode() const { return m_bytes[1]; }
    uint8_t PollingNodes() const { return m_bytes[2]; }
    uint8_t EventFrames() const { return m_bytes[3]; }
    // The block to write with the edited values and this PLC's node
    // number, which the image then keeps too.
    std::vector<uint8_t> ToBlock(uint8_t maxNode, uint8_t pollingNodes, uint8_t eventFrames, uint8_t node);
    // The board's initial file: a copy of the image with the three edited
    // values where the unit's record holds them (bytes 1 to 3).
    std::array<uint8_t, kSize> FileBytes(uint8_t maxNode, uint8_t pollingNodes, uint8_t eventFrames) const;
    const std::array<uint8_t, kSize>& Bytes() const { return m_bytes; }

private:
    std::array<uint8_t, kSize> m_bytes{};
};

// The network status (304, 319): the first word of each of `count` node
// records of 9 bytes from data offset 7, node 1 first; 0 for a record the
// block does not hold.
std::vector<uint16_t> NodeFlags(const CReplyBlock::SubBlock& status, int count);
// The highest node whose flag is 1 (another value does not count); 0 for none.
int HighestNodeTakingPart(const std::vector<uint16_t>& flags);
