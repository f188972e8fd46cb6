/*
 * Shows two levels, each with a combo of unit types and a Setup button, and opens the dialog that
 * fits the chosen type and the purpose. OnInitDialog requests the unit list, and OnReply passes
 * each level's presence to FillLevel. A user's choice runs OnSelectionChanged, which decides
 * whether Setup is enabled, and Setup runs OnSetup. The item data carry the type code between
 * these steps. The PLC handle, node and model have to be set before the dialog opens, because the
 * request, the offered types and the enabling depend on them.
 */
#include "units/UnitOpLevel.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "network/DLKExe.h"
#include "plc/CommandCodes.h"
#include "plc/DeviceTypes.h"
#include "plc/ReplyBlock.h"
#include "plc/ReplyTo.h"
#include "tables/VNTTable.h"
#include "units/TlkSWSetup.h"
#include "units/UnitIds.h"
#include "units/UnitList.h"

namespace {

// Equals what toInt() gives for an item without data, so a test for the placeholder also needs
// isValid().
constexpr int kPleaseSelect = 0;  // the item data of "Please Select"

}  // namespace

QString CUnitOpLevel::PurposeText(UnitPurpose purpose) {
    switch (purpose) {
        case UnitPurpose::UnitSetup:
            return tr("PLC Communications Unit Setup");
        case UnitPurpose::DataLinkSetup:
            return tr("Data Link Setup (Local)");
        case UnitPurpose::DataLinkStatus:
            return tr("Data Link Status (Local)");
    }
    return QString();
}

CUnitOpLevel::CUnitOpLevel(UnitPurpose purpose, QWidget* pParent)
    : CUnitCommandDlg(IDD_UNIT_OP_LEVEL, &CUnitOpLevel::PLCCommandHelper, pParent), m_purpose(purpose) {
    auto* grid = new QGridLayout(this);
    const int combos[] = {IDC_LEVEL0_UNITS, IDC_LEVEL1_UNITS};
    const int labels[] = {IDC_LEVEL0_LABEL, IDC_LEVEL1_LABEL};
    const int setups[] = {IDC_LEVEL0_SETUP, IDC_LEVEL1_SETUP};
    for (int level = 0; level < 2; ++level) {
        auto* label = new QLabel(tr("Unit #%1").arg(level), this);
        SetDlgCtrlID(label, labels[level]);
        m_pLevels[level] = MakeUnitList(combos[level]);
        m_pSetup[level] = new QPushButton(tr("Setup"), this);
        m_pSetup[level]->setEnabled(false);
        SetDlgCtrlID(m_pSetup[level], setups[level]);
        grid->addWidget(label, level, 0);
        grid->addWidget(m_pLevels[level], level, 1);
        grid->addWidget(m_pSetup[level], level, 2);
        // activated comes from user choices alone, so FillLevel can select an item without running
        // OnSelectionChanged.
        connect(m_pLevels[level], &QComboBox::activated, this, [this, level] { OnSelectionChanged(level); });
        connect(m_pSetup[level], &QPushButton::clicked, this, [this, level] { OnSetup(level); });
    }
    grid->addWidget(MakeButtons({}), 2, 0, 1, 3);
}

bool CUnitOpLevel::OnInitDialog() {
    setWindowTitle(PurposeText(m_purpose));
    CDialog::OnInitDialog();
    if (RLY_CODE(Send(kCmdUnitList, nullptr)) != 0) ReadFailed();
    return true;
}

void CUnitOpLevel::ReadFailed() {
    for (QComboBox* combo : m_pLevels) {
        combo->clear();
        combo->addItem(tr("Failed to read unit"));
    }
}

int32_t CUnitOpLevel::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                       intptr_t lParam) {
    return ReplyTo<&CUnitOpLevel::OnReply, CUnitCommandDlg>(hPLC, wCommand, pResults, wResult, lParam);
}

int32_t CUnitOpLevel::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult) {
    if (wCommand != kCmdUnitList) return 1;
    if (Failed(wResult)) {
        ReadFailed();
        return 1;
    }
    const auto reply = CReplyBlock::Read(pResults);
    const auto first = reply ? reply->Sub(0) : std::nullopt;
    const auto list = first ? CUnitList::Read(*first) : std::nullopt;
    if (!list) return 1;
    // A record's first byte is taken as the operating level here, so entries 0 and 1 answer for
    // the two rows. The reported type is not used: the user picks it.
    for (int level = 0; level < 2; ++level) FillLevel(level, list->Has(level));
    return 1;
}

void CUnitOpLevel::FillLevel(int level, bool present) {
    QComboBox* combo = m_pLevels[level];
    combo->clear();
    combo->setEnabled(present);
    GetDlgItem(level == 0 ? IDC_LEVEL0_LABEL : IDC_LEVEL1_LABEL)->setEnabled(present);
    // Refilling drops the earlier choice, so Setup waits for a new one.
    m_pSetup[level]->setEnabled(false);
    if (!present) {
        combo->addItem(tr("No Unit"));
        return;
    }
    const int device = DeviceTypeCode(m_strModel);
    // Level 0 of a KQ7H offers Tessel Link alone. Other cases offer both VEXTOR types, with Tessel
    // Link ahead of them when IsK20HAlpha holds.
    if (level == 0 && IsKQ7H(device)) {
        combo->addItem(tr("Tessel Link"), kUnitTesselLink);
    } else {
        if (IsK20HAlpha(device)) combo->addItem(tr("Tessel Link"), kUnitTesselLink);
        combo->addItem(tr("VEXTOR LINK"), kUnitVexLink);
        combo->addItem(tr("VEXTOR NET"), kUnitVexNet);
    }
    combo->addItem(tr("Please Select"), kPleaseSelect);
    // The placeholder has to be last, where OnSelectionChanged looks for it: behind the two VEXTOR
    // types alone it is item 2.
    combo->setCurrentIndex(combo->count() - 1);
}

void CUnitOpLevel::OnSelectionChanged(int level) {
    QComboBox* combo = m_pLevels[level];
    const int last = combo->count() - 1;
    // The first real choice removes the placeholder until the next FillLevel. Being the last item,
    // it goes without shifting the current index.
    if (combo->currentIndex() != last && combo->itemData(last).toInt() == kPleaseSelect &&
        combo->itemData(last).isValid())
        combo->removeItem(last);
    const int type = combo->currentData().toInt();
    const bool vexNetPurpose =
        m_purpose == UnitPurpose::DataLinkSetup || m_purpose == UnitPurpose::DataLinkStatus;
    // VEXTOR LINK does not enable Setup. VEXTOR NET needs a data-link purpose and node 0, so node
    // 3 leaves the button disabled.
    m_pSetup[level]->setEnabled((type == kUnitTesselLink && m_purpose == UnitPurpose::UnitSetup) ||
                                (type == kUnitVexNet && vexNetPurpose && m_nNode == 0));
}

void CUnitOpLevel::OnSetup(int level) {
    const int type = m_pLevels[level]->currentData().toInt();
    if (type == kUnitTesselLink && m_purpose == UnitPurpose::UnitSetup) {
        CTlkSWSetup dlg(this);
        dlg.m_hPLC = m_hPLC;
        dlg.m_nDevice = DeviceTypeCode(m_strModel);
        dlg.m_nUnit = level;
        dlg.DoModal();
    } else if (type == kUnitVexNet && m_purpose != UnitPurpose::UnitSetup) {
        // The modal dialog returns first, then this one closes; the Tessel Link branch above
        // leaves it open.
        OpenVexNet(level);
        EndDialog(IDOK);
    }
}

void CUnitOpLevel::OpenVexNet(int level) {
    if (m_purpose == UnitPurpose::DataLinkSetup) {
        CVNTTable table(this);
        table.m_hPLC = m_hPLC;
        table.m_nNode = static_cast<uint8_t>(m_nNode);
        table.m_strModel = m_strModel;
        table.m_nLevel = static_cast<uint8_t>(level);
        table.DoModal();
        return;
    }
    CDLKExe status(this);
    status.m_hPLC = m_hPLC;
    status.m_nNode = m_nNode;
    status.m_strNetwork = NetworkOfUnitType(kUnitVexNet);
    status.m_strModel = m_strModel;
    status.m_nLevel = static_cast<uint8_t>(level);
    // The level doubles as the unit number for the status dialog.
    status.m_nUnit = static_cast<uint16_t>(level);
    status.DoModal();
}
