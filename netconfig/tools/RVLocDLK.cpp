/*
 * Lets the user pick a CPU bus unit from a list filled by the PLC's reply. OnInitDialog sends the
 * request with OK switched off; OnReply stores each unit's type in m_types and fills the box, one
 * line per unit, so that box index and unit number are the same. OnSelectionChanged then derives
 * the public results from the chosen index and decides whether OK is on. Those members follow
 * every selection, so the opener must look at how the dialog ended before using them.
 */
#include "tools/RVLocDLK.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/resource/Translation.h"
#include "plc/CallbackHelper.h"
#include "plc/CommandCodes.h"
#include "plc/DeviceTypes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyBlock.h"
#include "plc/ReplyTo.h"
#include "tools/ToolIds.h"
#include "units/UnitList.h"

namespace {

constexpr uint16_t kUnitValue = 16;
constexpr int kUnits = CUnitList::kUnits;

}  // namespace

CRVLocDLK::CRVLocDLK(const QString& caption, uint16_t hPLC, QWidget* pParent)
    : CDialog(IDD_UNIT_CHOOSER, pParent),
      m_pHelper(new CCallbackHelper(this, &CRVLocDLK::PLCCommandHelper)),
      m_hPLC(hPLC) {
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    m_pUnits = new QComboBox(this);
    SetDlgCtrlID(m_pUnits, IDC_CHOOSER_UNITS);
    layout->addWidget(m_pUnits);
    auto* buttons = new QDialogButtonBox(this);
    m_pOK = buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    SetDlgCtrlID(m_pOK, IDC_CHOOSER_OK);
    SetDlgCtrlID(cancel, IDCANCEL);
    layout->addWidget(buttons);
    connect(m_pOK, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(m_pUnits, &QComboBox::currentIndexChanged, this,
            [this](int index) { OnSelectionChanged(index); });
}

// The helper holds this dialog's pointer, so a command still out is cancelled before the dialog
// goes.
CRVLocDLK::~CRVLocDLK() {
    if (m_pHelper) m_pHelper->Cancel();
}

bool CRVLocDLK::OnInitDialog() {
    CDialog::OnInitDialog();
    // Stays off until a selection of an allowed type turns it on, so the dialog cannot be accepted
    // before the list has come.
    m_pOK->setEnabled(false);
    CParameterBlock block;
    auto* data = static_cast<uint16_t*>(block.Create(kStructParameter, sizeof(uint16_t)));
    if (data) *data = kUnitValue;
    if (!data || (m_pHelper->SendCommand(m_hPLC, kCmdUnitList, block.Block()) & kErrorBit)) ReadFailed();
    return true;
}

// The added line becomes the current one, and the signal is not blocked here, so
// OnSelectionChanged(0) runs. Before a list has been read m_types[0] is 0, which is not among the
// default allowed types, and OK stays off.
void CRVLocDLK::ReadFailed() {
    m_pUnits->clear();
    m_pUnits->addItem(tr("Failed to read unit"));
}

int32_t CRVLocDLK::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam) {
    return ReplyTo<&CRVLocDLK::OnReply>(hPLC, wCommand, pResults, wResult, lParam);
}

int32_t CRVLocDLK::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult) {
    if (wCommand != kCmdUnitList) return 1;
    const auto reply = CReplyBlock::Read(pResults);
    const auto first = reply ? reply->Sub(0) : std::nullopt;
    if (wResult & kErrorBit) {
        ReadFailed();
        return 1;
    }
    const auto list = first ? CUnitList::Read(*first) : std::nullopt;
    if (!list) return 1;
    // A unit missing from the list is kept as -1, which OnSelectionChanged turns into type 0.
    for (int unit = 0; unit < kUnits; ++unit) m_types[unit] = list->Has(unit) ? list->TypeOf(unit) : -1;
    // Clearing and refilling the box would fire currentIndexChanged part way through. With the
    // signals blocked, setCurrentIndex is silent too, hence the direct call of OnSelectionChanged
    // below.
    const QSignalBlocker blocker(m_pUnits);
    m_pUnits->clear();
    for (int unit = 0; unit < kUnits; ++unit) m_pUnits->addItem(UnitLine(*list, unit, false));
    m_pUnits->setCurrentIndex(0);
    OnSelectionChanged(0);
    return 1;
}

void CRVLocDLK::OnSelectionChanged(int index) {
    // An emptied box reports index -1, which would read outside m_types.
    if (index < 0 || index >= kUnits) return;
    m_nUnit = index;
    m_nType = std::max(m_types[index], 0);
    // A type that belongs to a network gives that network's identifier; the four types listed
    // below give their translated name, and the rest "Unknown".
    if (const char* network = NetworkOfUnitType(m_nType)) {
        m_strType = network;
    } else {
        switch (m_nType) {
            case 6:
            case 12:
            case 13:
            case 18:
                m_strType = AfxTranslate(UnitTypeName(m_nType, false));
                break;
            default:
                m_strType = tr("Unknown");
        }
    }
    m_pOK->setEnabled(std::find(std::begin(m_nAllowed), std::end(m_nAllowed), m_nType) !=
                      std::end(m_nAllowed));
}

// m_bNetwork goes by the fixed types 1, 2 and 8, not by m_nAllowed: an opener that allows type 6
// gets IDOK with m_bNetwork false.
void CRVLocDLK::OnOK() {
    m_bNetwork = m_nType == 1 || m_nType == 2 || m_nType == 8;
    EndDialog(IDOK);
}

void CRVLocDLK::OnCancel() {
    m_bNetwork = false;
    CDialog::OnCancel();
}
