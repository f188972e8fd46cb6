// The motor and encoder catalogue.

#include <mutex>
#include <string>

#include "servodb/EncoderTable.h"
#include "servodb/Exported.h"
#include "servodb/FieldText.h"
#include "servodb/ModelDatabase.h"
#include "servodb/QuerySteps.h"
#include "servodb/RowValues.h"
#include "servodb/SqlText.h"

namespace {

using platform::database::Database;
using tvdb::database;
using tvdb::fail;
using tvdb::formatSql;
using tvdb::ownCode;

}  // namespace

TvdbErrorCode TvdbGetMotorNumber(int16_t* count) {
    return tvdb::guarded([&] {
        database().requireOpen(0x30);
        *count = database().step(0x5E, [&](Database& db) {
            tvdb::Recordset rs = db.openRecordset("SELECT COUNT (*) AS [Record] FROM [motor]");
            // A missing row or a Null count both give 0 instead of a failure.
            return rs.isEOF() ? int16_t{0} : tvdb::shortOf(rs, "Record").value_or(0);
        });
    });
}

// The statement is not sorted, so an index means a position in the order the database returns the
// motors, not a rank by motor_id.
TvdbErrorCode TvdbGetMotorId(int16_t index, int32_t* id) {
    return tvdb::guarded([&] {
        database().requireOpen(0x31);
        *id =
            tvdb::longAtIndex(0x5F, "SELECT * FROM [motor]", index, "motor_id", ownCode(0x73), ownCode(0x32));
    });
}

TvdbErrorCode TvdbGetMotorName(int32_t motor_id, TvdbMotorNameRecord* record) {
    return tvdb::guarded([&] {
        database().requireOpen(0x3F);
        const std::string sql = formatSql("SELECT * FROM [motor] WHERE [motor_id] = %ld", {motor_id});
        database().step(0x67, [&](Database& db) {
            tvdb::Recordset rs = db.openRecordset(sql);
            // An unknown motor is not a failure here: the caller gets a placeholder name and
            // create_type 0. Callers that must tell the cases apart have to look at the record,
            // not at the result code.
            if (rs.isEOF()) {
                record->create_type = 0;
                return tvdb::copyText(record->motor_name, "UNKNOWN(xxH)");
            }
            // The record is not cleared first, so a Null column leaves whatever the caller had in
            // that field.
            if (const auto type = tvdb::shortOf(rs, "create_type")) record->create_type = *type;
            if (const auto name = tvdb::textOf(rs, "motor_name")) tvdb::copyText(record->motor_name, *name);
        });
    });
}

// Works in two steps: the tablemanager row of the axis gives the encoder fields and the motor id,
// and that id then selects the motor row for the name and help. The encoder fields are written
// before the motor is looked up, so a failure in the second step leaves the record partly filled.
TvdbErrorCode TvdbGetMotorInfo(int16_t axis, TvdbMotorInfoRecord* record) {
    return tvdb::guarded([&] {
        database().requireOpen(0x3E);
        const int32_t motorId = database().step(0x65, [&](Database& db) {
            tvdb::Recordset rs =
                db.openRecordset(formatSql("SELECT * FROM [tablemanager] WHERE [axis_num] = %d", {axis}));
            if (const auto ability = tvdb::longOf(rs, "encodor_ability")) record->encodor_ability = *ability;
            if (const auto type = tvdb::textOf(rs, "encodor_type"))
                tvdb::copyText(record->encodor_type, *type);
            if (const auto firmware = tvdb::longOf(rs, "eFirm_id")) record->eFirm_id = *firmware;
            // The id leaves the step as its result because the recordset is closed over by this
            // lambda alone; the next step needs only the number.
            return rs.value("motor_id").toLong();
        });
        // There is no placeholder for a missing motor here, unlike TvdbGetMotorName: reading a
        // column without a current row throws and fails the step.
        database().step(0x66, [&](Database& db) {
            tvdb::Recordset rs =
                db.openRecordset(formatSql("SELECT * FROM [motor] WHERE [motor_id] = %ld", {motorId}));
            if (const auto name = tvdb::textOf(rs, "motor_name")) tvdb::copyText(record->motor_name, *name);
            if (const auto help = tvdb::textOf(rs, "motor_help")) tvdb::copyText(record->motor_help, *help);
        });
    });
}

TvdbErrorCode TvdbGetMotorPowerNum(int32_t model_id, int16_t* count) {
    return tvdb::guarded([&] {
        database().requireOpen(0x33);
        *count = static_cast<int16_t>(database().count(
            0x60,
            formatSql("SELECT COUNT (*) AS [Record] FROM [motorpower] WHERE [model_id] = %ld", {model_id})));
    });
}

// Takes the index within the rows of one model, the same rows TvdbGetMotorPowerNum counts, so
// valid indexes run from 0 to that count less one. The power_id it returns is what
// TvdbGetMotorPower expects together with the same model_id.
TvdbErrorCode TvdbGetMotorPowerId(int32_t model_id, int16_t index, int32_t* id) {
    return tvdb::guarded([&] {
        database().requireOpen(0x34);
        *id = tvdb::longAtIndex(0x61,
                                formatSql("SELECT * FROM [motorpower] WHERE [model_id] = %ld", {model_id}),
                                index, "power_id", ownCode(0x35), ownCode(0x36));
    });
}

TvdbErrorCode TvdbGetMotorPower(int32_t model_id, int32_t power_id, char name[20]) {
    return tvdb::guarded([&] {
        database().requireOpen(0x40);
        const auto text =
            tvdb::firstText(0x69,
                            formatSql("SELECT * FROM [motorpower] WHERE (model_id = %ld AND power_id = %ld)",
                                      {model_id, power_id}),
                            "power_name", 0x2B680000);
        // No matching row gives "**" and no failure, while a row whose power_name is Null has
        // already failed inside firstText. The size is passed by hand because an array parameter
        // is really a pointer, so its length cannot be deduced.
        tvdb::copyText(name, 20, text.value_or("**"));
    });
}

TvdbErrorCode TvdbGetMotorVoltageNum(int16_t* count) {
    return tvdb::guarded([&] {
        database().requireOpen(0x37);
        *count =
            static_cast<int16_t>(database().count(0x62, "SELECT COUNT (*) AS [Record] FROM [motorvoltage]"));
    });
}

TvdbErrorCode TvdbGetMotorVoltageId(int16_t index, int32_t* id) {
    return tvdb::guarded([&] {
        database().requireOpen(0x38);
        *id = tvdb::longAtIndex(0x63, "SELECT * FROM [motorvoltage]", index, "voltage_symbol_id",
                                ownCode(0x39), ownCode(0x3A));
    });
}

// An unknown id writes "*" and still reports that it is unknown.
TvdbErrorCode TvdbGetMotorVoltage(int32_t voltage_id, char symbol[3]) {
    return tvdb::guarded([&] {
        database().requireOpen(0x3B);
        const auto text = tvdb::firstText(
            0x64,
            formatSql("SELECT [voltage_symbol] FROM [motorvoltage] WHERE [voltage_symbol_id] = %ld",
                      {voltage_id}),
            "voltage_symbol", ownCode(0x3D));
        // The copy has to come before the failure below, since fail does not return and the caller
        // would otherwise get no text. The 3 is the full size of the caller's buffer.
        tvdb::copyText(symbol, 3, text.value_or("*"));
        if (!text) fail(ownCode(0x3C));
    });
}

// Calls with a firmware share the scratch table EFencodor, so they run one at a time.
TvdbErrorCode TvdbGetEncodor(int32_t motor_id, int32_t encoder_id, int32_t encoder_firm,
                             TvdbEncoderRecord* record) {
    // Static, so that all calls in the process share one mutex; a local one would lock nothing.
    static std::mutex scratchInUse;
    return tvdb::guarded([&] {
        database().requireOpen(0x74);
        tvdb::EncoderValues values;
        // Without a firmware the values come straight from the catalogue. This path does not touch
        // the scratch table and so takes no lock.
        if (encoder_firm == TVDB_NO_ENCODER_FIRMWARE) {
            values = tvdb::EncoderTable::catalogued(0x90, motor_id, encoder_id);
        } else {
            // Held for the whole of atFirmware, because the table name is fixed and a second call
            // would work on the same table. The guard releases it when a step throws too.
            std::lock_guard lock(scratchInUse);
            values = tvdb::EncoderTable::atFirmware("EFencodor", {0x91, 0x92, 0x93, 0x94, 0x95, 0x96},
                                                    motor_id, encoder_id, encoder_firm);
        }
        // Both paths end in a local value, so the record is written only after every query has
        // succeeded, and outside the lock.
        record->encodor_ability = values.ability;
        tvdb::copyText(record->encodor_type, values.type);
    });
}
