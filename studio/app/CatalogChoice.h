#pragma once

// Which catalog database the program opens: the Drive Version Selection
// dialog names a drive version (its item data), which names a base file
// name; the language's own catalog is taken when it is there.

#include <QString>
#include <functional>
#include <optional>

// "KivoStudio.mdb": the catalog opened when no drive version is chosen.
extern const char* const kDefaultCatalogFile;

// The base name for the item data 291, 300, 320 or 326; nullopt for any
// other value (-1: nothing selected), which keeps the current file.
std::optional<QString> CatalogBaseName(int driveVersion);

// Base name + language + ".mdb" when the language is not empty and that file
// exists (asked through `exists`), else base name + ".mdb".
QString CatalogFileName(const QString& baseName, const QString& language,
                        const std::function<bool(const QString& fileName)>& exists);
