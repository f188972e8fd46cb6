/*
 * Shows a unit's system area as radio buttons and a size list, and exchanges it with the unit by
 * command. OnRead and OnWrite send a request that starts with the unit address and note in
 * m_bReading which of the two is pending. The answer comes back through the static
 * PLCCommandHelper to OnReply, which either reports the write or decodes the area into the members
 * and shows them. Encoding in OnWrite and decoding in OnReply use the same word offsets and must
 * change together.
 */
#include "units/VNTSystem.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/MessageBox.h"
#include "plc/CommandCodes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyBlock.h"
#include "plc/ReplyTo.h"
#include "units/UnitIds.h"

namespace {

constexpr uint16_t kCmdReadSystemArea = 84;
constexpr uint16_t kCmdWriteSystemArea = 85;
constexpr uint16_t kStructUnitAddress = 206;
constexpr uint16_t kStructSystemArea = 200;
constexpr uint16_t kUnitAddressSize = 9;
constexpr uint16_t kSystemAreaSize = 13;
// An index into SizeItems, so the list starts at "CIO 04CH, DM 08CH".
constexpr int kDefaultSize = 1;

// The unit address sub-block: its word at `flagAt` is 1 (1 to read, 7 to write).
bool UnitAddress(CParameterBlock& block, uint8_t unit, std::size_t flagAt) {
    auto* data = static_cast<uint8_t*>(block.Create(kStructUnitAddress, kUnitAddressSize));
    if (!data) return false;
    data[0] = unit;
    PutWord(data, flagAt, 1);
    return true;
}

// A missing word and one above the limit both give -1, which the radio rows show as no choice.
int InRange(std::optional<uint16_t> value, int highest) {
    return value && *value <= highest ? *value : -1;
}

}  // namespace

// The position of a text is the code sent to the unit, so inserting or reordering items changes
// what is written and how replies are read.
QStringList CVNTSystem::SizeItems() {
    return {"CIO 02CH, DM 04CH", "CIO 04CH, DM 08CH", "CIO 08CH, DM 16CH", "CIO 16CH, DM 32CH",
            "CIO 32CH, DM 64CH"};
}

CVNTSystem::CVNTSystem(QWidget* pParent)
    : CUnitCommandDlg(IDD_VNT_SYSTEM, &CVNTSystem::PLCCommandHelper, pParent),
      m_strSize(SizeItems()[kDefaultSize]) {
    setWindowTitle(tr("System Area Setup (RV VEXTOR NET)"));
    auto* grid = new QGridLayout(this);
    AddSetting(grid, tr("Data Link Area"), IDC_SYS_MODE,
               {tr("Manual"), tr("Auto: CIO only"), tr("Auto: DM only"), tr("Auto: CIO and DM")});
    m_pSize = new QComboBox(this);
    m_pSize->addItems(SizeItems());
    SetDlgCtrlID(m_pSize, IDC_SYS_SIZE);
    grid->addWidget(new QLabel(tr("Area Size"), this), grid->rowCount(), 0);
    // Adding the label has already made the new row, so the list goes into the last existing one.
    grid->addWidget(m_pSize, grid->rowCount() - 1, 1, 1, 2);
    AddSetting(grid, tr("Node"), IDC_SYS_MASTER, {tr("Master"), tr("Slave")});
    AddSetting(grid, tr("Setting P"), IDC_SYS_P, {"0", "1", "2", "3"});
    AddSetting(grid, tr("Setting Q"), IDC_SYS_Q, {tr("Off"), tr("On")});
    AddSetting(grid, tr("Setting R"), IDC_SYS_R, {tr("Off"), tr("On")});
    grid->addWidget(MakeStatus(), grid->rowCount(), 0, 1, 5);
    grid->addWidget(MakeButtons({{tr("Read"), IDC_SYS_READ, [this] { OnRead(); }},
                                 {tr("Write"), IDC_SYS_WRITE, [this] { OnWrite(); }}}),
                    grid->rowCount(), 0, 1, 5);
    // The activated signal comes only from a choice by the user, so filling the list from a reply
    // does not clear the status.
    connect(m_pSize, &QComboBox::activated, this, [this] { SetStatus(QString()); });
}

void CVNTSystem::AddSetting(QGridLayout* grid, const QString& label, int firstId, const QStringList& texts) {
    connect(AddRadios(grid, label, firstId, texts), &QButtonGroup::idClicked, this, [this, firstId](int) {
        SetStatus(QString());
        if (firstId == IDC_SYS_MODE) OnModeChanged();
    });
}

void CVNTSystem::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_SYS_MODE, m_nMode);
    DDX_Radio(pDX, IDC_SYS_MASTER, m_nMaster);
    DDX_Radio(pDX, IDC_SYS_P, m_nP);
    DDX_Radio(pDX, IDC_SYS_Q, m_nQ);
    DDX_Radio(pDX, IDC_SYS_R, m_nR);
    // A text that is not in the list gives index -1, which leaves the list with nothing selected.
    if (pDX->m_bSaveAndValidate)
        m_strSize = m_pSize->currentText();
    else
        m_pSize->setCurrentIndex(m_pSize->findText(m_strSize));
}

bool CVNTSystem::OnInitDialog() {
    CDialog::OnInitDialog();
    OnModeChanged();
    // Only starts the upload; the unit's values appear once OnReply has handled the answer.
    OnRead();
    return true;
}

// A click does not update m_nMode, so the checked button is asked and the member serves only when
// there is no group. Manual (0) and no choice (-1) both disable the size list.
void CVNTSystem::OnModeChanged() {
    const auto* manual = qobject_cast<QRadioButton*>(GetDlgItem(IDC_SYS_MODE));
    const int mode = manual && manual->group() ? manual->group()->checkedId() : m_nMode;
    m_pSize->setEnabled(mode >= 1 && mode <= 3);
}

void CVNTSystem::OnRead() {
    SetStatus(QString());
    CParameterBlock block;
    // If the address block cannot be built or closed, nothing is sent and the result stays
    // RLY_ERROR.
    const RLYRESULT result =
        UnitAddress(block, m_nUnit, 1) && Terminate(block) ? Send(kCmdReadSystemArea, &block) : RLY_ERROR;
    SetStatus(RLY_CODE(result) != 0 ? tr("Cannot execute command") : tr("Uploading...."));
    m_bReading = true;
}

void CVNTSystem::OnWrite() {
    if (!UpdateData(true)) return;
    SetStatus(QString());
    if (AfxMessageBox(tr("Download data to the PLC?"), MB_YESNO | MB_ICONQUESTION, IDD_VNT_SYSTEM) != IDYES)
        return;
    CParameterBlock block;
    RLYRESULT result = RLY_ERROR;
    // The address block must be closed before the system area is appended as the second one;
    // OnReply expects the same order when reading.
    if (UnitAddress(block, m_nUnit, 7) && Terminate(block)) {
        auto* data = static_cast<uint8_t*>(block.Extend(kStructSystemArea, kSystemAreaSize, false));
        if (data) {
            // "CIO 08CH, DM 16CH" gives 2; a text not in the list gives -1 and is sent as 0.
            const int size = static_cast<int>(SizeItems().indexOf(m_strSize));
            PutWord(data, 1, m_nP >= 1 && m_nP <= 3 ? m_nP : 0);
            PutWord(data, 3, m_nMode >= 1 && m_nMode <= 3 ? m_nMode : 0);
            PutWord(data, 5, size < 0 ? 0 : size);
            // The unit's sense is the reverse of the member's: master is 0 here and 1 in the
            // block. With neither button chosen (-1), 0 is sent, which means slave.
            PutWord(data, 7, m_nMaster == 0 ? 1 : 0);
            PutWord(data, 9, m_nQ == 1 ? 1 : 0);
            PutWord(data, 11, m_nR == 1 ? 1 : 0);
            result = Send(kCmdWriteSystemArea, &block);
        }
    }
    SetStatus(RLY_CODE(result) != 0 ? tr("Cannot execute command") : tr("Downloading..."));
    m_bReading = false;
}

int32_t CVNTSystem::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                     intptr_t lParam) {
    return ReplyTo<&CVNTSystem::OnReply, CUnitCommandDlg>(hPLC, wCommand, pResults, wResult, lParam);
}

int32_t CVNTSystem::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult) {
    // Checked before pResults is looked at, as is the refused write below.
    if (Is(wResult, RLY_E_COMMS_FAILED)) {
        SetStatus(tr("Communications Failure"));
        return 1;
    }
    if (wCommand == kCmdWriteSystemArea && Is(wResult, RLY_E_NO_PERMISSION, RLY_C_DEVICE)) {
        SetStatus(tr("Download Failed: System Protected"));
        return 1;
    }
    const auto reply = CReplyBlock::Read(pResults);
    const auto first = reply ? reply->Sub(0) : std::nullopt;
    // An answer that does not begin with the unit address is dropped, and the status line stays as
    // it was.
    if (!first || first->type != kStructUnitAddress) return 1;
    // A write is answered without a system area to decode, so m_bReading has to be tested before
    // the second block is asked for.
    if (!m_bReading) {
        SetStatus(tr("Download complete"));
        return 1;
    }
    const auto area = reply->Sub(1);
    if (!area || area->type != kStructSystemArea) {
        SetStatus(tr("Failed to upload"));
        return 1;
    }
    m_nP = InRange(area->Word(1), 3);
    m_nMode = InRange(area->Word(3), 3);
    const int size = InRange(area->Word(5), static_cast<int>(SizeItems().size()) - 1);
    // An unknown or missing size code falls back to the default item: code 9 is above 4, becomes
    // -1 and selects index 1.
    m_strSize = SizeItems()[size < 0 ? kDefaultSize : size];
    // Turns the sense back: a nonzero word is master (0), and zero or a missing word is slave (1).
    m_nMaster = area->Word(7).value_or(0) != 0 ? 0 : 1;
    m_nQ = area->Word(9).value_or(0) != 0 ? 1 : 0;
    m_nR = area->Word(11).value_or(0) != 0 ? 1 : 0;
    UpdateData(false);
    // With an unrecognised mode the size list keeps the state it had.
    if (m_nMode >= 0) m_pSize->setEnabled(m_nMode >= 1);
    SetStatus(tr("Upload complete"));
    return 1;
}
