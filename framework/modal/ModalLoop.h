#pragma once

// Every modal loop of the programs runs through this service: message boxes,
// file dialogs, font and print dialogs and modal dialogs (progress dialogs
// among them). In programs
// they are real Qt dialogs. While a test holds a ModalScript, nothing is
// shown and nothing blocks: each modal is recorded and answered from the
// script, and a modal the script has no answer for is answered like a cancel
// and recorded as unexpected.
//
// Modals run on the GUI thread. A library working on another thread asks
// through askOnGuiThread().

#include <QString>
#include <functional>

#include "framework/core/FrameworkDefs.h"
#include "framework/gdi/Font.h"

class QPrinter;
class QWidget;
class CDialog;

namespace framework {

class ModalScript;

struct MessageBoxRequest {
    QWidget* parent = nullptr;
    QString text;
    QString caption;  // the program's name when empty
    UINT flags = MB_OK;
    UINT helpId = 0;
};

struct FileDialogRequest {
    QWidget* parent = nullptr;
    bool open = true;    // the open dialog, else the save dialog
    QString title;       // "Open" or "Save As" when empty
    QString fileName;    // initial name
    QString defaultExt;  // added to a chosen name without extension
    QString filter;      // "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||"
    DWORD flags = 0;     // OFN_ flags
};

struct FileDialogAnswer {
    int result = IDCANCEL;
    QString path;  // set when result is IDOK
};

struct FontDialogRequest {
    QWidget* parent = nullptr;
    LOGFONT initial;  // all zero: the default font
    DWORD flags = 0;  // CF_ flags
};

struct FontDialogAnswer {
    int result = IDCANCEL;
    LOGFONT font;  // set when result is IDOK
};

struct PrintDialogRequest {
    QWidget* parent = nullptr;
    QPrinter* printer = nullptr;  // set up by the dialog
    bool setup = false;           // the page set-up dialog instead of the print dialog
};

class ModalLoop {
public:
    // The pressed button's result id (IDOK, IDYES ...).
    static int messageBox(MessageBoxRequest request);
    static FileDialogAnswer fileDialog(FileDialogRequest request);
    static FontDialogAnswer fontDialog(const FontDialogRequest& request);
    // IDOK when the printer is set up and printing (or the set-up) goes on.
    static int printDialog(const PrintDialogRequest& request);
    // CDialog::DoModal: runs OnInitDialog, then the dialog's loop; the result
    // id of EndDialog. The dialog's owner gets WM_ENTERIDLE posted once the
    // dialog is shown (under a script too, before the answer runs).
    static INT_PTR runDialog(CDialog& dialog);

    // Runs `ask` on the GUI thread and returns its answer. From a worker
    // thread the worker blocks until the GUI thread has run it (so the GUI
    // thread must not wait for that worker meanwhile); on the GUI thread it
    // runs at once.
    static int askOnGuiThread(const std::function<int()>& ask);

private:
    friend class ModalScript;
    static void setScript(ModalScript* script);
};

}  // namespace framework
