/*
 * Builds the switch view from one table, in which a row's index is at once its bit number, its
 * grid row and its place in both button arrays. The constructor leaves every button unchecked, and
 * SetSwitches then picks one of each pair. IsOn reads the buttons themselves, as no copy of the
 * byte is kept.
 */
#include "tools/DipSwitchDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include "tools/ToolIds.h"

namespace {

struct Switch {
    const char* label;
    const char* on;
    const char* off;
    int onId, offId;
};

// The texts follow the switch position, not a common sense: SW4 on reads "Use Settings", SW5 on
// reads "Automatic".
constexpr Switch kSwitches[] = {
    {"SW1   UM Protected", "Yes", "No", 1591, 1590},
    {"SW2   UM Automatic Boot", "Yes", "No", 1593, 1592},
    {"SW3   Procon Language (MJ7G,MX7-H/MJ7-H:Reserved)", "English", "Japanese", 1579, 1578},
    {"SW4   Peripheral Port Baud Rate Detect", "Use Settings", "Automatic", 1581, 1580},
    {"SW5   RS232 Port Baud Rate Detect", "Automatic", "Use Settings", 1583, 1582},
    {"SW6   User Switch", "A395.12 High", "A395.12 Low", 1585, 1584},
    {"SW7", "Unused", "Normal", 1587, 1586},
    {"SW8", "Unused", "Normal", 1589, 1588},
};

}  // namespace

CDipSwitchDlg::CDipSwitchDlg(QWidget* pParent) : CDialog(IDD_DIP_SWITCHES, pParent) {
    setWindowTitle(tr("DIP Switches"));
    auto* grid = new QGridLayout(this);
    for (int k = 0; k < 8; ++k) {
        const Switch& s = kSwitches[k];
        auto* label = new QLabel(tr(s.label), this);
        if (k == 2) SetDlgCtrlID(label, IDC_DIP_SW3_LABEL);
        m_pOn[k] = new QRadioButton(tr(s.on), this);
        m_pOff[k] = new QRadioButton(tr(s.off), this);
        SetDlgCtrlID(m_pOn[k], s.onId);
        SetDlgCtrlID(m_pOff[k], s.offId);
        // Without a group for each row, radio buttons sharing a parent would all exclude one
        // another.
        auto* pair = new QButtonGroup(this);
        pair->addButton(m_pOn[k]);
        pair->addButton(m_pOff[k]);
        m_pOn[k]->setEnabled(false);
        m_pOff[k]->setEnabled(false);
        grid->addWidget(label, k, 0);
        grid->addWidget(m_pOn[k], k, 1);
        grid->addWidget(m_pOff[k], k, 2);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    SetDlgCtrlID(buttons->button(QDialogButtonBox::Ok), IDOK);
    grid->addWidget(buttons, 8, 0, 1, 3);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { EndDialog(IDOK); });
}

// For 0x05, bits 0 and 2 check On for SW1 and SW3, and Off for the other six.
void CDipSwitchDlg::SetSwitches(uint8_t switches) {
    for (int k = 0; k < 8; ++k) (switches & (1u << k) ? m_pOn[k] : m_pOff[k])->setChecked(true);
}

// The range test comes before the array access, so 0 or 9 gives false.
bool CDipSwitchDlg::IsOn(int sw) const {
    return sw >= 1 && sw <= 8 && m_pOn[sw - 1]->isChecked();
}
