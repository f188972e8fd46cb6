/*
 * Lets the user edit a working copy of the definitions while recording each step as an action.
 * OnInitDialog() copies the request's items into m_items; adding, editing and deleting then change
 * that copy, update m_changes and call Show() to rebuild the list. A row number in the list is the
 * index into m_items, so the two must stay in step. An item with an empty key is taken as one
 * added in this dialog, whose record is still an "add".
 */
#include "middleware/dialogs/ProjectConfigDlg.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "common/config/ConfigString.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/window/ListColumns.h"
#include "middleware/devices/DeviceCatalog.h"
#include "middleware/dialogs/PlcConfigDlg.h"
#include "protocol/RlyItem.h"

CProjectConfigDlg::CProjectConfigDlg(const middleware::DialogRequest& request, QWidget* parent)
    : CDialog(IDD, parent), m_request(request), m_pList(new QTreeWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    SetDlgCtrlID(m_pList, IDC_LIST);
    m_pList->setRootIsDecorated(false);
    m_pList->setHeaderLabels({tr("Name"), tr("Device"), tr("Comment")});
    layout->addWidget(m_pList);
    auto* row = new QHBoxLayout;
    for (auto [id, label] :
         {std::pair{IDC_ADD, "&Add..."}, {IDC_EDIT, "&Edit..."}, {IDC_DELETE, "&Delete"}}) {
        auto* button = new QPushButton(tr(label), this);
        SetDlgCtrlID(button, id);
        row->addWidget(button);
    }
    layout->addLayout(row);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_ADD)), &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_EDIT)), &QPushButton::clicked, this,
            [this] { OnEdit(); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_DELETE)), &QPushButton::clicked, this,
            [this] { OnDelete(); });
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OnEdit(); });
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
}

bool CProjectConfigDlg::OnInitDialog() {
    setWindowTitle(
        tr(m_request.dialog == "device-project" ? "Devices of the Project" : "PLCs of the Project"));
    m_items = m_request.items;
    m_changes.clear();
    Show();
    return true;
}

// Rebuilds the rows from m_items in order and makes the first one current, so an earlier selection
// is not kept. A device key that the catalog does not know is shown as it stands.
void CProjectConfigDlg::Show() {
    m_pList->clear();
    for (const middleware::ProjectItem& item : m_items) {
        const std::string key = rly::GetConfigEntryString(item.config.c_str(), "DEV", "DEV");
        const middleware::devices::DeviceType* device = middleware::devices::findDeviceType(key);
        new QTreeWidgetItem(m_pList, {QString::fromStdString(item.name),
                                      QString::fromStdString(device ? device->displayName : key),
                                      QString::fromStdString(item.comment)});
    }
    if (m_pList->topLevelItemCount() > 0) m_pList->setCurrentItem(m_pList->topLevelItem(0));
    FitColumns();
}

void CProjectConfigDlg::FitColumns() {
    // The list is as wide as its columns, up to most of the screen: each
    // definition reads whole without scrolling sideways.
    m_pList->setMinimumWidth(
        std::min(FitListColumns(*m_pList), screen()->availableGeometry().width() * 3 / 4));
}

middleware::DialogRequest CProjectConfigDlg::DefinitionRequest(const middleware::ProjectItem* item) const {
    middleware::DialogRequest r;
    r.dialog = m_request.dialog == "device-project" ? "device" : "plc";
    r.mode = item ? middleware::kDialogChangeMode : middleware::kDialogAddMode;
    r.fields = middleware::kItemFieldsChanged;
    if (item) {
        r.name = item->name;
        r.config = item->config;
        r.comment = item->comment;
    }
    r.deviceTypes = m_request.deviceTypes;
    r.networkTypes = m_request.networkTypes;
    // The working copy goes along, not the original items, so the name check in the definition
    // dialog also sees what was added, renamed or deleted here.
    r.items = m_items;
    return r;
}

void CProjectConfigDlg::OnAdd() {
    // A named local, because the dialog keeps a reference to the request for as long as it lives.
    const middleware::DialogRequest r = DefinitionRequest(nullptr);
    CPlcConfigDlg dialog(r, this);
    if (dialog.DoModal() != IDOK) return;
    m_items.push_back(dialog.Result());
    m_changes.push_back({"add", dialog.Result()});
    Show();
}

void CProjectConfigDlg::OnEdit() {
    const int row = m_pList->indexOfTopLevelItem(m_pList->currentItem());
    if (row < 0) return;
    middleware::ProjectItem& item = m_items[static_cast<std::size_t>(row)];
    // The request holds copies, so r.name is still the old name after the item is overwritten
    // below; the search through m_changes needs it.
    const middleware::DialogRequest r = DefinitionRequest(&item);
    CPlcConfigDlg dialog(r, this);
    if (dialog.DoModal() != IDOK) return;
    const std::string key = item.key;
    // Copied field by field so that the item keeps its key, which the dialog's result does not
    // carry.
    item.name = dialog.Result().name;
    item.config = dialog.Result().config;
    item.comment = dialog.Result().comment;
    // A definition added in this dialog is added as it now is.
    for (auto& c : m_changes)
        if (c.action == "add" && key.empty() && c.item.name == r.name) {
            // Adding A and then renaming it to B leaves a single "add" of B.
            c.item = item;
            Show();
            return;
        }
    // An item that has a key gets a further record for each edit, so two edits leave two "change"
    // records in the order they were made.
    m_changes.push_back({"change", item});
    Show();
}

void CProjectConfigDlg::OnDelete() {
    const int row = m_pList->indexOfTopLevelItem(m_pList->currentItem());
    if (row < 0) return;
    // A copy, because erase() below would invalidate a reference while the name, the key and the
    // record are still needed.
    const middleware::ProjectItem item = m_items[static_cast<std::size_t>(row)];
    if (AfxMessageBox(tr("Delete %1?").arg(QString::fromStdString(item.name)), MB_YESNO | MB_ICONQUESTION) !=
        IDYES)
        return;
    m_items.erase(m_items.begin() + row);
    // A definition added here and deleted again leaves no record at all. It is found by name,
    // since it has no key.
    if (item.key.empty())
        std::erase_if(m_changes,
                      [&](const auto& c) { return c.action == "add" && c.item.name == item.name; });
    else
        m_changes.push_back({"delete", item});
    Show();
}
