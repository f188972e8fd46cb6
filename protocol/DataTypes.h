#pragma once

// Point values as the server and its clients exchange them: an element
// count of a data type (RLYDATA's wDataType), the elements packed one after
// the other. Both sides size a value's bytes from these.

#include <cstddef>
#include <cstdint>

namespace middleware {

// Bytes of one element of a data type; 0 where a value's size is its own
// (type 7, a parameter block) or the type is unknown.
constexpr std::size_t elementBytes(uint16_t type) {
    switch (type) {
        case 0:
        case 1:
            return 1;
        case 2:
        case 4:
        case 8:
            return 2;
        case 3:
        case 5:
            return 4;
        case 6:
        case 9:
        case 10:
            return 8;
        default:
            return 0;
    }
}

}  // namespace middleware
