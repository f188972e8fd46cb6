#include "middleware/server/ServerData.h"

#include <cstring>

namespace middleware {
namespace {

void putServerWord(uint8_t* p, uint16_t v) {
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
    // Another server that lives writes its replies here: the memory is its.
    if (memory_.holdAlone()) {
        memory_.close();
        return false;
    }
    base_ = static_cast<uint8_t*>(memory_.data());
    // Replies of a server that ended are of no use to anyone now.
    if (existed) std::memset(base_, 0, kSize);
    used_ = 0;
    return true;
}

std::size_t ServerData::freeRun(std::size_t block, std::size_t wanted) const {
    std::size_t run = 0;
    while (run < wanted) {
        const std::size_t b = block + run;
        // Eight free blocks at a time where a whole byte of the bitmap is clear.
        if (b % 8 == 0 && wanted - run >= 8 && base_[b / 8] == 0) {
            run += 8;
            continue;
        }
        if (isUsed(b)) break;
        ++run;
    }
    return run;
}

void ServerData::mark(std::size_t first, std::size_t count, bool used) {
    std::size_t b = first;
    const std::size_t end = first + count;
    auto one = [&](std::size_t at) {
        if (used)
            base_[at / 8] |= static_cast<uint8_t>(1u << (at % 8));
        else
            base_[at / 8] &= static_cast<uint8_t>(~(1u << (at % 8)));
    };
    for (; b < end && b % 8; ++b) one(b);
    if (const std::size_t whole = (end - b) / 8) {
        std::memset(base_ + b / 8, used ? 0xFF : 0, whole);
        b += whole * 8;
    }
    for (; b < end; ++b) one(b);
    used_ = used ? used_ + count : used_ - count;
}

uint32_t ServerData::allocate(uint32_t size, uint32_t base) {
    if (!base_) return 0;
    const std::size_t count = blocksFor(size);
    if (count == 0 || count > kBlocks) return 0;
    // First fit from the start: blocks freed a moment ago are used again
    // while the caches still hold them.
    for (std::size_t start = 0; start + count <= kBlocks;) {
        const std::size_t run = freeRun(start, count);
        if (run < count) {
            start += run + 1;
            continue;
        }
        mark(start, count, true);
        // The header and what the data leaves of the last block start out
        // zero; the data itself is the caller's to write.
        uint8_t* header = bytes() + kBitmapBytes + start * kBlockBytes;
        std::memset(header, 0, kHeaderBytes);
        std::memset(header + kHeaderBytes + size, 0, count * kBlockBytes - kHeaderBytes - size);
        put32(header + 4, static_cast<uint32_t>(count * kBlockBytes - kHeaderBytes));
        put32(header + 8, base);
        putServerWord(header, kMagic);
        return static_cast<uint32_t>(kBitmapBytes + start * kBlockBytes + kHeaderBytes);
    }
    return 0;
}

std::size_t ServerData::free(uint32_t offset) {
    if (!base_ || offset < kBitmapBytes + kHeaderBytes || offset >= kSize) return 0;
    const std::size_t start = (offset - kHeaderBytes - kBitmapBytes) / kBlockBytes;
    uint8_t* header = bytes() + kBitmapBytes + start * kBlockBytes;
    uint16_t magic;
    std::memcpy(&magic, header, 2);
    if (magic != kMagic) return 0;
    const std::size_t count = (get32(header + 4) + kHeaderBytes) / kBlockBytes;
    putServerWord(header, 0);
    mark(start, count, false);
    return count;
}

uint8_t* ServerData::at(uint32_t offset) const {
    return offset && base_ ? base_ + offset : nullptr;
}

uint32_t ServerData::pointerFor(uint32_t dataOffset, uint32_t target) const {
    const uint32_t base = get32(bytes() + dataOffset - kHeaderBytes + 8);
    return base + target;
}

}  // namespace middleware
