#pragma once

// One code/text pair of the drive's error messages or alarm texts. A table
// holds at most kMaxCatalogTextRows rows followed by an entry with code -1;
// a table that was never filled (or whose database table is empty) has an
// empty text and code 0 in every slot, and searches stop at the slot limit.

#include <QString>
#include <array>

struct ErrorTextEntry {
    QString text;
    int code = 0;
};

inline constexpr int kCatalogTextSlots = 256;
inline constexpr int kMaxCatalogTextRows = kCatalogTextSlots - 1;
inline constexpr int kEndOfTable = -1;

using ErrorTextTable = std::array<ErrorTextEntry, kCatalogTextSlots>;

// The text of the first entry with `code`, looking at no more than `maxSlots`
// entries and stopping at the terminator; nullptr when there is none.
const QString* FindErrorText(const ErrorTextTable& table, int code, int maxSlots = kCatalogTextSlots);
