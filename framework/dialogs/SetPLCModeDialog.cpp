/*
 * Lets the user pick one of the modes listed in a request and reports its position in that list.
 * OnInitDialog fills the controls from the request, which is held by reference and must outlive
 * the dialog. The OK button and a double click both lead to OnOK, which stores the row and ends
 * the dialog; rows keep the order of the request's modes, so the row is the index.
 */
#include "framework/dialogs/SetPLCModeDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QVBoxLayout>

#include "framework/app/WinApp.h"

namespace {

constexpr int kModeHelpBase = 0x20000;

}  // namespace

CSetPLCModeDialog::CSetPLCModeDialog(const platform::modal::PlcModeDialogRequest& request, QWidget* parent)
    : CDialog(IDD, parent), m_request(request), m_pList(new QListWidget) {
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    group->setObjectName("group");
    auto* inner = new QVBoxLayout(group);
    SetDlgCtrlID(m_pList, IDC_MODE_LIST);
    inner->addWidget(m_pList);
    layout->addWidget(group);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
    connect(buttons, &QDialogButtonBox::helpRequested, this, [] {
        // The help number is the base plus the template id: 0x20000 + 681 = 131753.
        if (CWinApp* app = AfxGetApp()) app->WinHelp(kModeHelpBase + IDD);
    });
    connect(m_pList, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });
}

bool CSetPLCModeDialog::OnInitDialog() {
    setWindowTitle(QString::fromStdString(m_request.caption));
    findChild<QGroupBox*>("group")->setTitle(QString::fromStdString(m_request.group));
    m_pList->clear();
    for (const std::string& mode : m_request.modes) m_pList->addItem(QString::fromStdString(mode));
    // With no mode current, none is selected: OK then keeps the dialog open.
    if (m_request.current && *m_request.current < m_request.modes.size())
        m_pList->setCurrentRow(static_cast<int>(*m_request.current));
    m_pList->setFocus();
    return false;
}

void CSetPLCModeDialog::OnOK() {
    // currentRow is -1 without a current row, which the cast below would turn into a huge index.
    if (m_pList->currentRow() < 0) return;
    m_nChosen = static_cast<std::size_t>(m_pList->currentRow());
    EndDialog(IDOK);
}
