/*
 * Shows the user why writing a file failed.
 */
#include "translator/engine/FileErrorBox.h"

#include <QString>

#include "framework/dialogs/MessageBox.h"

void ShowFileErrorBox(const std::string& fileName, std::error_code error) {
    // Both values go into one arg call, so a "%2" inside the file name stays as it is.
    const QString text = QStringLiteral("The file %1 could not be written: %2.")
                             .arg(QString::fromStdString(fileName), QString::fromStdString(error.message()));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}
