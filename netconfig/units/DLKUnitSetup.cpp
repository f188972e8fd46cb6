/*
 * Lists the units of the PLC and opens the system area dialog for a VEXTOR NET unit. OnInitDialog
 * asks the PLC to identify itself, and OnReply decides by the device code: a PC device leads to a
 * request for the unit list, another device gets a list made up here with unit 0. OnUnitChosen
 * then decides whether Setup can be pressed.
 */
#include "units/DLKUnitSetup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "plc/CommandCodes.h"
#include "plc/DeviceTypes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyBlock.h"
#include "plc/ReplyTo.h"
#include "units/UnitIds.h"
#include "units/VNTSystem.h"

namespace {

constexpr UINT WM_READ_UNITS = 0x421;

}  // namespace

CDLKUnitSetup::CDLKUnitSetup(QWidget* pParent)
    : CUnitChoiceDlg(IDD_DLK_UNIT_SETUP, &CDLKUnitSetup::PLCCommandHelper, pParent) {
    setWindowTitle(tr("Datalink Configuration Setup"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Unit"), this), 0, 0);
    grid->addWidget(MakeUnits(), 0, 1);
    grid->addWidget(MakeTypeText(), 1, 1);
    m_pSetup = new QPushButton(tr("Setup"), this);
    m_pSetup->setEnabled(false);
    SetDlgCtrlID(m_pSetup, IDC_UNIT_SETUP_BUTTON);
    grid->addWidget(m_pSetup, 0, 2);
    grid->addWidget(MakeButtons({}), 2, 0, 1, 3);
    connect(m_pSetup, &QPushButton::clicked, this, [this] { OnSetup(); });
    MapMessage(WM_READ_UNITS, &CDLKUnitSetup::OnReadUnits);
}

bool CDLKUnitSetup::OnInitDialog() {
    CDialog::OnInitDialog();
    CParameterBlock block;
    if (UnitBlock(block, kEveryUnit, false)) Send(kCmdIdentify, &block);
    return true;
}

int32_t CDLKUnitSetup::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                        intptr_t lParam) {
    return ReplyTo<&CDLKUnitSetup::OnReply, CUnitCommandDlg>(hPLC, wCommand, pResults, wResult, lParam);
}

int32_t CDLKUnitSetup::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult) {
    if (wCommand == kCmdIdentify) {
        const auto reply = CReplyBlock::Read(pResults);
        const auto first = reply ? reply->Sub(0) : std::nullopt;
        if (Failed(wResult) || !first || first->type != kStructIdentity) return 1;
        const int device = first->Word(0).value_or(0);
        if (!IsPCDevice(device)) {
            // Posting lets this reply handler return first; OnReadUnits then sends the list
            // command from the message loop.
            PostMessage(WM_READ_UNITS);
            return 1;
        }
        CUnitList board;
        // A missing word compares unequal to 1, so it gives kUnitVexLink as well.
        board.types[0] = first->Word(2) == 1 ? kUnitTesselLink : kUnitVexLink;
        ShowLines(board, 0);
    } else if (wCommand == kCmdUnitList && TakeList(pResults, wResult)) {
        // The first list chooses unit 0, a later one keeps the unit chosen.
        const int unit = m_bListed ? std::max(GetUnit(), 0) : 0;
        // Set after the unit is worked out, since the line above must still see whether this is
        // the first list. On a later list a chosen unit 2 stays 2, and no choice (negative)
        // becomes 0.
        m_bListed = true;
        ShowLines(m_list, unit);
    }
    return 1;
}

LRESULT CDLKUnitSetup::OnReadUnits(WPARAM, LPARAM) {
    ReadUnits();
    return 0;
}

void CDLKUnitSetup::OnUnitChosen() {
    // With nothing chosen, m_nUnit keeps the last unit.
    if (GetUnit() >= 0) m_nUnit = GetUnit();
    m_pSetup->setEnabled(GetUnit() >= 0 && m_list.TypeOf(GetUnit()) == kUnitVexNet && m_list.Has(GetUnit()));
}

void CDLKUnitSetup::OnSetup() {
    const int unit = GetUnit();
    // The button's condition is tested again because OnSetup is public and can be called without
    // the button.
    if (unit < 0 || !m_list.Has(unit) || m_list.TypeOf(unit) != kUnitVexNet) return;
    CVNTSystem dlg(this);
    dlg.m_nUnit = static_cast<uint8_t>(unit);
    dlg.m_hPLC = m_hPLC;
    dlg.DoModal();
}
