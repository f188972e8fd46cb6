/*
 * Converts a link unit's parameter records between reply blocks, the values a dialog edits and the
 * bytes sent back. Bytes missing from a reply become 0, so a short reply gives zeros rather than
 * an error. The 137-byte record is held in a differently ordered 142-byte image, so filling that
 * image and building a block from it must stay exact mirrors. The status functions turn node
 * records into flags and then into one node number.
 */
#include "network/NetworkParameters.h"

#include <algorithm>

namespace {

constexpr std::size_t kNodeRecordsAt = 7;
constexpr std::size_t kNodeRecordSize = 9;
// The image's words 8 to 133 are the record's bytes 11 to 136.
constexpr std::size_t kImageWordsAt = 8;
constexpr std::size_t kBlockWordsAt = 11;
constexpr std::size_t kWordBytes = 126;
constexpr std::size_t kImageByte8 = 134;
constexpr std::size_t kImageByte10 = 141;

uint8_t ByteOf(const CReplyBlock::SubBlock& block, std::size_t at) {
    return block.Byte(at).value_or(0);
}

}  // namespace

TesselLinkParameters TesselLinkParameters::FromBlock(const CReplyBlock::SubBlock& block) {
    TesselLinkParameters p;
    p.first = ByteOf(block, 0);
    p.maxNode = ByteOf(block, 1);
    p.pollingNodes = ByteOf(block, 2);
    p.eventFrames = ByteOf(block, 3);
    for (std::size_t i = 0; i < p.rest.size(); ++i) p.rest[i] = ByteOf(block, 4 + i);
    return p;
}

TesselLinkParameters TesselLinkParameters::New(int nodeLimit) {
    return {5, static_cast<uint8_t>(nodeLimit), 4, 35, {40, 3, 3, 2}};
}

std::vector<uint8_t> TesselLinkParameters::ToBlock(uint8_t node) const {
    std::vector<uint8_t> block(kBlockSize, 0);
    block[0] = first;
    block[1] = maxNode;
    block[2] = pollingNodes;
    block[3] = eventFrames;
    std::copy(rest.begin(), rest.end(), block.begin() + 4);
    // Bytes 9 and 10 of the block stay 0.
    block[8] = node;
    return block;
}

void VexLinkImage::Fill(const CReplyBlock::SubBlock& block) {
    m_bytes.fill(0);
    for (std::size_t i = 0; i < kImageWordsAt; ++i) m_bytes[i] = ByteOf(block, i);
    for (std::size_t i = 0; i < kWordBytes; ++i)
        m_bytes[kImageWordsAt + i] = ByteOf(block, kBlockWordsAt + i);
    // The three record bytes between the head and the words go to the image's tail: 8 to 134, 9 to
    // 140 and 10 to 141. Image bytes 135 to 139 stay 0 from the fill above.
    m_bytes[kImageByte8] = ByteOf(block, 8);
    m_bytes[kNodeAt] = ByteOf(block, 9);
    m_bytes[kImageByte10] = ByteOf(block, 10);
}

std::vector<uint8_t> VexLinkImage::ToBlock(uint8_t maxNode, uint8_t pollingNodes, uint8_t eventFrames,
                                           uint8_t node) {
    // Only the node number is kept in the image; the three edited values go into the block alone,
    // so FileBytes has to be given them again.
    m_bytes[kNodeAt] = node;
    std::vector<uint8_t> block(kBlockSize, 0);
    std::copy_n(m_bytes.begin(), kImageWordsAt, block.begin());
    block[1] = maxNode;
    block[2] = pollingNodes;
    block[3] = eventFrames;
    block[8] = m_bytes[kImageByte8];
    block[9] = node;
    block[10] = m_bytes[kImageByte10];
    std::copy_n(m_bytes.begin() + kImageWordsAt, kWordBytes, block.begin() + kBlockWordsAt);
    return block;
}

std::array<uint8_t, VexLinkImage::kSize> VexLinkImage::FileBytes(uint8_t maxNode, uint8_t pollingNodes,
                                                                 uint8_t eventFrames) const {
    std::array<uint8_t, kSize> file = m_bytes;
    file[1] = maxNode;
    file[2] = pollingNodes;
    file[3] = eventFrames;
    return file;
}

std::vector<uint16_t> NodeFlags(const CReplyBlock::SubBlock& status, int count) {
    std::vector<uint16_t> flags(static_cast<std::size_t>(count), 0);
    // Node 1's word is at offset 7, node 2's at 16 and node 62's at 7 + 9 * 61 = 556.
    for (std::size_t n = 0; n < flags.size(); ++n)
        flags[n] = status.Word(kNodeRecordsAt + kNodeRecordSize * n).value_or(0);
    return flags;
}

int HighestNodeTakingPart(const std::vector<uint16_t>& flags) {
    // Scans from the top; index n - 1 belongs to node n, so the flags 1, 0, 1, 2 give 3.
    for (std::size_t n = flags.size(); n > 0; --n)
        if (flags[n - 1] == 1) return static_cast<int>(n);
    return 0;
}
