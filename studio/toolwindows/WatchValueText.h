#pragma once

// How the Variables window's watch list shows a value read from the drive.

#include <QString>
#include <cstdint>

enum WatchDisplay : int { WATCH_DECIMAL = 0, WATCH_HEXADECIMAL = 1, WATCH_BINARY = 2 };

// Decimal: "-1"; hexadecimal: eight digits, "FFFFFFFF"; binary: 32 digits in
// eight groups of four, each group followed by a blank.
QString WatchValueText(int32_t value, int nDisplay);
