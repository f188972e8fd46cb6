// The I/O signal allocations of an axis and the fixed allocations.

#include <array>
#include <cstring>
#include <string>

#include "servodb/AxisTable.h"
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
using tvdb::Recordset;

// Answers which registers hold an axis's I/O allocations and which signals a register value stands
// for. The exports check that the database is open, and the axis queries then find the axis's I/O
// table through ioTable before running their own steps. Signal lookups split a register value into
// four hex digits, and IoInfo turns each digit into one entry. For inputs the mode-select digits
// first decide between the axis table, the fixed allocation and no reading at all; for outputs
// they supply the reverse settings.
constexpr int32_t kNoAxisRow = 0x2BC70000;

std::string ioTable(int step, int32_t noRow, int16_t axis) {
    return tvdb::axisTableName({step, "io_table", noRow, ownCode(0x2F)}, axis);
}

// The input list counts every register, the output list only its allocation registers.
std::string addressStatement(const std::string& table, int16_t kind) {
    // Inputs leave out the mode_select condition, so a register used only for mode selection is
    // listed too; DISTINCT and ORDER BY give each address once, in ascending order.
    if (kind == 1)
        return formatSql("SELECT DISTINCT [address] FROM [%s] WHERE [io_code] = %d ORDER BY [address] ",
                         {table, 1});
    return formatSql(
        "SELECT DISTINCT [address] FROM [%s] WHERE ([io_code] = %d AND [mode_select] = 0) ORDER BY "
        "[address] ",
        {table, kind});
}

// Cuts to 16 bits first, so the upper half of the value never reaches a digit. For 0x1234, k = 0
// gives 4 and k = 3 gives 1; the callers keep k within 0 to 3.
int digitOf(int32_t value, int k) {
    return (static_cast<uint16_t>(value) >> (4 * k)) & 0xF;
}

// Names and logic of a signal row; Null names are empty, a Null logic 0.
void readSignal(const Recordset& rs, TvdbIOEntry& entry) {
    tvdb::copyText(entry.logical_name, tvdb::textOf(rs, "logical_name").value_or(""));
    tvdb::copyText(entry.physical_name, tvdb::textOf(rs, "physical_name").value_or(""));
    entry.positive_logic = tvdb::shortOf(rs, "positive_logic").value_or(0);
}

class IoInfo {
public:
    IoInfo(std::string table, int16_t kind, int32_t address, int32_t value, int32_t select)
        : table_(std::move(table)), kind_(kind), address_(address), value_(value), select_(select) {}

    // The allocation mode that the first matching mode-select digit gives; 1 when none does.
    int32_t inputMode() const {
        // The lowest digit is asked first and the search ends at the first row found, so a match
        // at k = 0 hides one at k = 2.
        for (int k = 0; k < 4; ++k) {
            const auto mode = database().step(0xCA, [&](Database& db) -> std::optional<int32_t> {
                Recordset rs = db.openRecordset(selectStatement(k));
                if (rs.isEOF()) return std::nullopt;
                return tvdb::requiredLong(rs, "input_mode_select", ownCode(0x7A));
            });
            if (mode) return *mode;
        }
        return 1;
    }

    void readInputs(TvdbIOEntry entries[4]) const {
        for (int k = 0; k < 4; ++k) {
            database().step(0xCB, [&](Database& db) {
                Recordset rs = db.openRecordset(signalStatement(k));
                // Cleared before the row is looked for, so a digit without a signal leaves an
                // all-zero entry.
                std::memset(&entries[k], 0, sizeof entries[k]);
                if (rs.isEOF()) return;
                readSignal(rs, entries[k]);
                entries[k].reverse = tvdb::shortOf(rs, "reverse").value_or(0);
            });
        }
    }

    // An output signal takes the reverse setting of the select digits whose
    // key matches its own; the last match wins, and without one the reverse
    // field keeps what it held.
    void readOutputs(TvdbIOEntry entries[4]) const {
        struct Pair {
            int16_t key = 0, reverse = 0;
        };
        std::array<Pair, 4> pairs;
        for (int k = 0; k < 4; ++k) {
            pairs[k] = database().step(0xCC, [&](Database& db) {
                Recordset rs = db.openRecordset(selectStatement(k));
                // A digit without a select row counts as key 0 with reverse 0, so it matches a
                // signal whose reverse_address is 0 or Null.
                if (rs.isEOF()) return Pair{};
                return Pair{tvdb::shortOf(rs, "reverse_address").value_or(0),
                            tvdb::shortOf(rs, "reverse").value_or(0)};
            });
        }
        // The pairs are collected before any signal is read, because a signal's key may match any
        // of the four digits.
        for (int k = 0; k < 4; ++k) {
            database().step(0xCD, [&](Database& db) {
                Recordset rs = db.openRecordset(signalStatement(k));
                if (rs.isEOF()) {
                    std::memset(&entries[k], 0, sizeof entries[k]);
                    return;
                }
                readSignal(rs, entries[k]);
                const int16_t key = tvdb::shortOf(rs, "reverse_address").value_or(0);
                // With pairs (16,1), (0,0), (16,0), (0,0), a signal with key 16 first takes 1 and
                // then 0 from the third pair.
                for (const Pair& pair : pairs)
                    if (pair.key == key) entries[k].reverse = pair.reverse;
            });
        }
    }

private:
    std::string selectStatement(int k) const {
        return formatSql(
            "SELECT * FROM [%s] WHERE ([io_code] = %d AND [mode_select] = 1 AND [digit] = %d AND [value] = "
            "%ld) ",
            {table_, kind_, k, digitOf(select_, k)});
    }
    std::string signalStatement(int k) const {
        return formatSql(
            "SELECT * FROM [%s] WHERE ([io_code] = %d AND [address] = %ld AND [digit] = %d AND [value] = "
            "%ld) ",
            {table_, kind_, address_, k, digitOf(value_, k)});
    }

    std::string table_;
    int16_t kind_;
    int32_t address_, value_, select_;
};

}  // namespace

TvdbErrorCode TvdbGetIONum(int16_t axis, int16_t kind, int16_t* count) {
    return tvdb::guarded([&] {
        database().requireOpen(0x2C);
        const std::string table = ioTable(0xC1, ownCode(0x2E), axis);
        *count = tvdb::rowCount(0xC2, addressStatement(table, kind));
    });
}

TvdbErrorCode TvdbGetIOAddress(int16_t axis, int16_t kind, int16_t index, int32_t* address) {
    return tvdb::guarded([&] {
        database().requireOpen(0x2C);
        // The list is the one TvdbGetIONum counts, built by the same statement, so an index refers
        // to an address counted there.
        const std::string table = ioTable(0xC1, ownCode(0x2E), axis);
        *address =
            tvdb::longAtIndex(0xC5, addressStatement(table, kind), index, "address", 0x2BC30000, 0x2BC40000);
    });
}

TvdbErrorCode TvdbGetIOSelectAddress(int16_t axis, int16_t kind, int32_t* address) {
    return tvdb::guarded([&] {
        database().requireOpen(0x2C);
        const std::string table = ioTable(0xCF, kNoAxisRow, axis);
        const std::string sql =
            formatSql("SELECT * FROM [%s] WHERE ([io_code] = %d AND [mode_select] = 1)", {table, kind});
        *address = database().step(0xD0, [&](Database& db) {
            Recordset rs = db.openRecordset(sql);
            // An axis without a mode-select row is no failure: the caller gets address -1.
            return rs.isEOF() ? -1 : tvdb::requiredLong(rs, "address", ownCode(0x7C));
        });
    });
}

// Input mode 2 is the fixed allocation: the flag tells the caller to ask
// TvdbGetZR10IOInfo instead.
TvdbErrorCode TvdbGetIOInfo(int16_t axis, int16_t kind, int32_t address, int32_t value, int32_t select_value,
                            int16_t* fixed_flag, TvdbIOEntry entries[4]) {
    *fixed_flag = 0;
    // The flag was cleared outside the guard, so it holds 0 even when the database is closed.
    return tvdb::guarded([&] {
        database().requireOpen(0x2C);
        const IoInfo info(ioTable(0xC8, kNoAxisRow, axis), kind, address, value, select_value);
        if (kind == 2) return info.readOutputs(entries);
        // Kinds other than 1 and 2 succeed without touching the entries.
        if (kind != 1) return;
        const int32_t mode = info.inputMode();
        // A mode other than 1 or 2 leaves the entries as the caller passed them and the flag at 0.
        if (mode == 2) {
            *fixed_flag = 1;
            std::memset(entries, 0, 4 * sizeof(TvdbIOEntry));
        } else if (mode == 1) {
            info.readInputs(entries);
        }
    });
}

TvdbErrorCode TvdbGetZR10IOInfo(int16_t fixed_value, TvdbIOEntry entries[7]) {
    return tvdb::guarded([&] {
        database().requireOpen(0x2C);
        const std::string sql =
            formatSql("SELECT * FROM [%s] WHERE [zr10value] = %d ", {"ZR10_Io", fixed_value});
        database().step(0xCE, [&](Database& db) {
            Recordset rs = db.openRecordset(sql);
            if (rs.isEOF()) fail(ownCode(0x7B));
            for (int i = 0; i < 7; ++i) {
                // The recordset already stands on the first row, so the move comes only before the
                // second and later entries.
                if (i > 0) rs.moveNext();
                readSignal(rs, entries[i]);
                entries[i].reverse = tvdb::shortOf(rs, "reverse").value_or(0);
            }
        });
    });
}
