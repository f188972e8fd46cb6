// Opening and closing the library for a host, and what it tells about its
// own files.

#include <filesystem>

#include "servolib/Exported.h"
#include "servolib/Gates.h"
#include "servolib/LibraryState.h"
#include "servolib/ModelDatabase.h"
#include "servolib/ModuleInfo.h"

using namespace tvz;

namespace {

// Finds the file through GetPathBesideLibrary, reads its version as text and turns the text into a
// float. *version is written only when both steps succeed, so the host's variable keeps its old
// value on TV_ERR_INTERNAL.
int32_t fileVersion(std::string_view file, float* version) {
    const auto text = GetFileVersionString(GetPathBesideLibrary(file));
    float value = 0;
    if (!text || !VersionStringToFloat(*text, &value)) return TV_ERR_INTERNAL;
    *version = value;
    return TV_OK;
}

bool validLanguage(int16_t language) {
    return language == TV_LANGUAGE_JAPANESE || language == TV_LANGUAGE_ENGLISH;
}

}  // namespace

extern "C" {

// Does not go through exported as the other functions here do; it hands out the stored code and
// returns 1.
TVZ_API TvBool TvGetLastError(int32_t* code) {
    *code = LoadLastError();
    return 1;
}

TVZ_API TvBool TvDLLInitialAPI(int16_t language) {
    return exported([&]() -> int32_t {
        if (TestStateFlag(kFlagInitialised)) return TV_ERR_STATE;
        if (!validLanguage(language)) return TV_ERR_ARG1;
        const DbFunctions& db = DbFns();
        // All four functions are required before the first one is called, so a missing one cannot
        // leave the sequence half done.
        if (const int32_t code = DbRequire(db.TvdbCopy, db.TvdbRemove, db.TvdbOpen, db.TvdbClose))
            return code;
        // Results are ignored on purpose: this clears away what an earlier session may have left,
        // and there may be nothing to clear.
        db.TvdbClose();
        db.TvdbRemove();
        if (const int32_t code = db.TvdbCopy(language)) return code;
        // A failed open takes back the copy just made; the flag is still clear, so the host can
        // try again.
        if (const int32_t code = db.TvdbOpen()) {
            db.TvdbRemove();
            return code;
        }
        SetLanguage(language);
        // Raised last, when the database is open and the language stored, because other exports
        // use this flag as their gate.
        SetStateFlag(kFlagInitialised, true);
        return TV_OK;
    });
}

TVZ_API TvBool TvDLLExitAPI(void) {
    return exported([&]() -> int32_t {
        if (const int32_t code = RequireFlag(kFlagInitialised)) return code;
        const DbFunctions& db = DbFns();
        if (const int32_t code = DbRequire(db.TvdbRemove, db.TvdbClose)) return code;
        // A failure here or in the removal returns with the flag still set, so the host can call
        // exit again.
        if (const int32_t code = db.TvdbClose()) return code;
        if (const int32_t code = db.TvdbRemove()) return code;
        SetStateFlag(kFlagInitialised, false);
        return TV_OK;
    });
}

TVZ_API TvBool TvDLLGetAPIVer(float* version) {
    return exported([&]() -> int32_t {
        if (!version) return TV_ERR_ARG1;
        return fileVersion(kLibraryFile, version);
    });
}

TVZ_API TvBool TvDLLGetDBVer(float* version) {
    return exported([&]() -> int32_t {
        if (const int32_t code = RequireFlag(kFlagInitialised)) return code;
        if (!version) return TV_ERR_ARG1;
        if (!ModelDatabaseLoaded()) return TV_ERR_NO_DATABASE_LIBRARY;
        return fileVersion(kModelDatabaseFile, version);
    });
}

TVZ_API TvBool TvDLLGetDBDate(int16_t* year, int16_t* month, int16_t* day) {
    return exported([&]() -> int32_t {
        if (const int32_t code = RequireFlag(kFlagInitialised)) return code;
        if (!year) return TV_ERR_ARG1;
        if (!month) return TV_ERR_ARG2;
        if (!day) return TV_ERR_ARG3;
        if (!ModelDatabaseLoaded()) return TV_ERR_NO_DATABASE_LIBRARY;
        const int16_t language = GetLanguage();
        std::error_code ec;
        // With an error_code, exists returns false instead of throwing, so a path that cannot be
        // examined also ends as TV_ERR_LANGUAGE.
        if (!validLanguage(language) || !std::filesystem::exists(MasterDatabasePath(language), ec))
            return TV_ERR_LANGUAGE;
        const auto date = ParseReleaseDate(EmbeddedModelDataDate());
        if (!date) return TV_ERR_INTERNAL;
        *year = date->year;
        *month = date->month;
        *day = date->day;
        return TV_OK;
    });
}

}  // extern "C"
