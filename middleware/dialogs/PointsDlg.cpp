/*
 * Lists the request's points and turns the user's selection into one string of names. Rows are
 * added in the order of m_request.items and not sorted here, so a row number is also the item's
 * index, which OnOK() depends on to find the names.
 */
#include "middleware/dialogs/PointsDlg.h"

#include <QDialogButtonBox>
#include <QVBoxLayout>

CPointsDlg::CPointsDlg(const middleware::DialogRequest& request, QWidget* parent)
    : CDialog(IDD, parent), m_request(request), m_pList(new QListWidget(this)) {
    auto* layout = new QVBoxLayout(this);
    SetDlgCtrlID(m_pList, IDC_POINTS);
    m_pList->setSelectionMode(QAbstractItemView::MultiSelection);
    layout->addWidget(m_pList);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { OnCancel(); });
}

bool CPointsDlg::OnInitDialog() {
    setWindowTitle(tr("Select Points"));
    m_pList->clear();
    for (const middleware::ProjectItem& point : m_request.items)
        m_pList->addItem(QString::fromStdString(point.name + "  (" + point.config + ")"));
    return true;
}

void CPointsDlg::OnOK() {
    m_chosen.clear();
    // With A, B and C listed and the first and last selected, the result is "A,C". No selection
    // gives an empty string.
    for (int i = 0; i < m_pList->count(); ++i)
        if (m_pList->item(i)->isSelected())
            m_chosen += (m_chosen.empty() ? "" : ",") + m_request.items[static_cast<std::size_t>(i)].name;
    CDialog::OnOK();
}
