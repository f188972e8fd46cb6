#pragma once

// The boundary of every export: the body's failure becomes the result, and
// nothing thrown inside leaves the library.

#include <cstdint>

#include "servodb/TvdbFailure.h"
#include "servodb/include/tvdbase.h"

namespace tvdb {

template <typename Body>
std::int32_t guarded(Body&& body) noexcept {
    try {
        body();
        return TVDB_OK;
    } catch (const TvdbFailure& failure) {
        return failure.code;
    } catch (...) {
        return TVDB_INTERNAL_FAILURE;
    }
}

}  // namespace tvdb
