#pragma once

// The one exception inside the library: a result code on its way to the C
// boundary, where it becomes the export's return value.

#include <cstdint>

namespace tvdb {

struct TvdbFailure {
    std::int32_t code;
};

// 0x2A0000nn: a condition of the library's own.
constexpr std::int32_t ownCode(int nn) {
    return 0x2A000000 + nn;
}

// 0x2Bss0000: database step ss; the engine's error number is added to it.
constexpr std::int32_t stepCode(int ss) {
    return 0x2B000000 + (ss << 16);
}

[[noreturn]] inline void fail(std::int32_t code) {
    throw TvdbFailure{code};
}

}  // namespace tvdb
