/*
 * Finds out which of the unit levels 0 and 1 are present and lets the user pick one of them.
 * OnInitDialog locks the level field and sends the unit list command; the reply comes through
 * PLCCommandHelper to OnReply, which sets the two found flags, narrows the range and shows the
 * result. The range members drive both the spin button and the check in DoDataExchange, so they
 * have to be set before the level is exchanged.
 */
#include "units/AutoDlkUnitLevel.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/SpinButtonCtrl.h"
#include "plc/CommandCodes.h"
#include "plc/ReplyBlock.h"
#include "plc/ReplyTo.h"
#include "units/UnitIds.h"
#include "units/UnitList.h"

namespace {}  // namespace

CAutoDlkUnitLevel::CAutoDlkUnitLevel(QWidget* pParent)
    : CUnitCommandDlg(IDD_AUTO_UNIT_LEVEL, &CAutoDlkUnitLevel::PLCCommandHelper, pParent) {
    setWindowTitle(tr("Select Unit Operating Level"));
    auto* grid = new QGridLayout(this);
    const std::pair<int, QString> texts[] = {{IDC_AUTO_SEARCHING, tr("Searching for available units...")},
                                             {IDC_AUTO_FOUND0, tr("Found unit 0...")},
                                             {IDC_AUTO_FOUND1, tr("Found unit 1...")},
                                             {IDC_AUTO_COMPLETE, tr("Search complete.")}};
    for (const auto& [nID, text] : texts) {
        auto* label = new QLabel(text, this);
        SetDlgCtrlID(label, nID);
        // The other labels stay hidden until OnReply knows which of them hold true.
        label->setVisible(nID == IDC_AUTO_SEARCHING);
        grid->addWidget(label, grid->rowCount(), 0, 1, 3);
    }
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(tr("Unit Operating Level"), this), row, 0);
    m_pLevel = new QLineEdit(this);
    m_pLevel->setAccessibleName(tr("Unit Operating Level"));
    SetDlgCtrlID(m_pLevel, IDC_AUTO_LEVEL);
    m_pSpin = new CSpinButtonCtrl(this);
    SetDlgCtrlID(m_pSpin, IDC_AUTO_LEVEL_SPIN);
    m_pSpin->SetBuddy(m_pLevel);
    grid->addWidget(m_pLevel, row, 1);
    grid->addWidget(m_pSpin, row, 2);
    auto* buttons = new QDialogButtonBox(this);
    m_pOK = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    SetDlgCtrlID(m_pOK, IDOK);
    SetDlgCtrlID(cancel, IDCANCEL);
    grid->addWidget(buttons, row + 1, 0, 1, 3);
    connect(m_pOK, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

void CAutoDlkUnitLevel::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_AUTO_LEVEL, m_nLevel);
    // The limits are members, not constants, so with one unit found the check accepts just that
    // unit's level.
    DDV_MinMaxInt(pDX, m_nLevel, m_nLowest, m_nHighest);
}

void CAutoDlkUnitLevel::EnableLevel(bool enable) {
    m_pLevel->setEnabled(enable);
    m_pSpin->setEnabled(enable);
}

bool CAutoDlkUnitLevel::OnInitDialog() {
    CDialog::OnInitDialog();
    // The level stays locked until a reply shows that there is a choice to make.
    EnableLevel(false);
    m_pSpin->SetRange(0, 1);
    m_bUnit0 = m_bUnit1 = false;
    Send(kCmdUnitList, nullptr);
    return true;
}

int32_t CAutoDlkUnitLevel::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults,
                                            uint16_t wResult, intptr_t lParam) {
    return ReplyTo<&CAutoDlkUnitLevel::OnReply, CUnitCommandDlg>(hPLC, wCommand, pResults, wResult, lParam);
}

int32_t CAutoDlkUnitLevel::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult) {
    const auto reply = CReplyBlock::Read(pResults);
    if (!reply) return 0;
    if (wCommand == kCmdUnitList && Failed(wResult)) {
        m_bUnit0 = m_bUnit1 = false;
        EnableLevel(false);
        return 0;
    }
    const auto first = reply->Sub(0);
    const auto list = first ? CUnitList::Read(*first) : std::nullopt;
    // A reply without a readable list leaves the flags, labels and range as they were.
    if (!list) return 1;
    m_bUnit0 = list->Has(0);
    m_bUnit1 = list->Has(1);
    GetDlgItem(IDC_AUTO_FOUND0)->setVisible(m_bUnit0);
    GetDlgItem(IDC_AUTO_FOUND1)->setVisible(m_bUnit1);
    GetDlgItem(IDC_AUTO_COMPLETE)->setVisible(true);
    // Start from the full range again, as an earlier reply may have narrowed it to one level.
    m_nLowest = 0;
    m_nHighest = 1;
    // With one unit found, range and level collapse to it: if that is unit 1, level, lowest and
    // highest all become 1. With both, the range stays 0 to 1 and the level starts at 0. With
    // none, the level keeps its value and OK is disabled below.
    if (m_bUnit0 != m_bUnit1) m_nLevel = m_nLowest = m_nHighest = m_bUnit0 ? 0 : 1;
    if (m_bUnit0 && m_bUnit1) m_nLevel = 0;
    m_pSpin->SetRange(m_nLowest, m_nHighest);
    EnableLevel(m_bUnit0 && m_bUnit1);
    m_pOK->setEnabled(m_bUnit0 || m_bUnit1);
    UpdateData(false);
    return 1;
}
