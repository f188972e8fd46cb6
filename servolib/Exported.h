#pragma once

// The boundary of every export: a body gives 0 or a TvErrorCode; a code is
// stored as the last error and the export gives FALSE. Nothing thrown
// inside leaves the library (it counts as an internal failure).

#include <cstdint>

#include "servolib/StatusStore.h"
#include "servolib/include/tvzelta.h"

namespace tvz {

template <typename Body>
TvBool exported(Body&& body) noexcept {
    int32_t code = TV_ERR_INTERNAL;
    try {
        code = body();
    } catch (...) {
        code = TV_ERR_INTERNAL;
    }
    if (code == TV_OK) return 1;
    StoreLastError(code);
    return 0;
}

}  // namespace tvz
