#pragma once

// Starting KivoStudio in a test the way the program starts, with the Drive
// Version Selection dialog answered by the test.

#include <QByteArray>
#include <QString>
#include <filesystem>
#include <functional>
#include <initializer_list>

#include "studio/catalog/ProgramLine.h"

class CDialog;
class CGridCtrl;
class CMainFrame;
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

// Starts the program for drive version 3.26 with no message shown; its main
// frame, or null when it did not start so.
CMainFrame* StartAtNewestVersion(CPVLApp& app);
// Closes the main frame and ends the application, its windows gone first.
void StopStudio(CPVLApp& app, CMainFrame& frame);

// Types `text` into the cell as the user does and presses Enter; whether the
// grid kept it. A refused text is dropped with Escape.
bool TypeInCell(CGridCtrl* grid, int nRow, int nCol, const QString& text);

// The settings file's value, "" when it has none.
QString SettingsValue(const char* section, const char* key);

// A file's bytes (empty when it cannot be read), and writing them.
QByteArray FileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, const QByteArray& bytes);
// A section of a project file's text, its header and lines; empty when the
// file has none.
QByteArray FileSection(const QByteArray& file, const QByteArray& name);

// The catalog command with this op-code and these argument texts, as the
// main frame builds one; an empty line when the catalog lacks it.
CProgramLine CatalogLine(const CPVLApp& app, int opCode, std::initializer_list<QString> args);

// Closes every information box of the drive's errors.
void CloseInfoBoxes(CMainFrame& frame);

}  // namespace studiotest
