#pragma once

// How a file dialog reads the programs' filter strings and default
// extensions.

#include <QString>
#include <QStringList>

namespace framework {

// "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||" as Qt name filters:
// {"Text Files (*.txt)", "All Files (*)"}. Patterns separated by ';' become a
// list, and "*.*" means every file, as it does for the programs' users.
QStringList qtNameFilters(const QString& filter);

// `path` with ".ext" added when its file name has no extension.
QString withDefaultExt(const QString& path, const QString& ext);

}  // namespace framework
