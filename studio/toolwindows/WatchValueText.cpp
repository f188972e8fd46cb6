/*
 * Turns a watched 32-bit value into decimal, hexadecimal or binary text; an unknown display number
 * gives decimal.
 */
#include "studio/toolwindows/WatchValueText.h"

#include "studio/support/Conversions.h"

QString WatchValueText(int32_t value, int nDisplay) {
    switch (nDisplay) {
        case WATCH_HEXADECIMAL:
            return LongToHex(value).rightJustified(8, '0').right(8);
        case WATCH_BINARY: {
            // Unsigned, so that -1 gives 32 ones and not a minus sign.
            const QString bits = QString::number(static_cast<uint32_t>(value), 2).rightJustified(32, '0');
            QString grouped;
            for (int i = 0; i < 32; i += 4) grouped += bits.mid(i, 4) + ' ';
            return grouped;
        }
        default:
            return QString::number(value);
    }
}
