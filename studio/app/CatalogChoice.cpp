/*
 * Turns a drive version into a base name and that into a catalog file name, asking about files
 * through the callback alone.
 */
#include "studio/app/CatalogChoice.h"

const char* const kDefaultCatalogFile = "KivoStudio.mdb";

std::optional<QString> CatalogBaseName(int driveVersion) {
    switch (driveVersion) {
        case 291:
            return QStringLiteral("KivoStudio_291");
        case 300:
            return QStringLiteral("KivoStudio_300");
        case 320:
            return QStringLiteral("KivoStudio_320");
        // Has no version suffix, so without a localised file it gives the same name as
        // kDefaultCatalogFile.
        case 326:
            return QStringLiteral("KivoStudio");
        default:
            return std::nullopt;
    }
}

QString CatalogFileName(const QString& baseName, const QString& language,
                        const std::function<bool(const QString& fileName)>& exists) {
    if (!language.isEmpty()) {
        const QString localised = baseName + language + ".mdb";
        if (exists(localised)) return localised;
    }
    return baseName + ".mdb";
}
