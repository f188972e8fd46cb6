#include "studio/catalog/CatalogTables.h"

#include "platform/database/Database.h"
#include "studio/catalog/DatabaseText.h"

namespace database = platform::database;

int LoadErrorTextTable(database::Database& db, const QString& query, const char* codeField,
                       const char* textField, ErrorTextTable& table) {
    database::Recordset rs = db.openRecordset(query.toStdString());
    const int code = rs.fieldIndex(codeField);
    const int text = rs.fieldIndex(textField);
    int stored = 0;
    for (; !rs.isEOF(); rs.moveNext()) {
        if (stored >= kMaxCatalogTextRows) continue;
        // Both fields are read before the slot changes, so a failing row
        // leaves the table ending with its terminator.
        ErrorTextEntry entry{VariantToText(rs.value(text)), rs.value(code).toLong()};
        table[stored++] = std::move(entry);
        table[stored].code = kEndOfTable;
    }
    return stored;
}

bool LoadCatalogVersion(database::Database& db, CatalogVersion& version) {
    database::Recordset rs = db.openRecordset("SELECT Database,Build,KivoStudio FROM Versions ;");
    if (rs.isEOF()) return false;
    // The third column, the program version the catalog was made for, is not kept.
    version = {VariantToText(rs.value(0)), VariantToText(rs.value(1))};
    return true;
}
