#pragma once

// The command catalog: the motion commands of the catalog database with the
// descriptions of their arguments, read into a list in name order. A
// database error is reported (ReportDaoException) and ends that load; what
// was read before it stays.

#include <QString>
#include <vector>

#include "studio/catalog/SharedCommandDef.h"

namespace platform::database {
class Database;
}

using CommandList = std::vector<SharedCommandDef>;

// Empties `list` and fills it with the first `maxRows` commands of table
// "Commands" by name, each with its argument descriptions (all read in one
// statement, each as LoadCommandArgument gives it); `fields` is the column
// list of the statement. Returns the list's size.
int LoadCommandCatalog(platform::database::Database& db, const QString& fields, int maxRows,
                       CommandList& list);

// Fills `arg` from the row of "Command Arguments" named `name`; a name that
// names no row leaves an empty description. False after a database error.
bool LoadCommandArgument(platform::database::Database& db, const QString& name, int maxRows,
                         CCommandArg& arg);

// Splits a "List" argument's text (name=value items separated by "|") into
// at most kMaxArgListEntries named values and leaves the names, joined by
// "|", as its text. Other types are left alone.
void ParseArgumentList(CCommandArg& arg);

// The first command of the list with this op-code, copied into `def`; false
// when there is none (and `def` is not to be used).
bool FindCommandByOpCode(const CommandList& list, SharedCommandDef& def, int nOpCode);
