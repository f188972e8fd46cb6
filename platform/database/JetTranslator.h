#pragma once

// Turns a statement in the Jet dialect into SQLite text. It knows:
//   names in square brackets ("[I/O Selection]"), reserved words used as names
//   (Group, Index ...), the '!' column qualifier, text values in double quotes,
//   YES / NO / TRUE / FALSE, "= ANY (SELECT ...)", "DELETE * FROM",
//   "UPDATE a INNER JOIN b ON ... SET ... WHERE ...", "SELECT ... INTO t",
//   "INSERT INTO t SELECT ..." (columns matched by name), "DROP TABLE t" and
//   "ALTER TABLE t DROP COLUMN c".
// Anything else that the dialect would read differently is refused with
// DatabaseError (SyntaxError) carrying the statement and the reason.
//
// Booleans are stored as 1 and 0, so YES and TRUE become 1.

#include <string>
#include <string_view>

namespace platform::database {

struct JetStatement {
    enum class Kind {
        Table,         // a bare table name: `table` names it, `sql` is empty
        Select,        // `sql` is the query
        SelectInto,    // `sql` is the query whose rows make the new table `table`
        InsertSelect,  // `sql` is the query whose rows go into `table`, columns matched by name
        Command,       // `sql` is the statement
    };
    Kind kind = Kind::Command;
    std::string sql;
    std::string table;
};

JetStatement translateJet(std::string_view statement);

// A name as an SQLite identifier: in double quotes, inner quotes doubled.
std::string quoteName(std::string_view name);

}  // namespace platform::database
