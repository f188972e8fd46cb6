/*
 * Translates filter strings divided by '|' into Qt name filters, and completes file names with a
 * default extension.
 */
#include "framework/dialogs/FileDialogRules.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace framework {
namespace {

QString qtPatterns(const QString& patterns) {
    QStringList list;
    // "*.txt; *.log" becomes "*.txt *.log", since Qt separates patterns with spaces.
    for (const QString& p : patterns.split(';', Qt::SkipEmptyParts)) {
        const QString pattern = p.trimmed();
        list << (pattern == QLatin1String("*.*") ? QStringLiteral("*") : pattern);
    }
    return list.join(' ');
}

// The label without the pattern list it usually repeats in parentheses.
QString bareLabel(const QString& label) {
    static const QRegularExpression trailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    // "Text Files (*.txt)" becomes "Text Files"; otherwise the patterns would appear twice once
    // qtNameFilters appends them.
    return QString(label).remove(trailingPatterns).trimmed();
}

}  // namespace

QStringList qtNameFilters(const QString& filter) {
    const QStringList parts = filter.split('|');
    QStringList filters;
    // Parts are read in pairs of label and patterns. The empty part that a closing "||" produces
    // ends the loop, and a last label without patterns is dropped.
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(bareLabel(parts[i]), qtPatterns(parts[i + 1]));
    return filters;
}

QString withDefaultExt(const QString& path, const QString& ext) {
    // With the extension "TXT", "report" becomes "report.TXT" while "report.doc" stays as it is.
    if (ext.isEmpty() || path.isEmpty() || !QFileInfo(path).suffix().isEmpty()) return path;
    return path + '.' + ext;
}

}  // namespace framework
