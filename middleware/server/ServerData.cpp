#include "middleware/server/ServerData.h"

#include <cstring>

namespace middleware {
namespace {

void put16(uint8_t* p, uint16_t v) {
    std::memcpy(p, &v, 2);
}
void put32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
uint32_t get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace

bool ServerData::create() {
    bool existed = false;
    if (memory_.create(kName, kSize, &existed)) return false;
    // Replies of a server that ended are of no use to anyone now.
    if (existed) std::memset(memory_.data(), 0, kSize);
    used_ = 0;
    return true;
}

bool ServerData::isUsed(std::size_t block) const {
    return bytes()[block / 8] & (1u << (block % 8));
}

void ServerData::mark(std::size_t first, std::size_t count, bool used) {
    for (std::size_t b = first; b < first + count; ++b) {
        if (used)
            bytes()[b / 8] |= static_cast<uint8_t>(1u << (b % 8));
        else
            bytes()[b / 8] &= static_cast<uint8_t>(~(1u << (b % 8)));
    }
    used_ = used ? used_ + count : used_ - count;
}

uint32_t ServerData::allocate(uint32_t size, uint32_t base) {
    if (!isOpen()) return 0;
    const std::size_t count = (size + kHeaderBytes + kBlockBytes - 1) / kBlockBytes;
    if (count == 0 || count > kBlocks) return 0;
    // First fit from the rover, once round.
    for (std::size_t scanned = 0, start = rover_; scanned < kBlocks;) {
        if (start + count > kBlocks) {
            scanned += kBlocks - start;
            start = 0;
            continue;
        }
        std::size_t run = 0;
        while (run < count && !isUsed(start + run)) ++run;
        if (run == count) {
            mark(start, count, true);
            rover_ = (start + count) % kBlocks;
            uint8_t* header = bytes() + kBitmapBytes + start * kBlockBytes;
            std::memset(header, 0, count * kBlockBytes);
            put32(header + 4, static_cast<uint32_t>(count * kBlockBytes - kHeaderBytes));
            put32(header + 8, base);
            put16(header, kMagic);
            return static_cast<uint32_t>(kBitmapBytes + start * kBlockBytes + kHeaderBytes);
        }
        scanned += run + 1;
        start += run + 1;
    }
    return 0;
}

void ServerData::free(uint32_t offset) {
    if (!isOpen() || offset < kBitmapBytes + kHeaderBytes || offset >= kSize) return;
    const std::size_t start = (offset - kHeaderBytes - kBitmapBytes) / kBlockBytes;
    uint8_t* header = bytes() + kBitmapBytes + start * kBlockBytes;
    uint16_t magic;
    std::memcpy(&magic, header, 2);
    if (magic != kMagic) return;
    const std::size_t count = (get32(header + 4) + kHeaderBytes) / kBlockBytes;
    put16(header, 0);
    mark(start, count, false);
}

uint8_t* ServerData::at(uint32_t offset) const {
    return offset && isOpen() ? bytes() + offset : nullptr;
}

uint32_t ServerData::pointerFor(uint32_t dataOffset, uint32_t target) const {
    const uint32_t base = get32(bytes() + dataOffset - kHeaderBytes + 8);
    return base + target;
}

}  // namespace middleware
