/*
 * Copies the format character by character and puts the next argument's text in place of each
 * conversion. Width and precision are skipped, not applied: "%0.2f" with "1.5" gives "1.5".
 * Arguments left over are dropped.
 */
#include "studio/support/TextFormat.h"

namespace {

bool IsConversion(QChar c) {
    return c == 's' || c == 'd' || c == 'u' || c == 'x' || c == 'X' || c == 'e' || c == 'f';
}

// Flags, width, precision and size: the argument is already written out.
bool IsModifier(QChar c) {
    // A space counts too, so "50% done" holds the conversion "% d"; a literal percent sign there
    // is written "%%".
    return c == 'h' || c == 'l' || c.isDigit() || c == '.' || c == '-' || c == '+' || c == ' ' || c == '#';
}

}  // namespace

QString FormatText(const QString& format, std::initializer_list<QString> args) {
    QString result;
    auto next = args.begin();
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 == format.size()) {
            result += format[i];
            continue;
        }
        if (format[i + 1] == '%') {
            result += '%';
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < format.size() && IsModifier(format[end])) ++end;
        if (end < format.size() && IsConversion(format[end]) && next != args.end()) {
            // Goes straight to the result, so a percent sign inside an argument is not read as a
            // conversion.
            result += *next++;
            i = end;
        } else {
            // Only the percent sign is copied; i stays on it, and the following rounds copy what
            // was scanned past.
            result += format[i];
        }
    }
    return result;
}
