#pragma once

// printf-style formats whose texts pass through the translation control
// first ("Loaded %d of %d total records"): the dictionary holds the format,
// and the arguments are put in afterwards, in order.

#include <QString>
#include <initializer_list>

// Each conversion (%s, %d, %u, %hd, %ld, %0.2f ...) takes the next argument
// as it stands; "%%" is a percent sign. Conversions without an argument stay as
// they are.
QString FormatText(const QString& format, std::initializer_list<QString> args);
