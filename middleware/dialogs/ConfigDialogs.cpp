#include "middleware/dialogs/ConfigDialogs.h"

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

}  // namespace

DialogAnswer showConfigDialog(const DialogRequest& request) {
    DialogAnswer answer;
    const std::string& kind = request.dialog;
    if (kind == "plc" || kind == "device") {
        CPlcConfigDlg dialog(request);
        answer.ok = dialog.DoModal() == IDOK;
        if (answer.ok) putFields(answer, dialog.Result(), true);
    } else if (kind == "project" || kind == "device-project") {
        CProjectConfigDlg dialog(request);
        answer.ok = dialog.DoModal() == IDOK;
        if (answer.ok) answer.changes = dialog.Changes();
    } else if (kind == "points") {
        CPointsDlg dialog(request);
        answer.ok = dialog.DoModal() == IDOK;
        if (answer.ok) answer.fields["points"] = dialog.Chosen();
    } else {
        CItemDlg dialog(request);
        answer.ok = dialog.DoModal() == IDOK;
        if (answer.ok && kind == "point") putFields(answer, dialog.Result(), true);
        if (answer.ok && kind != "point") answer.fields["name"] = dialog.Result().name;
    }
    return answer;
}

}  // namespace middleware
