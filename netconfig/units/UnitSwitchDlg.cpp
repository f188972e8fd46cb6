/*
 * Edits one unit's software switches, moving them between the controls, a network file and the
 * PLC. m_switches sits in the middle: UpdateData exchanges it with the controls, and the file
 * image and the PLC blocks are converted to and from it. The kind of unit decides which controls
 * exist and which ranges apply. The file is loaded at the start; the Read, Write and Store buttons
 * first take the controls, so a refused value stops them. Replies come later to OnReply, which
 * tells an upload from a download by m_bReading.
 */
#include "units/UnitSwitchDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/MessageBox.h"
#include "plc/CommandCodes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyBlock.h"
#include "units/UnitIds.h"

namespace {

constexpr int kMaxUnit = 0xFFFF;

}  // namespace

CUnitSwitchDlg::CUnitSwitchDlg(SwitchUnit kind, Ids ids, RLYCOMMANDPROC pfnReply, QWidget* pParent)
    : CUnitCommandDlg(ids.dialog, pfnReply, pParent),
      m_switches(CUnitSwitches::New(kind)),
      m_kind(kind),
      m_ids(ids) {
    BuildControls();
}

void CUnitSwitchDlg::BuildControls() {
    m_pGrid = new QGridLayout(this);
    AddEdit(tr("Unit Number"), IDC_SW_UNIT);
    const QStringList offOn{tr("Off"), tr("On")};
    // The conditions on m_kind here have to agree with those in DoDataExchange, which looks the
    // controls up by id. Ethernet has no switch A, VEXTOR NET has no G or H, and VEXTOR LINK has
    // both radios and an edit for G and H.
    if (m_kind != SwitchUnit::Ethernet) AddRadios(tr("Switch A"), IDC_SW_A_RADIO, offOn);
    AddRadios(tr("Switch B"), IDC_SW_B_RADIO, offOn);
    AddEdit(tr("Value C"), IDC_SW_C);
    AddEdit(tr("Value D"), IDC_SW_D);
    if (m_kind == SwitchUnit::VexLink) AddRadios(tr("Value G"), IDC_SW_G_RADIO, offOn);
    if (m_kind != SwitchUnit::VexNet) AddEdit(tr("Value G"), IDC_SW_G);
    if (m_kind == SwitchUnit::VexLink)
        AddRadios(tr("Value H"), IDC_SW_H_RADIO, {tr("Off"), tr("Default"), tr("Value")});
    if (m_kind != SwitchUnit::VexNet) AddEdit(tr("Value H"), IDC_SW_H);
    m_pGrid->addWidget(MakeStatus(), m_pGrid->rowCount(), 0, 1, 4);

    m_pGrid->addWidget(MakeButtons({{tr("New"), IDC_SW_NEW, [this] { OnNew(); }},
                                    {tr("Read"), m_ids.read, [this] { OnRead(); }},
                                    {tr("Write"), m_ids.write, [this] { OnWrite(); }},
                                    {tr("Store"), IDC_SW_STORE, [this] { OnStore(); }}}),
                       m_pGrid->rowCount(), 0, 1, 4);
}

QLineEdit* CUnitSwitchDlg::AddEdit(const QString& label, int nID) {
    const int row = m_pGrid->rowCount();
    auto* edit = new QLineEdit(this);
    SetDlgCtrlID(edit, nID);
    edit->setAccessibleName(label);
    m_pGrid->addWidget(new QLabel(label, this), row, 0);
    m_pGrid->addWidget(edit, row, 1);
    connect(edit, &QLineEdit::editingFinished, this, [this] { OnEditLeft(); });
    return edit;
}

QButtonGroup* CUnitSwitchDlg::AddRadios(const QString& label, int nID, const QStringList& texts) {
    QButtonGroup* group = CUnitCommandDlg::AddRadios(m_pGrid, label, nID, texts);
    connect(group, &QButtonGroup::idClicked, this, [this, nID](int) { OnRadio(nID); });
    return group;
}

void CUnitSwitchDlg::DoDataExchange(CDataExchange* pDX) {
    CUnitSwitches& s = m_switches;
    DDX_Text(pDX, IDC_SW_UNIT, m_nUnit);
    DDV_MinMaxInt(pDX, m_nUnit, 0, kMaxUnit);
    if (m_kind != SwitchUnit::Ethernet) DDX_Radio(pDX, IDC_SW_A_RADIO, s.a);
    DDX_Radio(pDX, IDC_SW_B_RADIO, s.b);
    DDX_Text(pDX, IDC_SW_C, s.c);
    DDV_MinMaxInt(pDX, s.c, 0, m_kind == SwitchUnit::VexLink ? 62 : 126);
    DDX_Text(pDX, IDC_SW_D, s.d);
    DDV_MinMaxInt(pDX, s.d, 0, 127);
    if (m_kind == SwitchUnit::VexLink) {
        DDX_Radio(pDX, IDC_SW_G_RADIO, s.gMode);
        DDX_Text(pDX, IDC_SW_G, s.g);
        // The range is checked in mode 1 alone, so with G off a number outside 1 to 255 passes.
        if (s.gMode == 1) DDV_MinMaxInt(pDX, s.g, 1, 255);
        DDX_Radio(pDX, IDC_SW_H_RADIO, s.hMode);
        DDX_Text(pDX, IDC_SW_H, s.h);
        // Mode 2 is the Value choice: 255 is refused there and passes in modes 0 and 1.
        if (s.hMode == 2) DDV_MinMaxInt(pDX, s.h, 1, 254);
    } else if (m_kind == SwitchUnit::Ethernet) {
        DDX_Text(pDX, IDC_SW_G, s.g);
        DDV_MinMaxInt(pDX, s.g, 0, 1996);
        DDX_Text(pDX, IDC_SW_H, s.h);
        DDV_MinMaxInt(pDX, s.h, 0, 65535);
    }
}

bool CUnitSwitchDlg::OnInitDialog() {
    // Comes before the base initialisation so that the file's settings are in m_switches by then.
    LoadNetworkFile();
    CDialog::OnInitDialog();
    // An Ethernet unit is read on request, after a confirmation in OnRead.
    if (m_kind != SwitchUnit::Ethernet) Read();
    return true;
}

// A file of another size than the board's is kept whole, and the user is
// told so; a shorter one gives no settings.
void CUnitSwitchDlg::LoadNetworkFile() {
    const auto size = CNetworkFile::Load(m_strFile, m_image);
    if (!size) return;
    // With 372 bytes the settings are taken silently; with 400 they are taken and a warning
    // follows; with 100 the switches keep their defaults and a warning follows.
    if (*size >= CNetworkFile::kSize) CNetworkFile::TakeArea(m_kind, m_image, m_switches);
    if (*size == CNetworkFile::kSize) return;
    const QString file = QString::fromStdString(m_strFile);
    AfxMessageBox(*size < CNetworkFile::kSize
                      ? tr("The network file %1 holds only %2 of its 372 bytes. Store keeps them and fills "
                           "the rest with zeros.")
                            .arg(file)
                            .arg(*size)
                      : tr("The network file %1 holds %2 bytes instead of 372. Store keeps them all.")
                            .arg(file)
                            .arg(*size),
                  MB_OK | MB_ICONWARNING, m_ids.dialog);
}

void CUnitSwitchDlg::OnNew() {
    // The unit number and the file image stay as they are.
    m_switches = CUnitSwitches::New(m_kind);
    UpdateData(false);
}

void CUnitSwitchDlg::Read() {
    CParameterBlock block;
    const RLYRESULT result =
        UnitBlock(block, static_cast<uint16_t>(m_nUnit), true) ? Send(kCmdReadSwitches, &block) : RLY_ERROR;
    SetStatus(RLY_CODE(result) != 0 ? tr("Cannot execute command") : tr("Uploading...."));
    // Setting this after the send is early enough, because replies arrive through the message
    // loop.
    m_bReading = true;
}

void CUnitSwitchDlg::OnRead() {
    if (!TakeControls()) return;
    if (m_kind == SwitchUnit::Ethernet &&
        AfxMessageBox(tr("Upload data from the PLC?"), MB_YESNO | MB_ICONQUESTION, m_ids.dialog) != IDYES)
        return;
    Read();
}

void CUnitSwitchDlg::OnWrite() {
    if (!TakeControls()) return;
    if (AfxMessageBox(tr("Download data to the PLC?"), MB_YESNO | MB_ICONQUESTION, m_ids.dialog) != IDYES)
        return;
    // The unit edit is exchanged with m_nUnit, so the copy that goes into the block has to be set
    // here.
    m_switches.unit = m_nUnit;
    const std::vector<uint8_t> bytes = SwitchBlock(m_kind, m_switches);
    CParameterBlock block;
    auto* data = static_cast<uint8_t*>(block.Create(kStructUnitSwitches, kUnitSwitchesSize));
    RLYRESULT result = RLY_ERROR;
    if (data) {
        // SwitchBlock has to return at most kUnitSwitchesSize bytes, the room created for them.
        std::copy(bytes.begin(), bytes.end(), data);
        if (Terminate(block)) result = Send(kCmdWriteSwitches, &block);
    }
    SetStatus(RLY_CODE(result) != 0 ? tr("Cannot execute command") : tr("Downloading..."));
    m_bReading = false;
}

bool CUnitSwitchDlg::OnStore() {
    if (!TakeControls()) return false;
    // Puts the switches into the loaded image, so what else the file held is written back with
    // them.
    CNetworkFile::PutArea(m_kind, m_switches, m_image);
    std::error_code ec;
    if (CNetworkFile::Store(m_strFile, m_image, ec)) return true;
    MessageBox(
        tr("Cannot create file at  %1 . This location may be write protected or the storage area may be "
           "full to capacity.")
            .arg(QString::fromStdString(m_strFile)),
        QString(), MB_ICONERROR);
    return false;
}

// Radios take effect at once; on a VEXTOR LINK unit G off sets G to 255,
// H off and the default set H to 20.
void CUnitSwitchDlg::OnRadio(int nID) {
    SetStatus(QString());
    const auto* first = qobject_cast<QRadioButton*>(GetDlgItem(nID));
    // nID names the row's first button; its group gives the checked position, such as 2 for Value
    // in the H row.
    const int checked = first && first->group() ? first->group()->checkedId() : -1;
    if (nID == IDC_SW_G_RADIO && checked == 0)
        qobject_cast<QLineEdit*>(GetDlgItem(IDC_SW_G))->setText(QString::number(kVexLinkOff));
    // Off (0) and Default (1) reset the edit, while Value (2) leaves its text for the user to
    // change.
    if (nID == IDC_SW_H_RADIO && checked != 2)
        qobject_cast<QLineEdit*>(GetDlgItem(IDC_SW_H))->setText(QString::number(kVexLinkDefaultH));
}

void CUnitSwitchDlg::OnEditLeft() {
    // Moving to Close skips the check, so an invalid value does not hold the user in the dialog.
    if (m_bTaking || QApplication::focusWidget() == GetDlgItem(IDCANCEL)) return;
    SetStatus(QString());
    TakeControls();
}

// A refused value moves the focus to its edit, and the edit left then would
// tell the user a second time.
bool CUnitSwitchDlg::TakeControls() {
    if (m_bTaking) return false;
    m_bTaking = true;
    const bool taken = UpdateData(true);
    m_bTaking = false;
    return taken;
}

int32_t CUnitSwitchDlg::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult) {
    const auto reply = CReplyBlock::Read(pResults);
    const auto first = reply ? reply->Sub(0) : std::nullopt;
    // A VEXTOR LINK unit gets no message of its own for a locked PLC; its reply goes on to the
    // tests below.
    if (m_kind != SwitchUnit::VexLink && wCommand == kCmdWriteSwitches &&
        Is(wResult, RLY_E_LOCKED, RLY_C_DEVICE)) {
        SetStatus(tr("Download Failed: PLC locked"));
    } else if (Is(wResult, RLY_E_COMMS_FAILED)) {
        SetStatus(tr("Communications Failure"));
    } else if (first && first->type == kStructUnitSwitches) {
        if (m_bReading) {
            ReadSwitchBlock(m_kind, first->data, m_switches);
            UpdateData(false);
            SetStatus(tr("Upload complete"));
        } else {
            SetStatus(tr("Download complete"));
        }
    }
    // A reply that fits no branch leaves the status text unchanged.
    return 1;
}
