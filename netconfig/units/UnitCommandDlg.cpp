/*
 * Sends PLC commands for a dialog and builds the blocks and controls its derived classes share.
 * Send goes through a helper created with the dialog and bound to its reply procedure. Cancelling
 * or destroying the dialog cancels that helper. UnitBlock builds a parameter block, with Terminate
 * adding the closing sub-block, before the block is passed to Send.
 */
#include "units/UnitCommandDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "plc/CallbackHelper.h"
#include "plc/ParameterBlock.h"
#include "units/UnitIds.h"

namespace {

constexpr uint16_t kStructUnit = 1;
constexpr uint16_t kStructTerminator = 3;

}  // namespace

CUnitCommandDlg::CUnitCommandDlg(UINT nIDTemplate, RLYCOMMANDPROC pfnReply, QWidget* pParent)
    : CDialog(nIDTemplate, pParent), m_pHelper(new CCallbackHelper(this, pfnReply)) {}

CUnitCommandDlg::~CUnitCommandDlg() {
    if (m_pHelper) m_pHelper->Cancel();
}

void CUnitCommandDlg::OnCancel() {
    if (m_pHelper) m_pHelper->Cancel();
    // Cleared so that the destructor does not cancel a second time and a later Send returns
    // RLY_ERROR.
    m_pHelper = nullptr;
    CDialog::OnCancel();
}

RLYRESULT CUnitCommandDlg::Send(uint16_t wCommand, CParameterBlock* pBlock) {
    if (!m_pHelper) return RLY_ERROR;
    return m_pHelper->SendCommand(m_hPLC, wCommand, pBlock ? pBlock->Block() : nullptr);
}

bool CUnitCommandDlg::UnitBlock(CParameterBlock& block, uint16_t unit, bool terminated) {
    auto* data = static_cast<uint16_t*>(block.Create(kStructUnit, sizeof(uint16_t)));
    if (!data) return false;
    *data = unit;
    // The terminator goes behind the unit number, so the unit sub-block has to exist first.
    return !terminated || Terminate(block);
}

bool CUnitCommandDlg::Terminate(CParameterBlock& block) {
    return block.Extend(kStructTerminator, sizeof(uint16_t), false) != nullptr;
}

QLabel* CUnitCommandDlg::MakeStatus() {
    m_pStatus = new QLabel(this);
    m_pStatus->setFrameShape(QFrame::StyledPanel);
    SetDlgCtrlID(m_pStatus, IDC_SWITCH_STATUS);
    return m_pStatus;
}

QWidget* CUnitCommandDlg::MakeButtons(std::initializer_list<Button> buttons) {
    auto* box = new QDialogButtonBox(this);
    for (const Button& button : buttons) {
        QPushButton* push = box->addButton(button.text, QDialogButtonBox::ActionRole);
        SetDlgCtrlID(push, button.nID);
        connect(push, &QPushButton::clicked, this, button.clicked);
    }
    QPushButton* close = box->addButton(tr("Close"), QDialogButtonBox::RejectRole);
    SetDlgCtrlID(close, IDCANCEL);
    // Goes through the virtual OnCancel, so this button also gives up the command helper.
    connect(close, &QPushButton::clicked, this, [this] { OnCancel(); });
    return box;
}

QButtonGroup* CUnitCommandDlg::AddRadios(QGridLayout* grid, const QString& label, int nID,
                                         const QStringList& texts) {
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(label, this), row, 0);
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < texts.size(); ++i) {
        auto* radio = new QRadioButton(texts[i], this);
        // The first button's control id stands for the whole row: a caller finds that button and
        // asks its group which one is checked.
        if (i == 0) SetDlgCtrlID(radio, nID);
        // The id is the position in texts, so with Off and On a checked On reads as 1.
        group->addButton(radio, i);
        grid->addWidget(radio, row, 1 + i);
    }
    return group;
}

QComboBox* CUnitCommandDlg::MakeUnitList(int nID) {
    auto* list = new QComboBox(this);
    list->setMinimumContentsLength(20);
    // The width follows the 20 characters set above and not the items, so lines added later do not
    // change it.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    SetDlgCtrlID(list, nID);
    return list;
}

void CUnitCommandDlg::SetStatus(const QString& text) {
    if (m_pStatus) m_pStatus->setText(text);
}

QString CUnitCommandDlg::GetStatus() const {
    return m_pStatus ? m_pStatus->text() : QString();
}

bool CUnitCommandDlg::Is(RLYRESULT result, unsigned code, int component) {
    // With component left at -1 a result matches on its code alone.
    return RLY_CODE(result) == code && (component < 0 || RLY_COMPONENT(result) == unsigned(component));
}
