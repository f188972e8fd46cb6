#include "middleware/dialogs/ConfigDialogs.h"

#include <QGuiApplication>
#include <QWindow>
#include <memory>

#include "middleware/dialogs/ItemDlg.h"
#include "middleware/dialogs/PlcConfigDlg.h"
#include "middleware/dialogs/PointsDlg.h"
#include "middleware/dialogs/ProjectConfigDlg.h"

namespace middleware {
namespace {

void putFields(DialogAnswer& answer, const ProjectItem& item, bool withConfig) {
    answer.fields["name"] = item.name;
    if (withConfig) answer.fields["config"] = item.config;
    answer.fields["comment"] = item.comment;
}

// Runs the dialog in front of the window of the program that asked for it
// (`owner`, another process's), as the window system keeps a dialog in
// front of its parent: a click on the blocked window never covers it. An
// owner that has gone, or another window system, leaves it on its own.
int RunFor(CDialog& dialog, uint64_t owner) {
    std::unique_ptr<QWindow> caller;
    if (owner && QGuiApplication::platformName() == "xcb") {
        caller.reset(QWindow::fromWinId(static_cast<WId>(owner)));
        dialog.winId();
        if (caller && dialog.windowHandle()) dialog.windowHandle()->setTransientParent(caller.get());
    }
    const auto result = static_cast<int>(dialog.DoModal());
    if (caller && dialog.windowHandle()) dialog.windowHandle()->setTransientParent(nullptr);
    return result;
}

}  // namespace

DialogAnswer showConfigDialog(const DialogRequest& request) {
    DialogAnswer answer;
    const std::string& kind = request.dialog;
    if (kind == "plc" || kind == "device") {
        CPlcConfigDlg dialog(request);
        answer.ok = RunFor(dialog, request.owner) == IDOK;
        if (answer.ok) putFields(answer, dialog.Result(), true);
    } else if (kind == "project" || kind == "device-project") {
        CProjectConfigDlg dialog(request);
        answer.ok = RunFor(dialog, request.owner) == IDOK;
        if (answer.ok) answer.changes = dialog.Changes();
    } else if (kind == "points") {
        CPointsDlg dialog(request);
        answer.ok = RunFor(dialog, request.owner) == IDOK;
        if (answer.ok) answer.fields["points"] = dialog.Chosen();
    } else {
        CItemDlg dialog(request);
        answer.ok = RunFor(dialog, request.owner) == IDOK;
        if (answer.ok && kind == "point") putFields(answer, dialog.Result(), true);
        if (answer.ok && kind != "point") answer.fields["name"] = dialog.Result().name;
    }
    return answer;
}

}  // namespace middleware
