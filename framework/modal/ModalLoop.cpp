#include "framework/modal/ModalLoop.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPrinter>
#include <QThread>
#include <algorithm>

#include "framework/dialogs/Dialog.h"
#include "framework/dialogs/FileDialogRules.h"
#include "framework/modal/MessageBoxStyle.h"
#include "framework/modal/ModalRun.h"
#include "framework/modal/ModalScript.h"
#include "framework/modal/QtModals.h"
#include "platform/modal/FileDialogs.h"

namespace framework {
namespace {

ModalScript* g_script = nullptr;  // GUI thread only

void checkModalThread() {
    Q_ASSERT_X(QThread::currentThread() == QCoreApplication::instance()->thread(), "framework::ModalLoop",
               "a modal shown off the GUI thread");
}

// Tests run with KIVO_NO_REAL_MODALS set: there a real modal would wait for a
// user who never comes, so it ends the test at once instead of hanging it.
void refuseRealModalInTests(const char* kind) {
    if (qEnvironmentVariableIsSet("KIVO_NO_REAL_MODALS")) qFatal("%s shown without a ModalScript", kind);
}

// The owner (the top-level window of the dialog's parent) hears when the
// dialog's loop first goes idle, as an owner may start work that the dialog
// shows while it runs. Posted, so it arrives once the loop runs.
void postEnterIdle(CDialog& dialog) {
    QWidget* parent = dialog.parentWidget();
    const auto* owner = parent ? dynamic_cast<const CWnd*>(parent->window()) : nullptr;
    if (owner)
        PostMessage(owner->GetSafeHwnd(), WM_ENTERIDLE, MSGF_DIALOGBOX,
                    reinterpret_cast<LPARAM>(dialog.GetSafeHwnd()));
}

bool hasButton(UINT flags, int id) {
    const std::vector<int> buttons = messageBoxButtons(flags);
    return std::find(buttons.begin(), buttons.end(), id) != buttons.end();
}

}  // namespace

void ModalLoop::setScript(ModalScript* script) {
    Q_ASSERT_X(!script || !g_script, "framework::ModalScript", "a second script while one is installed");
    g_script = script;
}

int ModalLoop::messageBox(MessageBoxRequest request) {
    checkModalThread();
    if (request.caption.isEmpty()) request.caption = QGuiApplication::applicationDisplayName();
    if (!g_script) {
        refuseRealModalInTests("a message box");
        return qtmodals::showMessageBox(request);
    }

    ModalRecord shown;
    shown.kind = ModalKind::MessageBox;
    shown.caption = request.caption;
    shown.text = request.text;
    shown.flags = request.flags;
    shown.helpId = request.helpId;
    const auto answer = g_script->take(ModalScript::Target::MessageBox);
    shown.unexpected = !answer || !hasButton(request.flags, answer->result);
    shown.result = shown.unexpected ? messageBoxCancelResult(request.flags) : answer->result;
    g_script->record(shown);
    return shown.result;
}

FileDialogAnswer ModalLoop::fileDialog(FileDialogRequest request) {
    checkModalThread();
    // Without a title of the program's: the file dialog's own, in the
    // language of Qt's texts.
    if (request.title.isEmpty())
        request.title = request.open ? QCoreApplication::translate("QFileDialog", "Open")
                                     : QCoreApplication::translate("QFileDialog", "Save As");
    if (!g_script) {
        refuseRealModalInTests("a file dialog");
        return qtmodals::showFileDialog(request);
    }

    ModalRecord shown;
    shown.kind = request.open ? ModalKind::FileOpen : ModalKind::FileSave;
    shown.caption = request.title;
    shown.text = request.fileName;
    shown.flags = request.flags;
    shown.filter = request.filter;
    shown.defaultExt = request.defaultExt;
    const auto answer = g_script->take(ModalScript::Target::FileDialog);
    shown.unexpected = !answer;
    shown.result = answer ? answer->result : IDCANCEL;
    if (shown.result == IDOK) shown.fileName = withDefaultExt(answer->path, request.defaultExt);
    g_script->record(shown);
    return {shown.result, shown.fileName};
}

FontDialogAnswer ModalLoop::fontDialog(const FontDialogRequest& request) {
    checkModalThread();
    if (!g_script) {
        refuseRealModalInTests("a font dialog");
        return qtmodals::showFontDialog(request);
    }

    ModalRecord shown;
    shown.kind = ModalKind::Font;
    shown.text = QString::fromUtf8(request.initial.lfFaceName);
    shown.flags = request.flags;
    const auto answer = g_script->take(ModalScript::Target::FontDialog);
    shown.unexpected = !answer;
    shown.result = answer ? answer->result : IDCANCEL;
    g_script->record(shown);
    if (shown.result != IDOK) return {IDCANCEL, {}};
    return {IDOK, answer->font};
}

int ModalLoop::printDialog(const PrintDialogRequest& request) {
    checkModalThread();
    if (!g_script) {
        refuseRealModalInTests("a print dialog");
        return qtmodals::showPrintDialog(request);
    }

    ModalRecord shown;
    shown.kind = request.setup ? ModalKind::PrintSetup : ModalKind::Print;
    const auto answer = g_script->take(ModalScript::Target::PrintDialog);
    shown.unexpected = !answer;
    shown.result = answer ? answer->result : IDCANCEL;
    if (shown.result == IDOK && !request.setup && request.printer) {
        shown.fileName = answer->path;
        request.printer->setOutputFormat(QPrinter::PdfFormat);
        request.printer->setOutputFileName(answer->path);
    }
    g_script->record(shown);
    return shown.result;
}

INT_PTR ModalLoop::runDialog(CDialog& dialog) {
    checkModalThread();
    if (!g_script) {
        refuseRealModalInTests("a modal dialog");
        bool started = false;
        ModalRun::Exec(
            dialog,
            [&] {
                started = true;
                return dialog.InitDialog();
            },
            [&dialog] { postEnterIdle(dialog); });
        // One that did not start (the program closes) or end by EndDialog
        // answers as its Cancel.
        return started && dialog.m_bEnded ? dialog.m_nEndResult : IDCANCEL;
    }
    // While the program closes, a dialog ends at once, before its own code
    // runs, as ModalRun::Exec ends a real one.
    if (ModalRun::Closing()) return IDCANCEL;
    if (!dialog.InitDialog()) return dialog.m_nEndResult;

    ModalRecord shown;
    shown.kind = ModalKind::Dialog;
    shown.caption = dialog.windowTitle();
    shown.dialogId = static_cast<int>(dialog.GetDialogId());
    // Recorded before the answer runs, so that modals the answer leads to
    // come after it.
    const std::size_t index = g_script->record(shown);
    const auto answer = g_script->take(ModalScript::Target::Dialog, shown.dialogId);
    dialog.show();
    postEnterIdle(dialog);
    if (answer && answer->callback)
        answer->callback(dialog);
    else
        dialog.EndDialog(answer ? answer->result : IDCANCEL);
    // A close that came meanwhile ends it as its Cancel would, once the
    // answer has gone on.
    if (!dialog.m_bEnded && ModalRun::Closing()) dialog.reject();
    bool unexpected = !answer;
    if (!dialog.m_bEnded) {
        unexpected = true;
        dialog.EndDialog(IDCANCEL);
    }
    ModalRecord& record = g_script->recordAt(index);
    record.unexpected = unexpected;
    record.result = dialog.m_nEndResult;
    return dialog.m_nEndResult;
}

int ModalLoop::askOnGuiThread(const std::function<int()>& ask) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || QThread::currentThread() == app->thread()) return ask();
    int answer = IDCANCEL;
    QMetaObject::invokeMethod(
        app, [&] { answer = ask(); }, Qt::BlockingQueuedConnection);
    return answer;
}

}  // namespace framework

namespace framework {
namespace {

// Code without a user interface of its own (the middleware client library)
// asks for its file dialogs through the platform; they run here, on the GUI
// thread, where tests script them like any other.
std::optional<std::string> platformFileDialog(const platform::modal::FileDialogRequest& r) {
    if (!QCoreApplication::instance()) return std::nullopt;
    QString start = QString::fromStdString(r.fileName);
    if (!r.folder.empty()) start = QString::fromStdString(r.folder) + "/" + start;
    std::optional<std::string> chosen;
    ModalLoop::askOnGuiThread([&] {
        const FileDialogAnswer answer = ModalLoop::fileDialog(
            {nullptr, r.open, QString::fromStdString(r.title), start, QString::fromStdString(r.defaultExt),
             QString::fromStdString(r.filter), r.flags});
        if (answer.result == IDOK) chosen = answer.path.toStdString();
        return answer.result;
    });
    return chosen;
}

[[maybe_unused]] const bool g_platformFileDialogs =
    (platform::modal::setFileDialogProvider(&platformFileDialog), true);

}  // namespace
}  // namespace framework
