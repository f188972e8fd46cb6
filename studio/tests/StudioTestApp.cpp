/*
 * Drives KivoStudio for the tests as a user would: starts it, answers its version dialog, types
 * into grid cells and reads back the settings and files it leaves. StartStudio queues the answer
 * before InitInstance runs the dialog, and ChooseVersion supplies such an answer. StopStudio
 * undoes a start: the frame closes, its deferred deletions are delivered, then the application
 * ends. What the helpers share is the application and frame passed to them and KDR.INI in the home
 * folder.
 */
#include "studio/tests/StudioTestApp.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <fstream>

#include "framework/dialogs/Dialog.h"
#include "framework/grid/GridCtrl.h"
#include "framework/modal/ModalScript.h"
#include "framework/queue/QueuePump.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "platform/profile/Profile.h"
#include "studio/Resource.h"
#include "studio/app/InfoDlg.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"

namespace studiotest {

QComboBox* VersionList(CDialog& dialog) {
    return qobject_cast<QComboBox*>(dialog.GetDlgItem(IDC_DRIVE_VERSION_LIST));
}

bool StartStudio(CPVLApp& app, framework::ModalScript& script, std::function<void(CDialog&)> answer) {
    // As the program's start: the event loop serves the thread's queue,
    // where the middleware's replies arrive.
    framework::QueuePump::install();
    script.runDialog(IDD_DRIVE_VERSION, std::move(answer));
    return app.InitInstance();
}

std::function<void(CDialog&)> ChooseVersion(int version) {
    return [version](CDialog& dialog) {
        QComboBox* list = VersionList(dialog);
        // A version not in the list gives -1 from findData, which clears the selection, so OK is
        // then pressed with nothing chosen.
        list->setCurrentIndex(list->findData(version));
        dialog.OnOK();
    };
}

CMainFrame* StartAtNewestVersion(CPVLApp& app) {
    framework::ModalScript script;
    if (!StartStudio(app, script, ChooseVersion(326)) || !script.unexpected().empty()) return nullptr;
    return dynamic_cast<CMainFrame*>(app.m_pMainWnd);
}

void StopStudio(CPVLApp& app, CMainFrame& frame) {
    frame.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    app.ExitInstance();
}

bool TypeInCell(CGridCtrl* grid, int nRow, int nCol, const QString& text) {
    grid->SetRow(nRow);
    grid->SetCol(nCol);
    if (!grid->EditCell()) return false;
    QLineEdit* editor = nullptr;
    // The grid may hold hidden editors as well; the visible one is the cell's.
    for (QLineEdit* edit : grid->findChildren<QLineEdit*>())
        if (edit->isVisible()) editor = edit;
    if (!editor) return false;
    editor->setText(text);
    QTest::keyClick(editor, Qt::Key_Return);
    // A closed editor alone is not enough: the cell must hold exactly the text typed, so a value
    // the grid reformats counts as not kept.
    if (!grid->IsEditing()) return grid->GetTextMatrix(nRow, nCol) == text;
    QTest::keyClick(editor, Qt::Key_Escape);
    return false;
}

QString SettingsValue(const char* section, const char* key) {
    return QString::fromStdString(
        platform::profile::readString(platform::places::homeDir() / "KDR.INI", section, key, ""));
}

QByteArray FileBytes(const std::filesystem::path& file) {
    const auto bytes = platform::files::readFile(file);
    return bytes ? QByteArray::fromStdString(*bytes) : QByteArray();
}

void WriteFileBytes(const std::filesystem::path& file, const QByteArray& bytes) {
    std::ofstream(file, std::ios::binary).write(bytes.constData(), bytes.size());
}

QByteArray FileSection(const QByteArray& file, const QByteArray& name) {
    const qsizetype start = file.indexOf("[" + name + "]\r\n");
    if (start < 0) return QByteArray();
    const qsizetype end = file.indexOf("\r\n[", start + 1);
    // The section ends with the CRLF before the next header, hence the + 2. For [A]\r\nx\r\n[B]
    // start is 0 and end is 6, so 8 bytes are taken; without a next header -1 takes the rest.
    return file.mid(start, end < 0 ? -1 : end + 2 - start);
}

CProgramLine CatalogLine(const CPVLApp& app, int opCode, std::initializer_list<QString> args) {
    CProgramLine line;
    if (!app.FindCommandByOpCode(line.m_def, opCode)) return line;
    line.m_wOpCode = static_cast<uint16_t>(opCode);
    line.m_strText = line.m_def->m_strName;
    line.m_nArgCount = static_cast<uint8_t>(line.m_def->m_nArgNumber);
    int slot = 0;
    for (const QString& arg : args) line.SetArg(slot++, arg);
    return line;
}

// The loop ends because OnOK takes its box out of m_infoBoxes; the widgets go with the deferred
// deletions sent after it.
void CloseInfoBoxes(CMainFrame& frame) {
    while (!frame.m_infoBoxes.empty()) frame.m_infoBoxes.back()->OnOK();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace studiotest
