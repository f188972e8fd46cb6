/*
 * Builds one of two three-button choosers from the same code, with the dialog id, title, control
 * ids and texts picked by the kind. OnOK turns the position of the checked radio into m_nChoice,
 * which the opener reads afterwards.
 */
#include "tools/TableTypeChooser.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "tools/ToolIds.h"

CTableTypeChooser::CTableTypeChooser(Kind kind, QWidget* pParent)
    : CDialog(kind == Kind::DataLink ? IDD_DATA_LINK_TYPE : IDD_ROUTING_TABLE_TYPE, pParent) {
    const bool dataLink = kind == Kind::DataLink;
    setWindowTitle(dataLink ? tr("Data Link") : tr("Routing Table"));
    // The two kinds share the ids 1708 and 1709 for different positions: 1708 is the first radio
    // for data links but the second for routing tables. Go by the index in m_pRadios, not by the
    // id.
    const struct {
        int nID;
        QString text;
    } radios[3] = {
        {dataLink ? 1708 : 1707, dataLink ? tr("Tessel Link") : tr("FINS  Local ")},
        {dataLink ? 1709 : 1708, dataLink ? tr("VEXTOR Link") : tr("FINS Network")},
        {dataLink ? 1710 : 1709, dataLink ? tr("VEXTOR Net") : tr("VEXTOR NET ")},
    };
    auto* layout = new QVBoxLayout(this);
    for (int i = 0; i < 3; ++i) {
        // Radio buttons with the same parent exclude one another in Qt, so no button group is
        // needed.
        m_pRadios[i] = new QRadioButton(radios[i].text, this);
        SetDlgCtrlID(m_pRadios[i], radios[i].nID);
        layout->addWidget(m_pRadios[i]);
    }
    m_pRadios[0]->setChecked(true);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    SetDlgCtrlID(ok, IDOK);
    SetDlgCtrlID(cancel, IDCANCEL);
    layout->addWidget(buttons);
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CTableTypeChooser::OnOK() {
    m_nChoice = 0;
    // Position plus one: with the second radio on, i is 1 and the choice is 2.
    for (int i = 0; i < 3; ++i)
        if (m_pRadios[i]->isChecked()) m_nChoice = i + 1;
    EndDialog(IDOK);
}
