/*
 * Points the user scope of both QSettings formats at the home folder; a QSettings object already
 * made keeps its path.
 */
#include "framework/app/QtSettings.h"

#include <QSettings>
#include <QString>

#include "platform/places/Places.h"

namespace framework {

void placeQtSettings() {
    const QString home = QString::fromStdString(platform::places::homeDir().string());
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, home);
}

}  // namespace framework
