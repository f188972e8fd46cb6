// The model catalogue: servo and option models, their power ratings,
// voltages and special variants.

#include <set>
#include <string>

#include "servodb/Exported.h"
#include "servodb/FieldText.h"
#include "servodb/ModelDatabase.h"
#include "servodb/QuerySteps.h"
#include "servodb/RowValues.h"
#include "servodb/SqlText.h"
#include "servodb/Trace.h"

namespace {

using platform::database::Database;
using platform::database::DatabaseError;
using tvdb::database;
using tvdb::fail;
using tvdb::formatSql;
using tvdb::ownCode;

// Answers queries on the model catalogue by number, index and id. Kind 1 stands for servos and
// kind 2 for option units; isKind guards the queries that use the kind as an index or to choose a
// column. Lists come as pairs of exports, one giving the count and one the id at an index, so a
// caller counts first and then walks the indexes. Power ratings take one more step, since their
// table is named after the model and the model name has to be read first.
bool isKind(int16_t kind) {
    return kind == 1 || kind == 2;
}

const char* idColumn(int16_t kind) {
    return kind == 1 ? "servo_id" : "option_id";
}

// What a model name shows when no model has the id; nothing is put into it.
const char* unknownName(int16_t kind) {
    return kind == 1 ? "UNKNOWN(xxH)" : "UNKNOWN(xxxxH)";
}

// The servo (kind 1) or option (kind 2) name of the first model that `texts`
// selects for the id.
int32_t modelName(const char* const texts[2], int16_t kind, int32_t id, char name[30]) {
    return tvdb::guarded([&] {
        database().requireOpen(0x1A);
        if (!isKind(kind)) {
            // The name is emptied before failing, so a caller that ignores the code reads no old
            // text. The check also keeps kind - 1 inside the two statements below.
            tvdb::copyText(name, 30, "");
            fail(ownCode(0x1B));
        }
        const std::string sql = formatSql(texts[kind - 1], {id});
        database().step(0x53, [&](Database& db) {
            tvdb::Recordset rs = db.openRecordset(sql);
            // An unknown id is not a failure: the export succeeds with the placeholder name.
            if (rs.isEOF()) return tvdb::copyText(name, 30, unknownName(kind));
            // A Null name leaves the caller's buffer as it was.
            if (auto text = tvdb::textOf(rs, kind == 1 ? "servo_name_string" : "option_name_string"))
                tvdb::copyText(name, 30, *text);
        });
    });
}

// Looks the name up by model_id, unlike modelNameOfServo, whose statements go by servo_id. The one
// value fills %ld; the %c marks around it take none.
std::string modelNameOfId(int step, int32_t servoId) {
    return tvdb::neededText(
        step, formatSql("SELECT [model_name] FROM [model] WHERE [model_id] = %c%ld%c", {servoId}),
        "model_name");
}

std::string modelNameOfServo(int step, const char* text, int32_t servoId) {
    return tvdb::neededText(step, formatSql(text, {servoId}), "model_name");
}

}  // namespace

TvdbErrorCode TvdbGetModelNumber(int16_t kind, int16_t scope, int16_t* count) {
    return tvdb::guarded([&] {
        database().requireOpen(0x1E);
        if (!isKind(kind)) fail(ownCode(0x1F));
        // Scope 1 takes the whole catalogue; any other value takes only the rows with off_flag 1.
        const char* sql = scope == 1 ? "SELECT * FROM [model]" : "SELECT * FROM [model] WHERE [off_flag] = 1";
        *count = database().step(0x56, [&](Database& db) {
            tvdb::Recordset rs = db.openRecordset(sql);
            // Several rows can carry the same id, so a set counts each id once and Null ids not at
            // all: 5, 5, 7 and Null give 2.
            std::set<int32_t> ids;
            for (rs.moveFirst(); !rs.isEOF(); rs.moveNext())
                if (const auto id = tvdb::longOf(rs, idColumn(kind))) ids.insert(*id);
            return static_cast<int16_t>(ids.size());
        });
    });
}

// A failure is traced with the engine's description and returned; the
// library shows no window of its own.
TvdbErrorCode TvdbGetServocellId(int16_t kind, int16_t scope, int16_t index, int32_t* id) {
    static const char* const texts[2][2] = {
        {"SELECT * FROM [model] WHERE [option_id] >= 65533",
         "SELECT * FROM [model] WHERE ([option_id] >= 65533 AND [off_flag] = 1)"},
        {"SELECT * FROM [model] WHERE [option_id] < 65533",
         "SELECT * FROM [model] WHERE ([option_id] < 65533 AND [off_flag] = 1)"},
    };
    return tvdb::guarded([&] {
        database().requireOpen(0x57);
        if (!isKind(kind)) fail(ownCode(0x59));
        // Kind 2 with scope 0, for example, takes texts[1][1]: option_id below 65533 and off_flag
        // 1. The kind was checked above, so the first index is 0 or 1.
        const char* sql = texts[kind - 1][scope == 1 ? 0 : 1];
        *id = database().step(0x76, [&](Database& db) {
            try {
                tvdb::Recordset rs = db.openRecordset(sql);
                if (rs.isEOF()) fail(ownCode(0x58));
                tvdb::moveToIndex(rs, index);
                return tvdb::requiredLong(rs, idColumn(kind), ownCode(0x5A));
            } catch (const DatabaseError& e) {
                tvdb::trace("TvdbGetServocellId: ModelCheck : " + e.description());
                // Passed on so that step can add its code to the engine's number; the trace alone
                // would not end the export.
                throw;
            }
        });
    });
}

TvdbErrorCode TvdbGetModelOnName(int16_t kind, int32_t id, char name[30]) {
    // This export and TvdbGetModelOffName read the same name column; only the off_flag condition
    // differs.
    static const char* const texts[2] = {"SELECT * FROM [model] WHERE servo_id = %ld",
                                         "SELECT * FROM [model] WHERE option_id = %ld"};
    return modelName(texts, kind, id, name);
}

TvdbErrorCode TvdbGetModelOffName(int16_t kind, int32_t id, char name[30]) {
    // An id that has rows, but none with off_flag 1, gives the UNKNOWN placeholder and no error.
    static const char* const texts[2] = {"SELECT * FROM [model] WHERE (servo_id = %ld AND off_flag = 1)",
                                         "SELECT * FROM [model] WHERE (option_id = %ld AND off_flag = 1)"};
    return modelName(texts, kind, id, name);
}

TvdbErrorCode TvdbGetModelNameInfo(int16_t item, int16_t axis, TvdbModelNameRecord* record) {
    return tvdb::guarded([&] {
        database().requireOpen(0x1C);
        if (!isKind(item)) fail(ownCode(0x1D));
        // The axis row gives the id and the catalogue then gives the texts. These are two steps,
        // so the lock is released in between.
        const int32_t id = database().step(0x54, [&](Database& db) {
            return db.openRecordset(formatSql("SELECT * FROM [tablemanager] WHERE [axis_num] = %d", {axis}))
                .value(idColumn(item))
                .toLong();
        });
        const char* text = item == 1 ? "SELECT * FROM [model] WHERE [servo_id] = %ld"
                                     : "SELECT * FROM [model] WHERE [option_id] = %ld";
        database().step(0x55, [&](Database& db) {
            tvdb::Recordset rs = db.openRecordset(formatSql(text, {id}));
            // Only the name is filled here; the help text keeps what the caller had in it.
            if (rs.isEOF()) return tvdb::copyText(record->name, unknownName(item));
            if (auto name = tvdb::textOf(rs, item == 1 ? "on_servo_name_string" : "on_option_name_string"))
                tvdb::copyText(record->name, *name);
            if (auto help = tvdb::textOf(rs, item == 1 ? "servo_help" : "option_help"))
                tvdb::copyText(record->help, *help);
        });
    });
}

TvdbErrorCode TvdbGetModelValueInfo(int16_t item, int16_t axis, int32_t values[3]) {
    return tvdb::guarded([&] {
        database().requireOpen(0x20);
        if (!isKind(item)) fail(ownCode(0x21));
        database().step(0x57, [&](Database& db) {
            tvdb::Recordset rs =
                db.openRecordset(formatSql("SELECT * FROM [tablemanager] WHERE [axis_num] = %d", {axis}));
            const char* const columns[2][2] = {{"sFirm_version", "sQmod_version"},
                                               {"oFirm_version", "oQmod_version"}};
            // For item 2, oFirm_version goes to values[0] and oQmod_version to values[1]. A Null
            // column leaves its element unchanged.
            for (int i = 0; i < 2; ++i)
                if (const auto value = tvdb::longOf(rs, columns[item - 1][i])) values[i] = *value;
            if (item == 1) {
                if (const auto prate = tvdb::longOf(rs, "prate")) values[2] = *prate;
            } else {
                // The prate column is read for servos only; for an option unit the third value is
                // a defined 0.
                values[2] = 0;
            }
        });
    });
}

TvdbErrorCode TvdbGetServoPowerNum(int32_t servo_id, int16_t* count) {
    return tvdb::guarded([&] {
        database().requireOpen(0x4D);
        // Each model has its own rating table: a model named ABC is counted in [ABC_prate]. The
        // whole table counts, whatever servo a row belongs to.
        const std::string table = modelNameOfId(0x84, servo_id) + "_prate";
        *count = static_cast<int16_t>(
            database().count(0x72, formatSql("SELECT COUNT (*) AS [Record] FROM [%s]", {table})));
    });
}

TvdbErrorCode TvdbGetServoPowerId(int32_t servo_id, int16_t index, int32_t* id) {
    return tvdb::guarded([&] {
        database().requireOpen(0x4F);
        // The index runs over the same unfiltered table that TvdbGetServoPowerNum counts.
        const std::string table = modelNameOfId(0x85, servo_id) + "_prate";
        *id = tvdb::longAtIndex(0x73, formatSql("SELECT * FROM [%s]", {table}), index, "powerrating_id",
                                ownCode(0x51), ownCode(0x52));
    });
}

TvdbErrorCode TvdbGetPRateNum(int32_t servo_id, int16_t* count) {
    return tvdb::guarded([&] {
        database().requireOpen(0x4B);
        // Unlike TvdbGetServoPowerNum, this finds the model by servo_id and then counts only the
        // rating rows whose model_id equals that servo id.
        const std::string model =
            modelNameOfServo(0x83, "SELECT [model_name] FROM [model] WHERE [servo_id] = %d", servo_id);
        *count = tvdb::rowCount(
            0x71, formatSql("SELECT * FROM [%s_prate] WHERE model_id = %ld", {model, servo_id}));
    });
}

TvdbErrorCode TvdbGetPRateId(int32_t servo_id, int16_t index, int32_t* id) {
    return tvdb::guarded([&] {
        database().requireOpen(0x47);
        // Same table and condition as in TvdbGetPRateNum, so the indexes cover the rows counted
        // there.
        const std::string model =
            modelNameOfServo(0x82, "SELECT [model_name] FROM [model] WHERE [servo_id] = %ld", servo_id);
        *id = tvdb::longAtIndex(0x70,
                                formatSql("SELECT * FROM [%s_prate] WHERE model_id = %ld", {model, servo_id}),
                                index, "powerrating_id", ownCode(0x49), ownCode(0x4A));
    });
}

TvdbErrorCode TvdbGetServoPower(int32_t symbol_id, char symbol[20]) {
    return tvdb::guarded([&] {
        database().requireOpen(0x5B);
        const auto text = tvdb::firstText(
            0x77, formatSql("SELECT * FROM [PowerRateSymbol] WHERE [symbol_id] = %ld", {symbol_id}),
            "prate_symbol", ownCode(0x5C));
        // Two asterisks stand in when firstText returns no text.
        tvdb::copyText(symbol, 20, text.value_or("**"));
    });
}

TvdbErrorCode TvdbGetServoVoltageNum(int32_t model_id, int16_t* count) {
    return tvdb::guarded([&] {
        database().requireOpen(0x53);
        *count = static_cast<int16_t>(database().count(
            0x74, formatSql("SELECT COUNT (*) AS [Record] FROM [servovoltage] WHERE [model_id] = %ld",
                            {model_id})));
    });
}

TvdbErrorCode TvdbGetServoVoltageId(int32_t model_id, int16_t index, int32_t* id) {
    return tvdb::guarded([&] {
        database().requireOpen(0x54);
        *id = tvdb::longAtIndex(0x75,
                                formatSql("SELECT * FROM [servovoltage] WHERE [model_id] = %ld", {model_id}),
                                index, "voltage_symbol_id", ownCode(0x55), ownCode(0x56));
    });
}

TvdbErrorCode TvdbGetServoVoltage(int32_t voltage_id, char symbol[4]) {
    return tvdb::guarded([&] {
        database().requireOpen(0x5D);
        const auto text = tvdb::firstText(
            0x78, formatSql("SELECT * FROM [voltagesymbol] WHERE [voltage_symbol_id] = %ld", {voltage_id}),
            "voltage_symbol", ownCode(0x5E));
        tvdb::copyText(symbol, 4, text.value_or("*"));
    });
}

TvdbErrorCode TvdbGetUserQmodNum(int32_t servo_id, int16_t counts[2]) {
    return tvdb::guarded([&] {
        database().requireOpen(0x6D);
        // The loop below only adds, so both counts have to start at 0.
        counts[0] = counts[1] = 0;
        // DISTINCT works on the pair, so a variant present in both types counts once in each:
        // (3,1), (3,2) and (4,1) give counts 2 and 1.
        const std::string sql = formatSql(
            "SELECT DISTINCT [qmod_id], [model_type] FROM [QmodUPara] WHERE model_id = %ld ORDER BY "
            "[qmod_id]",
            {servo_id});
        database().step(0x80, [&](Database& db) {
            tvdb::Recordset rs = db.openRecordset(sql);
            for (; !rs.isEOF(); rs.moveNext()) {
                const int32_t type = tvdb::requiredLong(rs, "model_type", ownCode(0x6E));
                // Type 1 goes to counts[0] and type 2 to counts[1]; rows of other types are passed
                // over.
                if (type == 1 || type == 2) ++counts[type - 1];
            }
        });
    });
}

TvdbErrorCode TvdbGetUserQmodId(int32_t servo_id, int16_t model_type, int16_t index, int16_t* qmod_id) {
    return tvdb::guarded([&] {
        database().requireOpen(0x6A);
        // With the type fixed, the indexes cover what TvdbGetUserQmodNum counts for this type, in
        // ascending order. The casts below keep the low 16 bits, so an id above 32767 comes back
        // negative: 65535 becomes -1.
        const std::string sql = formatSql(
            "SELECT DISTINCT [qmod_id] FROM [QmodUpara] WHERE (model_id = %ld AND model_type = %d) ORDER BY "
            "[qmod_id]",
            {servo_id, model_type});
        *qmod_id = static_cast<int16_t>(static_cast<uint16_t>(
            tvdb::longAtIndex(0x7F, sql, index, "qmod_id", ownCode(0x6B), ownCode(0x6C))));
    });
}
