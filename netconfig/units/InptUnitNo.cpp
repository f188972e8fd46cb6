/*
 * Shows the units of a PLC and opens the software switch dialog that fits the chosen one.
 * OnInitDialog sends the identify command and then asks for the unit list; OnReply takes the
 * device code from the first reply and fills the list from the second. OnUnitChosen keeps m_nUnit,
 * the number label and the switches button in step with the choice, and OnSoftwareSwitches picks
 * the dialog by unit type.
 */
#include "units/InptUnitNo.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "framework/dialogs/MessageBox.h"
#include "plc/CommandCodes.h"
#include "plc/DeviceTypes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyBlock.h"
#include "plc/ReplyTo.h"
#include "support/AppServices.h"
#include "units/ETNsw.h"
#include "units/TlkSWSetup.h"
#include "units/UnitIds.h"
#include "units/VLKsw.h"
#include "units/VNTsw.h"

namespace {

// The ID is what lets OnInitDialog find the label again through GetDlgItem.
QLabel* Label(QWidget* parent, int nID, const QString& text = QString()) {
    auto* label = new QLabel(text, parent);
    CWnd::SetDlgCtrlID(label, nID);
    return label;
}

// The unit types whose switches have a dialog.
bool HasSwitches(int type) {
    // Keep this in step with the branches of OnSoftwareSwitches: a type added here alone would
    // enable the button and end in the "unknown" message.
    return type == kUnitTesselLink || type == kUnitVexLink || type == kUnitVexNet || type == kUnitEthernet;
}

}  // namespace

CInptUnitNo::CInptUnitNo(QWidget* pParent)
    : CUnitChoiceDlg(IDD_INPUT_UNIT, &CInptUnitNo::PLCCommandHelper, pParent) {
    setWindowTitle(tr("PLC Communications Unit Setup"));
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(tr("Node:"), this), 0, 0);
    grid->addWidget(Label(this, IDC_UNIT_NODE_NUMBER), 0, 1);
    grid->addWidget(new QLabel(tr("Model:"), this), 0, 2);
    grid->addWidget(Label(this, IDC_UNIT_MODEL), 0, 3);
    grid->addWidget(new QLabel(tr("Unit"), this), 1, 0);
    grid->addWidget(MakeUnits(), 1, 1, 1, 3);
    grid->addWidget(new QLabel(tr("Unit Type:"), this), 2, 0);
    grid->addWidget(MakeTypeText(), 2, 1);
    grid->addWidget(new QLabel(tr("Unit Number:"), this), 2, 2);
    m_pNumber = Label(this, IDC_UNIT_NUMBER);
    grid->addWidget(m_pNumber, 2, 3);
    m_pSystemArea = new QPushButton(tr("System Area Setup"), this);
    m_pSwitches = new QPushButton(tr("Software Switches Setup"), this);
    m_pSystemArea->setEnabled(false);
    m_pSwitches->setEnabled(false);
    SetDlgCtrlID(m_pSystemArea, IDC_SYSTEM_AREA_SETUP);
    SetDlgCtrlID(m_pSwitches, IDC_SOFTWARE_SWITCHES);
    grid->addWidget(m_pSystemArea, 3, 0, 1, 2);
    grid->addWidget(m_pSwitches, 3, 2, 1, 2);
    grid->addWidget(MakeButtons({}), 4, 0, 1, 4);
    connect(m_pSwitches, &QPushButton::clicked, this, [this] { OnSoftwareSwitches(); });
}

bool CInptUnitNo::OnInitDialog() {
    CDialog::OnInitDialog();
    qobject_cast<QLabel*>(GetDlgItem(IDC_UNIT_NODE_NUMBER))->setText(QString::number(m_nNode));
    qobject_cast<QLabel*>(GetDlgItem(IDC_UNIT_MODEL))->setText(QString::fromStdString(m_strModel));
    CParameterBlock block;
    // The list is requested only if the identify command was accepted, so a PLC that cannot be
    // reached is not asked twice.
    if (UnitBlock(block, kEveryUnit, false) && RLY_CODE(Send(kCmdIdentify, &block)) == 0) ReadUnits();
    return true;
}

int32_t CInptUnitNo::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                      intptr_t lParam) {
    return ReplyTo<&CInptUnitNo::OnReply, CUnitCommandDlg>(hPLC, wCommand, pResults, wResult, lParam);
}

int32_t CInptUnitNo::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult) {
    if (wCommand == kCmdIdentify) {
        const auto reply = CReplyBlock::Read(pResults);
        const auto first = reply ? reply->Sub(0) : std::nullopt;
        if (Failed(wResult) || !first || first->type != kStructIdentity) return 1;
        const auto config = reply->Sub(1);
        const IAppServices* app = AppServices();
        // A configuration block, when present, decides the device code through the catalog;
        // without it or without the application services, the code in the identity block is used,
        // and a missing word counts as 0.
        if (config && config->type == kStructConfig && app) {
            std::string model, cpu, version;
            // Only the device code is kept; the three strings are local, and m_strModel stays as
            // the opener set it.
            m_nDevice = DeviceTypeFromConfig(app->GetCatalog(), config->Text(), model, cpu, version);
        } else {
            m_nDevice = first->Word(0).value_or(0);
        }
    } else if (wCommand == kCmdUnitList && TakeList(pResults, wResult)) {
        // Unlike a list that keeps the user's choice, each new list here goes back to unit 0.
        ShowLines(m_list, 0);
    }
    return 1;
}

void CInptUnitNo::OnUnitChosen() {
    const int unit = GetUnit();
    // When nothing is chosen the label is emptied, but m_nUnit keeps the last unit for the opener.
    if (unit >= 0) m_nUnit = unit;
    m_pNumber->setText(unit < 0 ? QString() : QString::number(unit));
    // The sign test comes first so that the list is not looked up with a negative unit.
    m_pSwitches->setEnabled(unit >= 0 && m_list.Has(unit) && HasSwitches(m_list.TypeOf(unit)));
}

void CInptUnitNo::OnSoftwareSwitches() {
    const int unit = GetUnit();
    const int type = m_list.Has(unit) ? m_list.TypeOf(unit) : 0;
    // The dialogs have different types, so the lambda is generic and needs just the members
    // m_hPLC, m_nUnit and DoModal. Anything else a dialog needs must be set before run, which
    // returns when the dialog closes.
    const auto run = [&](auto& dlg) {
        dlg.m_hPLC = m_hPLC;
        dlg.m_nUnit = unit;
        dlg.DoModal();
    };
    if (type == kUnitVexLink) {
        CVLKsw dlg(this);
        run(dlg);
    } else if (type == kUnitVexNet) {
        CVNTsw dlg(this);
        run(dlg);
    } else if (type == kUnitEthernet) {
        CETNsw dlg(this);
        run(dlg);
    } else if (type == kUnitTesselLink) {
        CTlkSWSetup dlg(this);
        // The device code decides whether the dialog addresses unit 0 or m_nUnit. Disabling
        // routing greys its check box, and the write then leaves out the routing word unless the
        // device is a KQ7H.
        dlg.m_nDevice = m_nDevice;
        dlg.m_bRoutingDisabled = true;
        run(dlg);
    } else {
        MessageBox(tr("Network unit is unknown"), tr("Error"), MB_OK | MB_ICONWARNING);
    }
}
