/*
 * Holds the rows in memory, moves a cursor over them and writes changes to the table one record at
 * a time. pos_ runs from -1, before the first row, to recordCount(), behind the last. In an
 * updatable recordset rows_ and rowids_ run in step, and the rowid at pos_ decides which table row
 * is changed or deleted. addNew() or edit() fills buffer_, setValue() marks columns in changed_,
 * and update() writes the marked ones and reads the row back.
 */
#include "platform/database/Recordset.h"

#include <sqlite3.h>

#include <algorithm>
#include <utility>

#include "platform/database/ColumnValues.h"
#include "platform/database/Connection.h"
#include "platform/database/DatabaseError.h"
#include "platform/database/JetTranslator.h"
#include "platform/database/Statement.h"
#include "platform/text/Text.h"

namespace platform::database {

// An empty table makes the recordset read-only. Otherwise rowids needs one entry for each row, in
// the same order.
Recordset::Recordset(std::shared_ptr<Connection> connection, std::string source, std::string table,
                     std::vector<FieldInfo> fields, std::vector<Row> rows, std::vector<std::int64_t> rowids)
    : connection_(std::move(connection)),
      source_(std::move(source)),
      table_(std::move(table)),
      fields_(std::move(fields)),
      rows_(std::move(rows)),
      rowids_(std::move(rowids)),
      open_(true) {}

Recordset::Recordset(Recordset&&) noexcept = default;
Recordset& Recordset::operator=(Recordset&&) noexcept = default;
Recordset::~Recordset() = default;

// Assigning a fresh object resets all members at once and gives up this recordset's share of the
// connection.
void Recordset::close() {
    *this = Recordset();
}

void Recordset::fail(int number, const std::string& description) const {
    throw DatabaseError(number, description, source_);
}

// Checks open_ first because a closed recordset has no rows either and would otherwise report a
// missing record.
void Recordset::requireCurrent() const {
    if (!open_) fail(DatabaseError::InvalidOperation, "The recordset is not open");
    if (afterDelete_ || isBOF() || isEOF()) fail(DatabaseError::NoCurrentRecord, "No current record");
}

void Recordset::requireUpdatable() const {
    if (!isUpdatable()) fail(DatabaseError::ReadOnly, "The recordset cannot be updated");
}

// Leaves buffer_ and changed_ as they are: with mode_ None nothing reads them, and addNew() and
// edit() fill them anew. The moves call this after their checks, so a move that throws keeps a
// pending edit.
void Recordset::leaveRecord() {
    mode_ = EditMode::None;
    afterDelete_ = false;
}

void Recordset::moveFirst() {
    if (rows_.empty()) fail(DatabaseError::NoCurrentRecord, "No current record");
    leaveRecord();
    pos_ = 0;
}

void Recordset::moveLast() {
    if (rows_.empty()) fail(DatabaseError::NoCurrentRecord, "No current record");
    leaveRecord();
    pos_ = recordCount() - 1;
}

// After a delete the next record already stands at the current position.
void Recordset::moveNext() {
    if (afterDelete_) return leaveRecord();
    if (isEOF()) fail(DatabaseError::NoCurrentRecord, "No current record");
    leaveRecord();
    ++pos_;
}

void Recordset::movePrevious() {
    if (afterDelete_) {
        // The row after the deleted one has slid into pos_, so going back still needs a step. With
        // rows A B C, deleting B leaves C at 1, and this moves to A at 0.
        leaveRecord();
        --pos_;
        return;
    }
    if (isBOF()) fail(DatabaseError::NoCurrentRecord, "No current record");
    leaveRecord();
    --pos_;
}

void Recordset::move(int rows) {
    requireCurrent();
    leaveRecord();
    // Adds in long long so that a large step cannot overflow int, then stops one place beyond
    // either end. From position 2 of 5 rows, move(10) gives 5 (EOF) and move(-7) gives -1 (BOF).
    pos_ = static_cast<int>(std::clamp<long long>(static_cast<long long>(pos_) + rows, -1, recordCount()));
}

const FieldInfo& Recordset::field(int index) const {
    if (index < 0 || index >= fieldCount())
        fail(DatabaseError::ObjectNotFound, "Field " + std::to_string(index) + " is not in the recordset");
    return fields_[static_cast<std::size_t>(index)];
}

// With duplicate names, as a join can produce, the first one wins.
int Recordset::fieldIndex(std::string_view name) const {
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (text::equalsNoCase(fields_[i].name, name)) return static_cast<int>(i);
    fail(DatabaseError::ObjectNotFound, "Field '" + std::string(name) + "' is not in the recordset");
}

const Value& Recordset::value(int index) const {
    // Called for its range check alone; the result is not needed.
    field(index);
    // Comes before requireCurrent(), so that the fields of a new record can be read even when the
    // recordset is empty.
    if (mode_ != EditMode::None) return buffer_[static_cast<std::size_t>(index)];
    requireCurrent();
    return rows_[static_cast<std::size_t>(pos_)][static_cast<std::size_t>(index)];
}

// Needs no current record, so it works on an empty table. Calling it again throws away what was
// set before.
void Recordset::addNew() {
    requireUpdatable();
    buffer_.assign(fields_.size(), Value());
    changed_.assign(fields_.size(), false);
    mode_ = EditMode::Adding;
}

void Recordset::edit() {
    requireUpdatable();
    requireCurrent();
    buffer_ = rows_[static_cast<std::size_t>(pos_)];
    changed_.assign(fields_.size(), false);
    mode_ = EditMode::Editing;
}

void Recordset::setValue(int index, Value value) {
    field(index);
    if (mode_ == EditMode::None) fail(DatabaseError::InvalidOperation, "setValue without addNew or edit");
    buffer_[static_cast<std::size_t>(index)] = std::move(value);
    changed_[static_cast<std::size_t>(index)] = true;
}

// A new record goes to the end of the recordset; the current record stays.
void Recordset::update() {
    if (mode_ == EditMode::None) fail(DatabaseError::InvalidOperation, "update without addNew or edit");
    // rows_ and mode_ change only after both calls have succeeded, so a failed write leaves the
    // edit pending.
    const std::int64_t rowid = writeEdit();
    // The stored row can differ from buffer_: an INSERT leaves unmarked columns to the table's
    // defaults, and SQLite may convert values to the column's affinity.
    Row row = readRow(rowid);
    if (mode_ == EditMode::Adding) {
        rows_.push_back(std::move(row));
        rowids_.push_back(rowid);
    } else {
        rows_[static_cast<std::size_t>(pos_)] = std::move(row);
    }
    mode_ = EditMode::None;
}

// Names only the marked columns. Adding with A and C set gives INSERT INTO "t" ("A", "C") VALUES
// (?, ?), and the values are bound afterwards.
std::int64_t Recordset::writeEdit() {
    std::vector<std::size_t> columns;
    for (std::size_t i = 0; i < changed_.size(); ++i)
        if (changed_[i]) columns.push_back(i);
    std::string sql;
    if (mode_ == EditMode::Adding) {
        std::string names, marks;
        for (std::size_t i : columns) {
            names += (names.empty() ? "" : ", ") + quoteName(fields_[i].name);
            marks += marks.empty() ? "?" : ", ?";
        }
        // SQLite does not accept an empty column list, so a record with nothing set needs DEFAULT
        // VALUES.
        sql = "INSERT INTO " + quoteName(table_) +
              (columns.empty() ? " DEFAULT VALUES" : " (" + names + ") VALUES (" + marks + ")");
    } else {
        std::string sets;
        for (std::size_t i : columns)
            sets += (sets.empty() ? "" : ", ") + quoteName(fields_[i].name) + " = ?";
        // Nothing marked means nothing to write, and an empty SET would be a syntax error.
        // update() still reads the row again.
        if (sets.empty()) return rowids_[static_cast<std::size_t>(pos_)];
        sql = "UPDATE " + quoteName(table_) + " SET " + sets + " WHERE _rowid_ = ?";
    }
    sqlite3* db = connection_->handle();
    Statement stmt(db, sql, source_);
    // Parameters follow the order of columns. With two columns they take 1 and 2, and index is
    // left at 3 for the rowid.
    int index = 1;
    for (std::size_t i : columns) stmt.bind(index++, buffer_[i]);
    if (mode_ == EditMode::Editing) stmt.bind(index, rowids_[static_cast<std::size_t>(pos_)]);
    stmt.step();
    // The last rowid belongs to the connection, so it has to be fetched before another insert runs
    // there.
    return mode_ == EditMode::Adding ? sqlite3_last_insert_rowid(db)
                                     : rowids_[static_cast<std::size_t>(pos_)];
}

Recordset::Row Recordset::readRow(std::int64_t rowid) const {
    // Columns are read by position, so fields_ must be in the table's own column order.
    Statement stmt(connection_->handle(), "SELECT * FROM " + quoteName(table_) + " WHERE _rowid_ = ?",
                   source_);
    stmt.bind(1, rowid);
    Row row;
    // An UPDATE that matches no row is no error in SQLite; a record that has vanished meanwhile is
    // noticed here.
    if (!stmt.step()) fail(DatabaseError::NoCurrentRecord, "The record is no longer in the table");
    for (std::size_t i = 0; i < fields_.size(); ++i)
        row.push_back(readColumn(stmt.handle(), static_cast<int>(i), fields_[i].type));
    return row;
}

void Recordset::deleteRecord() {
    requireUpdatable();
    requireCurrent();
    const auto at = static_cast<std::size_t>(pos_);
    Statement stmt(connection_->handle(), "DELETE FROM " + quoteName(table_) + " WHERE _rowid_ = ?", source_);
    stmt.bind(1, rowids_[at]);
    stmt.step();
    // Runs after the table delete, so an error there leaves the memory rows untouched. Both lists
    // lose the same position to stay in step.
    rows_.erase(rows_.begin() + pos_);
    rowids_.erase(rowids_.begin() + pos_);
    mode_ = EditMode::None;
    afterDelete_ = true;
}

}  // namespace platform::database
