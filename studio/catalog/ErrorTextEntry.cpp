/*
 * Searches a table in order; the text returned points into the caller's table and lives no longer
 * than it.
 */
#include "studio/catalog/ErrorTextEntry.h"

#include <algorithm>

const QString* FindErrorText(const ErrorTextTable& table, int code, int maxSlots) {
    const int limit = std::min(maxSlots, kCatalogTextSlots);
    // The terminator is tested before the code, so a search for -1 finds nothing.
    for (int i = 0; i < limit && table[i].code != kEndOfTable; ++i)
        if (table[i].code == code) return &table[i].text;
    return nullptr;
}
