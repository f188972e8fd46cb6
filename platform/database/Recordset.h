#pragma once

// The rows of a table or a query, read when the recordset opens, with a
// current record that moves as in the programs' recordsets: at the start the
// first record is current; moving past either end leaves no current record
// (isBOF / isEOF), and moving or reading without one throws NoCurrentRecord.
//
// A recordset opened on a table name can change its table: addNew or edit,
// setValue, then update; deleteRecord removes the current record. Moving
// discards a pending addNew or edit. A recordset on a query is read-only.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/database/FieldType.h"
#include "platform/database/Value.h"

namespace platform::database {

class Connection;

class Recordset {
public:
    Recordset() = default;  // closed
    Recordset(Recordset&&) noexcept;
    Recordset& operator=(Recordset&&) noexcept;
    ~Recordset();

    bool isOpen() const { return open_; }
    void close();

    bool isBOF() const { return rows_.empty() || pos_ < 0; }
    bool isEOF() const { return rows_.empty() || pos_ >= recordCount(); }
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    void move(int rows);  // relative to the current record
    int recordCount() const { return static_cast<int>(rows_.size()); }

    int fieldCount() const { return static_cast<int>(fields_.size()); }
    const FieldInfo& field(int index) const;
    int fieldIndex(std::string_view name) const;  // without regard to case; throws ObjectNotFound
    // Values of the current record (of the edit buffer during addNew / edit).
    const Value& value(int index) const;
    const Value& value(std::string_view name) const { return value(fieldIndex(name)); }

    bool isUpdatable() const { return !table_.empty(); }
    void addNew();
    void edit();
    void setValue(int index, Value value);
    void setValue(std::string_view name, Value value) { setValue(fieldIndex(name), std::move(value)); }
    void update();
    void deleteRecord();

private:
    friend class Database;
    using Row = std::vector<Value>;
    enum class EditMode { None, Adding, Editing };

    Recordset(std::shared_ptr<Connection> connection, std::string source, std::string table,
              std::vector<FieldInfo> fields, std::vector<Row> rows, std::vector<std::int64_t> rowids);

    [[noreturn]] void fail(int number, const std::string& description) const;
    void requireCurrent() const;
    void requireUpdatable() const;
    void leaveRecord();
    std::int64_t writeEdit();
    Row readRow(std::int64_t rowid) const;

    std::shared_ptr<Connection> connection_;
    std::string source_;  // the table name or statement, for error reports
    std::string table_;   // the table it changes; empty when read-only
    std::vector<FieldInfo> fields_;
    std::vector<Row> rows_;
    std::vector<std::int64_t> rowids_;
    int pos_ = 0;
    bool open_ = false;
    bool afterDelete_ = false;  // the current record was deleted: nothing is current until a move
    EditMode mode_ = EditMode::None;
    Row buffer_;
    std::vector<bool> changed_;
};

}  // namespace platform::database
