// User parameters of the selected (or dummy) servo: the cached model
// records and the drive's registers.

#include <cstring>

#include "servolib/AxisCaches.h"
#include "servolib/DriveRegisters.h"
#include "servolib/Exported.h"
#include "servolib/Gates.h"
#include "servolib/ModelDatabase.h"

using namespace tvz;

namespace {

// Copies raw bytes and takes the sizes from the destination, so the database fields must be at
// least as large as those of TvNibbleDigitInfo. No terminator is added.
void fillNibble(TvNibbleInfo& out, const TvdbNibbleRecord& record) {
    for (int d = 0; d < 4; ++d) {
        TvNibbleDigitInfo& digit = out.digits[d];
        std::memcpy(digit.description, record.digits[d].nibble_str, sizeof digit.description);
        std::memcpy(digit.values, record.digits[d].bit_contents, sizeof digit.values);
    }
}

}  // namespace

extern "C" {

// Callers need this count to size the array for TvGetPrmIdList. Like the other model lookups here
// it also accepts a dummy servo, whereas reading or writing a value requires ServoGate to pass.
TVZ_API TvBool TvGetPrmNumber(int16_t axis, int16_t* count) {
    return exported([&]() -> int32_t {
        if (const int32_t code = ServoOrDummyGate(axis)) return code;
        if (!count) return TV_ERR_ARG2;
        *count = ParameterCount(axis);
        return TV_OK;
    });
}

TVZ_API TvBool TvGetPrmIdList(int16_t axis, int32_t ids[]) {
    return exported([&]() -> int32_t {
        if (const int32_t code = ServoOrDummyGate(axis)) return code;
        if (!ids) return TV_ERR_ARG2;
        // The limit is not the real length of the caller's array, which must hold as many ids as
        // TvGetPrmNumber reports.
        ParameterIds(axis, ids, INT16_MAX);
        return TV_OK;
    });
}

TVZ_API TvBool TvGetPrmInfo(int16_t axis, int32_t parameterId, TvPrmInfo* info) {
    return exported([&]() -> int32_t {
        if (const int32_t code = ServoOrDummyGate(axis)) return code;
        if (!info) return TV_ERR_ARG3;
        // Looked up into a local record, so the caller's info changes only on success.
        TvPrmInfo found{};
        if (const int32_t code = FindParameterRecord(axis, parameterId, &found)) return code;
        *info = found;
        return TV_OK;
    });
}

TVZ_API TvBool TvGetPrmNibbleInfo(int16_t axis, int32_t nibbleId, TvNibbleInfo* info) {
    return exported([&]() -> int32_t {
        if (const int32_t code = ServoOrDummyGate(axis)) return code;
        if (!info) return TV_ERR_ARG3;
        TvdbNibbleRecord record{};
        if (const int32_t code = Db(DbFns().TvdbGetNibbleInfo, axis, nibbleId, &record)) return code;
        // Reached only once the database has delivered the record, so a failed lookup leaves info
        // untouched.
        fillNibble(*info, record);
        return TV_OK;
    });
}

// The second argument is ignored: reads pass target 0 whatever the caller gives.
TVZ_API TvBool TvGetPrmValue(int16_t axis, int16_t, int32_t parameterId, int32_t* value) {
    return exported([&]() -> int32_t {
        if (const int32_t code = ServoGate(axis)) return code;
        if (!value) return TV_ERR_ARG4;
        return ReadParameterValue(axis, 0, parameterId, value);
    });
}

TVZ_API TvBool TvSetPrmValue(int16_t axis, int16_t target, int32_t parameterId, int32_t value) {
    return exported([&]() -> int32_t {
        if (const int32_t code = ServoGate(axis)) return code;
        // Only targets 0 and 1 are accepted. The value itself is not checked here but handed on as
        // it is.
        if (target != 0 && target != 1) return TV_ERR_ARG2;
        return WriteParameterValue(axis, target, parameterId, value);
    });
}

}  // extern "C"
