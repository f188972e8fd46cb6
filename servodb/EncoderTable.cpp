/*
 * Reads one encoder's ability and type, either straight from [encodor] or from a scratch copy
 * brought to a firmware version. Both ways end in the same read helper, so an unknown encoder
 * gives the default values and no failure. The scratch way copies, updates, inserts, deletes,
 * reads and drops, in that order, each under its own step number from the caller.
 */
#include "servodb/EncoderTable.h"

#include "servodb/BuildCleanup.h"
#include "servodb/ModelDatabase.h"
#include "servodb/RowValues.h"
#include "servodb/SqlText.h"

namespace tvdb {
namespace {

using platform::database::Database;

// An empty result gives the values of an unknown encoder; Null columns too.
EncoderValues read(int step, const std::string& sql) {
    return ModelDatabase::instance().step(step, [&](Database& db) {
        Recordset rs = db.openRecordset(sql);
        EncoderValues values;
        if (rs.isEOF()) return values;
        values.ability = longOf(rs, "encodor_ability").value_or(0);
        values.type = textOf(rs, "encodor_type").value_or("*");
        return values;
    });
}

}  // namespace

EncoderValues EncoderTable::catalogued(int step, std::int32_t motorId, std::int32_t encoderId) {
    // The encoder id comes first in the statement, the reverse of the parameter order.
    return read(step, formatSql("SELECT * FROM [encodor] WHERE ([encodor_id] = %ld AND [motor_id] = %ld)",
                                {encoderId, motorId}));
}

EncoderValues EncoderTable::atFirmware(std::string_view scratch, const EncoderSteps& steps,
                                       std::int32_t motorId, std::int32_t encoderId, std::int32_t firmware) {
    ModelDatabase& database = ModelDatabase::instance();
    // Drops the scratch table if a later step throws; it is listed only once the copy has
    // succeeded.
    BuildCleanup cleanup;
    database.execute(steps.copy, formatSql("SELECT * INTO [%s] FROM [encodor]", {scratch}));
    cleanup.made(scratch);
    // Takes the changes of this motor with a firm_id up to the firmware: firmware 4 includes
    // versions 1 to 4.
    database.execute(
        steps.update,
        formatSqlWithName(
            "UPDATE [%s] INNER JOIN [Firmencodor] ON ([%s].[motor_id] = [Firmencodor].[motor_id]) AND "
            "([%s].[encodor_id] = [Firmencodor].[encodor_id]) SET [%s].[encodor_ability] = "
            "[Firmencodor].[encodor_ability],[%s].[encodor_type] = "
            "[Firmencodor].[encodor_type],[%s].[encodor_help] "
            "= [Firmencodor].[encodor_help] WHERE ([FirmEncodor].[change_type] = 1 AND "
            "[FirmEncodor].[firm_id] <= "
            "%ld AND [FirmEncodor].[motor_id] = %ld)",
            scratch, {firmware, motorId}));
    database.execute(
        steps.insert,
        formatSqlWithName("INSERT INTO [%s] SELECT [Firmencodor].[encodor_id],[Firmencodor].[motor_id],"
                          "[Firmencodor].[encodor_ability], [Firmencodor].[encodor_type],"
                          "[Firmencodor].[encodor_help] FROM [Firmencodor] WHERE ([change_type] = 2 AND "
                          "[firm_id] <= %ld AND [motor_id] = %ld) ",
                          scratch, {firmware, motorId}));
    // The scratch copy holds the encoders of all motors, and another motor may use the same
    // encodor_id. The outer motor_id condition spares those rows, which is why motorId is passed
    // twice.
    database.execute(
        steps.remove,
        formatSqlWithName("DELETE * FROM [%s] WHERE ([encodor_id] = ANY (SELECT [encodor_id] FROM "
                          "[Firmencodor] WHERE ([Firmencodor].[change_type] = 3 AND "
                          "[Firmencodor].[firm_id] <= %ld AND [Firmencodor].[motor_id] = %ld))) AND "
                          "([motor_id] = %ld)",
                          scratch, {firmware, motorId, motorId}));
    // The values are copied out before the table they come from is dropped.
    const EncoderValues values =
        read(steps.read, formatSql("SELECT * FROM [%s] WHERE ([encodor_id] = %ld AND [motor_id] = %ld)",
                                   {scratch, encoderId, motorId}));
    database.dropTable(steps.drop, scratch);
    // Struck out only after the drop succeeded; if the drop throws, the table is still listed and
    // the cleanup tries again.
    cleanup.dropped(scratch);
    return values;
}

}  // namespace tvdb
