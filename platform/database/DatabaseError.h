#pragma once

// The one exception of the database layer: an error number, a description and
// the statement that failed (as the caller wrote it; empty when none ran).
// Error reports show the description and the number.

#include <stdexcept>
#include <string>

namespace platform::database {

class DatabaseError : public std::runtime_error {
public:
    // Error numbers. Callers test for them; they keep their long-established values.
    static constexpr int TypeMismatch = 13;        // a value that cannot become the type asked for
    static constexpr int InvalidUseOfNull = 94;    // a Null value read as a number or a text
    static constexpr int EngineError = 3000;       // any other failure of the engine
    static constexpr int TableExists = 3010;       // a table made under a name already taken
    static constexpr int NoCurrentRecord = 3021;   // reading or moving without a current record
    static constexpr int FileNotFound = 3024;      // a database file that is not there
    static constexpr int ReadOnly = 3027;          // writing a read-only file or recordset
    static constexpr int NotADatabase = 3049;      // a damaged file or one that is no database
    static constexpr int SyntaxError = 3075;       // a statement that is not understood
    static constexpr int InvalidOperation = 3219;  // an operation the object does not allow now
    static constexpr int ObjectNotFound = 3265;    // a table, column or field that is not there

    DatabaseError(int number, std::string description, std::string statement = {});

    int number() const noexcept { return number_; }
    const std::string& description() const noexcept { return description_; }
    const std::string& statement() const noexcept { return statement_; }

private:
    int number_;
    std::string description_;
    std::string statement_;
};

}  // namespace platform::database
