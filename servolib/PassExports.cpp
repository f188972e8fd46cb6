// The drive's parameter write protection. What the library reports is what
// the drive says after each change, never what was last written: a drive
// that ignores a code or a lock shows as it is. The library holds no copy of
// the drive's unlock code.

#include <chrono>
#include <thread>

#include "servolib/DriveRegisters.h"
#include "servolib/Families.h"
#include "servolib/Gates.h"
#include "servolib/StatusStore.h"

using namespace tvz;

namespace {

int32_t passGate(int16_t axis) {
    return FamilyGate(axis, kFlagPass);
}

int32_t setPassword(int16_t axis, int16_t code, int32_t* accepted) {
    if (const int32_t result = passGate(axis)) return result;
    if (!accepted) return TV_ERR_ARG3;
    int32_t settleMs = 0;
    if (const int32_t result = WriteProtectionCode(axis, static_cast<uint16_t>(code), &settleMs))
        return result;
    std::this_thread::sleep_for(std::chrono::milliseconds(settleMs));
    int32_t locked = 1;
    if (const int32_t result = ReadProtectionStatus(axis, &locked)) return result;
    *accepted = locked ? 0 : 1;
    return TV_OK;
}

}  // namespace

extern "C" {

TVZ_API TvBool TvPassBegin(int16_t axis) {
    return exportedInFamily([&] { return BeginExclusive(axis, kFlagPass); });
}

TVZ_API TvBool TvPassEnd(int16_t axis) {
    return exportedInFamily([&]() -> int32_t {
        if (const int32_t code = passGate(axis)) return code;
        CloseFamily(kFlagPass);
        return TV_OK;
    });
}

TVZ_API TvBool TvPassGetStatus(int16_t axis, int32_t* locked) {
    return exported([&]() -> int32_t {
        if (const int32_t code = passGate(axis)) return code;
        if (!locked) return TV_ERR_ARG2;
        return ReadProtectionStatus(axis, locked);
    });
}

TVZ_API TvBool TvPassLockServo(int16_t axis) {
    return exported([&]() -> int32_t {
        if (const int32_t code = passGate(axis)) return code;
        return WriteProtection(axis, 1);
    });
}

TVZ_API TvBool TvPassUnlockServo(int16_t axis) {
    return exported([&]() -> int32_t {
        if (const int32_t code = passGate(axis)) return code;
        return WriteProtection(axis, 0);
    });
}

TVZ_API TvBool TvPassSetPassword(int16_t axis, int16_t code, int32_t* accepted) {
    return exported([&] { return setPassword(axis, code, accepted); });
}

}  // extern "C"
