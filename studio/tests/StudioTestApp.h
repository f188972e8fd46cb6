#pragma once

// Starting KivoStudio in a test the way the program starts, with the Drive
// Version Selection dialog answered by the test.

#include <QString>
#include <functional>

class CDialog;
class CGridCtrl;
class CPVLApp;
class QComboBox;

namespace framework {
class ModalScript;
}

namespace studiotest {

// The version list of a Drive Version Selection dialog.
QComboBox* VersionList(CDialog& dialog);

// Queues `answer` for the Drive Version Selection dialog on `script` and runs
// the application's start-up; its result.
bool StartStudio(CPVLApp& app, framework::ModalScript& script, std::function<void(CDialog&)> answer);

// Chooses the entry with this item data (291, 300, 320, 326) and presses OK.
std::function<void(CDialog&)> ChooseVersion(int version);

// Types `text` into the cell as the user does and presses Enter; whether the
// grid kept it. A refused text is dropped with Escape.
bool TypeInCell(CGridCtrl* grid, int nRow, int nCol, const QString& text);

// The settings file's value, "" when it has none.
QString SettingsValue(const char* section, const char* key);

}  // namespace studiotest
