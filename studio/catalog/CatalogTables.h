#pragma once

// The small catalog tables read into memory at start-up: drive error texts,
// alarm texts and the catalog's version row. Database errors are thrown as
// platform::database::DatabaseError for the caller to report; what was read
// before the error stays.

#include <QString>

#include "studio/catalog/ErrorTextEntry.h"

namespace platform::database {
class Database;
}

// Reads the code and text columns of `query` into `table`: at most
// kMaxCatalogTextRows rows in recordset order, each followed by the
// terminator; later rows are read past. Returns the number of rows stored.
int LoadErrorTextTable(platform::database::Database& db, const QString& query, const char* codeField,
                       const char* textField, ErrorTextTable& table);

struct CatalogVersion {
    QString database;  // Versions.Database
    QString build;     // Versions.Build: the drive version in hundredths ("326")
};

// The first row of table Versions; false (and `version` unchanged) when it
// has none.
bool LoadCatalogVersion(platform::database::Database& db, CatalogVersion& version);
