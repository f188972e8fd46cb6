#pragma once

// The binding to the servo model database library (libtvdbase.so), loaded
// by absolute path from this library's folder when this library is loaded
// and bound by name. Every call goes through Db(): no library gives
// TV_ERR_NO_DATABASE_LIBRARY, a missing function TV_ERR_NO_DATABASE_FUNCTION,
// otherwise the function's own result.

#include <cstdint>
#include <filesystem>

#include "servodb/include/tvdbase.h"
#include "servolib/include/tvzelta.h"

namespace tvz {

// clang-format off
#define TVZ_DB_FUNCTIONS(X) \
    X(TvdbCopy) \
    X(TvdbRemove) \
    X(TvdbOpen) \
    X(TvdbClose) \
    X(TvdbUparaCreate) \
    X(TvdbMonCreate) \
    X(TvdbAlarmCreate) \
    X(TvdbModelInfoCreate) \
    X(TvdbSFuncCreate) \
    X(TvdbGetUParaNum) \
    X(TvdbGetAllUParaInfo) \
    X(TvdbGetMonitorNumber) \
    X(TvdbGetAllMonitorInfo) \
    X(TvdbGetNibbleInfo) \
    X(TvdbGetAlarmInfo) \
    X(TvdbGetFuncSupportNum) \
    X(TvdbGetFuncSupport) \
    X(TvdbGetModelNumber) \
    X(TvdbGetServocellId) \
    X(TvdbGetModelOnName) \
    X(TvdbGetModelOffName) \
    X(TvdbGetServoPowerNum) \
    X(TvdbGetServoPowerId) \
    X(TvdbGetServoPower) \
    X(TvdbGetServoVoltage) \
    X(TvdbGetUserQmodNum) \
    X(TvdbGetUserQmodId) \
    X(TvdbGetMotorName) \
    X(TvdbGetMotorPower) \
    X(TvdbGetMotorVoltage) \
    X(TvdbGetEncodor) \
    X(TvdbGetIONum) \
    X(TvdbGetIOAddress) \
    X(TvdbGetIOInfo) \
    X(TvdbGetIOSelectAddress) \
    X(TvdbGetZR10IOInfo)
// clang-format on

struct DbFunctions {
#define TVZ_DB_POINTER(name) decltype(&::name) name = nullptr;
    TVZ_DB_FUNCTIONS(TVZ_DB_POINTER)
#undef TVZ_DB_POINTER
};

// Loads and binds `library` (default: libtvdbase.so beside this library);
// does nothing when a library is bound already.
void BindModelDatabase(const std::filesystem::path& library = {});
void UnbindModelDatabase();
bool ModelDatabaseLoaded();
const DbFunctions& DbFns();

// 0 when the library is loaded and every named function is bound.
template <typename... Fn>
int32_t DbRequire(Fn... functions) {
    if (!ModelDatabaseLoaded()) return TV_ERR_NO_DATABASE_LIBRARY;
    return ((functions != nullptr) && ...) ? TV_OK : TV_ERR_NO_DATABASE_FUNCTION;
}

// Calls one database function under the guard.
template <typename Fn, typename... Args>
int32_t Db(Fn function, Args... args) {
    if (const int32_t code = DbRequire(function)) return code;
    return function(args...);
}

}  // namespace tvz
