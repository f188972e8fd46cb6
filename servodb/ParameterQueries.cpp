// The user parameters of an axis and the digit texts of its nibble-coded ones.

#include <cstring>
#include <string>

#include "servodb/AxisTable.h"
#include "servodb/Exported.h"
#include "servodb/ModelDatabase.h"
#include "servodb/QuerySteps.h"
#include "servodb/RowValues.h"
#include "servodb/SqlText.h"

namespace {

using platform::database::Database;
using platform::database::DatabaseError;
using tvdb::database;
using tvdb::fail;
using tvdb::formatSql;
using tvdb::ownCode;
using tvdb::Recordset;

// Finds the name of the user parameter table of the axis; as the callers' numbers go through
// ownCode here, they pass them bare.
std::string parameterTable(int step, int noRow, int nullName, int16_t axis) {
    return tvdb::axisTableName({step, "userparameter_table", ownCode(noRow), ownCode(nullName)}, axis);
}

// Copies the current row into the record, leaving the field of a Null column at the zero that
// readParameters put there. The column names are the contract with the database, so a field added
// to the record needs its column read here or it stays zero.
void readParameter(const Recordset& rs, TvdbParameterRecord& r) {
    if (const auto v = tvdb::longOf(rs, "parameter_id")) r.parameter_id = *v;
    tvdb::readText(rs, "user_constant", r.user_constant);
    tvdb::readText(rs, "category_name", r.category_name);
    tvdb::readText(rs, "parameter_name", r.parameter_name);
    if (const auto v = tvdb::longOf(rs, "nibble_data_id")) r.nibble_data_id = *v;
    if (const auto v = tvdb::longOf(rs, "dec_data_id")) r.dec_data_id = *v;
    if (const auto v = tvdb::longOf(rs, "decdata_num")) r.decdata_num = *v;
    if (const auto v = tvdb::longOf(rs, "volatile_address")) r.volatile_address = *v;
    if (const auto v = tvdb::longOf(rs, "nonvolatile_address")) r.nonvolatile_address = *v;
    if (const auto v = tvdb::shortOf(rs, "size")) r.size = *v;
    tvdb::readText(rs, "unit", r.unit);
    if (const auto v = tvdb::singleOf(rs, "unit_multiplier")) r.unit_multiplier = *v;
    tvdb::readText(rs, "unit_name", r.unit_name);
    if (const auto v = tvdb::longOf(rs, "max")) r.max = *v;
    if (const auto v = tvdb::longOf(rs, "min")) r.min = *v;
    if (const auto v = tvdb::shortOf(rs, "max_check")) r.max_check = *v;
    if (const auto v = tvdb::shortOf(rs, "min_check")) r.min_check = *v;
    if (const auto v = tvdb::longOf(rs, "initial_value")) r.initial_value = *v;
    if (const auto v = tvdb::shortOf(rs, "edit_type")) r.edit_type = *v;
    if (const auto v = tvdb::shortOf(rs, "disp_type")) r.disp_type = *v;
    if (const auto v = tvdb::shortOf(rs, "user_level")) r.user_level = *v;
    if (const auto v = tvdb::shortOf(rs, "control_mode")) r.control_mode = *v;
    if (const auto v = tvdb::shortOf(rs, "effective_timing")) r.effective_timing = *v;
    if (const auto v = tvdb::longOf(rs, "fixed_id")) r.fixed_id = *v;
    tvdb::readText(rs, "parameter_help", r.parameter_help);
}

// Clears `count` records, then fills them from the rows of `sql` in order.
void readParameters(const std::string& sql, int16_t count, TvdbParameterRecord* records) {
    // Skipped for a count of 0 or less, since a negative count cast to size_t would clear far
    // beyond the array. Because it runs before the query, an unknown parameter_id returns a zeroed
    // record along with the failure.
    if (count > 0) std::memset(records, 0, sizeof(TvdbParameterRecord) * static_cast<size_t>(count));
    tvdb::readRows(0x7C, sql, ownCode(0x71), count,
                   [&](const Recordset& rs, int i) { readParameter(rs, records[i]); });
}

void readDigit(const Recordset& rs, TvdbNibbleDigit& d) {
    // The position in this array is the digit value and the column suffix is that value in
    // hexadecimal, so k = 10 reads bit_contents_A into bit_contents[10]. Keep the order when
    // editing, or texts end up under the wrong value.
    static const char* const values[16] = {
        "bit_contents_0", "bit_contents_1", "bit_contents_2", "bit_contents_3",
        "bit_contents_4", "bit_contents_5", "bit_contents_6", "bit_contents_7",
        "bit_contents_8", "bit_contents_9", "bit_contents_A", "bit_contents_B",
        "bit_contents_C", "bit_contents_D", "bit_contents_E", "bit_contents_F"};
    tvdb::readText(rs, "nibble_str", d.nibble_str);
    if (const auto v = tvdb::shortOf(rs, "nibble_initial")) d.nibble_initial = *v;
    if (const auto v = tvdb::shortOf(rs, "use_bit")) d.use_bit = *v;
    for (int k = 0; k < 16; ++k) tvdb::readText(rs, values[k], d.bit_contents[k]);
}

}  // namespace

// Counts the rows that TvdbGetAllUParaInfo reads, so the result can size its array. Passing a
// larger count there fails at the first row that does not exist.
TvdbErrorCode TvdbGetUParaNum(int16_t axis, int16_t* count) {
    return tvdb::guarded([&] {
        database().requireOpen(0x67);
        const std::string table = parameterTable(0x7D, 0x68, 0x69, axis);
        *count = tvdb::rowCount(0x7E, formatSql("SELECT * FROM [%s]", {table}));
    });
}

// The order of the rows is left to the database, whereas TvdbGetAllUParaInfo sorts by id. Do not
// take index i here and records[i] there to be the same parameter.
TvdbErrorCode TvdbGetUParaId(int16_t axis, int16_t index, int32_t* parameter_id) {
    return tvdb::guarded([&] {
        database().requireOpen(0x5F);
        const std::string table = parameterTable(0x79, 0x60, 0x61, axis);
        *parameter_id = tvdb::longAtIndex(0x7A, formatSql("SELECT * FROM [%s]", {table}), index,
                                          "parameter_id", ownCode(0x62), ownCode(0x63));
    });
}

TvdbErrorCode TvdbGetUParaInfo(int16_t axis, int32_t parameter_id, TvdbParameterRecord* record) {
    return tvdb::guarded([&] {
        database().requireOpen(0x64);
        const std::string table = parameterTable(0x7B, 0x65, 0x66, axis);
        readParameters(formatSql("SELECT * FROM [%s] WHERE parameter_id = %ld", {table, parameter_id}), 1,
                       record);
    });
}

TvdbErrorCode TvdbGetAllUParaInfo(int16_t axis, int16_t count, TvdbParameterRecord records[]) {
    return tvdb::guarded([&] {
        database().requireOpen(0x64);
        const std::string table = parameterTable(0x7B, 0x65, 0x66, axis);
        readParameters(formatSql("SELECT * FROM [%s] ORDER BY [Parameter_id]", {table}), count, records);
    });
}

// Translates a fixed_id into the parameter_id of this axis. If several rows carry the same
// fixed_id, the first one returned is used. No row and a Null id have separate failure codes.
TvdbErrorCode TvdbGetFixedId(int16_t axis, int32_t fixed_id, int32_t* parameter_id) {
    return tvdb::guarded([&] {
        database().requireOpen(0x0D);
        const std::string table = parameterTable(0x4D, 0x0E, 0x0F, axis);
        const std::string sql =
            formatSql("SELECT [Parameter_id] FROM [%s] WHERE [fixed_id] = %ld", {table, fixed_id});
        *parameter_id = database().step(0x4E, [&](Database& db) {
            Recordset rs = db.openRecordset(sql);
            if (rs.isEOF()) fail(ownCode(0x10));
            return tvdb::requiredLong(rs, "Parameter_id", ownCode(0x11));
        });
    });
}

// use_digit comes from the first row; each row fills the block of its digit.
TvdbErrorCode TvdbGetNibbleInfo(int16_t axis, int32_t nibble_data_id, TvdbNibbleRecord* record) {
    return tvdb::guarded([&] {
        database().requireOpen(0x41);
        const std::string table =
            tvdb::axisTableName({0x6A, "nibble_table", ownCode(0x42), ownCode(0x43)}, axis);
        const std::string sql =
            formatSql("SELECT * FROM [%s] WHERE nibble_data_id = %d", {table, nibble_data_id});
        database().step(0x6F, [&](Database& db) {
            Recordset rs = db.openRecordset(sql);
            if (rs.isEOF()) fail(ownCode(0x44));
            // Clearing waits until a row is known to exist, so an unknown id leaves the caller's
            // record untouched. It must come before the loop, because Null columns are skipped and
            // digits without a row are never written; both then read as zero.
            std::memset(record, 0, sizeof *record);
            record->use_digit = static_cast<int16_t>(tvdb::requiredLong(rs, "use_digit", ownCode(0x45)));
            // The recordset is still on its first row here, so the row that gave use_digit also
            // fills its own digit block. If two rows name the same digit, the later one overwrites
            // the columns that are not Null.
            for (; !rs.isEOF(); rs.moveNext()) {
                const int32_t digit = tvdb::requiredLong(rs, "digit", ownCode(0x46));
                // The digit comes from the table and is used as an index, so it must be checked
                // before `digits` is touched.
                if (digit < 0 || digit > 3) fail(0x2A700000);
                // Only the reading of the digit's columns is wrapped, because the digit must be
                // known to choose the step number. A database error there is reported per digit:
                // digit 2 gives step 0x6B + 2 = 0x6D, with the database's own error number added.
                // Errors in the other reads fall under step 0x6F.
                try {
                    readDigit(rs, record->digits[digit]);
                } catch (const DatabaseError& e) {
                    fail(tvdb::stepCode(0x6B + digit) + e.number());
                }
            }
        });
    });
}
