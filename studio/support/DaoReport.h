#pragma once

// The one report of database errors: every database user of the program
// catches the error and hands it here. Nothing else changes.

namespace platform::database {
class DatabaseError;
}

// Shows the error's description and number, and offers help (Yes/No).
void ReportDaoException(const platform::database::DatabaseError& e);
