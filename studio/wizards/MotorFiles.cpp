#include "studio/wizards/MotorFiles.h"

#include <algorithm>

QString MotorSeriesFolder(const QString& series) {
    const bool plainName = !series.isEmpty() && series != "." && series != ".." &&
                           std::none_of(series.begin(), series.end(),
                                        [](QChar c) { return c == '/' || c == '\\' || c.unicode() < 0x20; });
    return plainName ? series : QString::fromLatin1(kUnknownMotorSeries);
}
