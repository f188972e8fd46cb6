#pragma once

// A reply's parameter block as the middleware hands it to a reply
// procedure: only a block with its marker and a length word that lies
// within it; null for any other bytes.

#include <cstdint>
#include <cstring>
#include <vector>

inline void* HandedBlock(std::vector<uint8_t>& block) {
    uint16_t length = 0;
    if (block.size() > 4) std::memcpy(&length, block.data() + 2, 2);
    const bool handed = block.size() > 4 && block[0] == 0xFF && block[1] == 0xFF && length != 0 &&
                        length + 4u <= block.size();
    return handed ? block.data() : nullptr;
}
