/*
 * Builds a small form for a project item, fills it from the request and hands back the edited
 * text. The constructor decides which rows exist, OnInitDialog() fills them and locks those the
 * request does not open, and OnOK() checks the name before copying the rows into m_result. The
 * address and comment rows exist for a "point" request only, so code that runs for other kinds has
 * to expect a null Field() for them. The request is held by reference and must outlive the dialog.
 */
#include "middleware/dialogs/ItemDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>

#include "framework/dialogs/MessageBox.h"
#include "middleware/server/ProjectData.h"
#include "platform/text/Text.h"
#include "protocol/RlyItem.h"

CItemDlg::CItemDlg(const middleware::DialogRequest& request, QWidget* parent)
    : CDialog(IDD, parent), m_request(request) {
    auto* form = new QFormLayout(this);
    const bool point = request.dialog == "point";
    for (auto [id, label] :
         {std::pair{IDC_NAME, "&Name:"}, {IDC_ADDRESS, "&Physical address:"}, {IDC_COMMENT, "&Comment:"}}) {
        if (!point && id != IDC_NAME) continue;
        auto* edit = new QLineEdit(this);
        SetDlgCtrlID(edit, id);
        form->addRow(tr(label), edit);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
}

bool CItemDlg::OnInitDialog() {
    const auto& r = m_request;
    setWindowTitle(tr(r.dialog == "point" ? "Point" : r.dialog == "group" ? "Group" : "Rename"));
    Field(IDC_NAME)->setText(QString::fromStdString(r.name));
    if (r.dialog == "rename") return true;
    // The name is locked only when its flag is missing and a name was given: an item that arrives
    // without one can still be named.
    Field(IDC_NAME)->setReadOnly(!(r.fields & middleware::kItemNameChanged) && !r.name.empty());
    if (r.dialog != "point") return true;
    Field(IDC_ADDRESS)->setText(QString::fromStdString(r.config));
    Field(IDC_ADDRESS)->setReadOnly(!(r.fields & middleware::kItemConfigChanged) && !r.config.empty());
    Field(IDC_COMMENT)->setText(QString::fromStdString(r.comment));
    Field(IDC_COMMENT)->setReadOnly(!(r.fields & middleware::kItemCommentChanged) && !r.comment.empty());
    return true;
}

void CItemDlg::OnOK() {
    const std::string name = Field(IDC_NAME)->text().trimmed().toStdString();
    if (!middleware::isItemName(name)) {
        AfxMessageBox(tr("Enter a name."), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // An entry matching the name the item came with is passed over, so changing "Pump" to "PUMP"
    // is not stopped by the item's own entry.
    for (const middleware::ProjectItem& other : m_request.items)
        if (platform::text::equalsNoCase(other.name, name) &&
            !platform::text::equalsNoCase(other.name, m_request.name)) {
            AfxMessageBox(tr("The project has an item of this name already."), MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    m_result.name = name;
    if (QLineEdit* address = Field(IDC_ADDRESS)) m_result.config = address->text().trimmed().toStdString();
    if (QLineEdit* comment = Field(IDC_COMMENT)) m_result.comment = comment->text().toStdString();
    CDialog::OnOK();
}
