/*
 * Runs the online data-link dialog around one table, m_table. Button handlers set m_nOperation and
 * send a command; the answer arrives later in OnReply, which sorts it by command. Upload, verify
 * and the read-back after a download share one read command, so m_nOperation decides what a table
 * reply means. An uploaded, opened or cleared table reaches both the list and the working file,
 * from which the editor works; OnUpdate brings the edited file back. End cuts the replies off
 * before the dialog goes.
 */
#include "tables/VNTTable.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <algorithm>
#include <cstdio>
#include <string>

#include "framework/app/WinApp.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "platform/message/RegisteredMessage.h"
#include "platform/text/Text.h"
#include "plc/CallbackHelper.h"
#include "plc/DeviceTypes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyBlock.h"
#include "plc/ReplyTo.h"
#include "support/AppServices.h"
#include "support/NetStrings.h"
#include "support/NetworkMessage.h"
#include "support/RunProgram.h"
#include "tables/TableIds.h"
#include "tables/TableInfo.h"
#include "tables/VNTTableBlock.h"

namespace {

constexpr uint16_t kCmdStatus = 104;
constexpr uint16_t kCmdReadTable = 102;
constexpr uint16_t kCmdWriteTable = 103;
constexpr uint16_t kStructUnit = 1;
constexpr uint16_t kStructStatus = 316;
constexpr UINT IDS_COMMS_FAILURE = 69;
constexpr int kTitleLimit = 32;
constexpr const char* kWorkingFile = "deft_vn3.dat";

// Buttons that use or replace m_table, all off while it is out for editing. Edit and Update follow
// conditions of their own in UpdateButtons.
const int kTableButtons[] = {IDC_VNT_OPEN, IDC_VNT_INFO,  IDC_VNT_SAVE_AS, IDC_VNT_NEW,
                             IDC_VNT_READ, IDC_VNT_WRITE, IDC_VNT_VERIFY};

const char* const kKTypes[] = {"IR", "HR", "DM"};

// The second area's name: IR, HR or DM in K mode, DM or EM0 to EM7 in RV mode.
std::string SecondAreaName(uint8_t format, uint8_t type) {
    if (format == CVNTLink::kFormatK) return type <= CVNTLink::kDM ? kKTypes[type] : "??";
    if (type == CVNTLink::kRvDM) return "DM";
    if (type >= CVNTLink::kFirstEM && type < CVNTLink::kFirstEM + 8)
        return "EM" + std::to_string(type - CVNTLink::kFirstEM);
    return "??";
}

// The list's line of entry i. Formatted in one go: the list is shown
// again after every read, and Qt's own formatting costs more than the
// reply's handling.
QString ListLine(const CVNTLink& table, uint8_t i) {
    const bool k = table.GetFormat() == CVNTLink::kFormatK;
    char line[96];
    const int length =
        std::snprintf(line, sizeof line, " %03d: %s: %04d (%03d) - %s : %04d (%03d)", table.GetNode(i),
                      k ? "LR " : "CIO", table.GetFirstStart(i), table.GetFirstSize(i),
                      SecondAreaName(table.GetFormat(), table.GetSecondType(i)).c_str(),
                      table.GetSecondStart(i), table.GetSecondSize(i));
    // snprintf returns the length the whole line would have, or a negative number on failure, so
    // it is clamped to 0 to 95, the text the buffer can hold. Node 1 with LR 0 (8 words) and DM
    // 100 (10 words) reads "001: LR : 0000 (008) - DM : 0100 (010)" after the leading space.
    return QString::fromLatin1(line, std::clamp(length, 0, static_cast<int>(sizeof line) - 1));
}

// A table's text as the user sees it: the file's bytes as a stored text
// (UTF-8, or Windows-1252 from older installations).
QString StoredText(const std::string& bytes) {
    return QString::fromStdString(platform::text::decodeStored(bytes));
}

bool IsRVFormatPLC(const std::string& model) {
    const int code = DeviceTypeCode(model);
    return IsRVSeries(code) || IsMXSeries(code);
}

}  // namespace

// Builds the window only. The opener sets model, node and level after construction, so the table,
// the unit selector and the first command wait for OnInitDialog.
CVNTTable::CVNTTable(QWidget* pParent)
    : CDialog(IDD_VNT_TABLE, pParent),
      m_pHelper(new CCallbackHelper(this, &CVNTTable::PLCCommandHelper)),
      m_strFolder(IAppServices::MiddlewareFolder("QFNETDLK")) {
    if (IAppServices* app = AppServices()) app->SetActiveTableDlg(nullptr);
    setWindowTitle(tr("Data Link Setup (VEXTOR NET Online)"));
    auto* grid = new QGridLayout(this);
    // Makes a caption and value row. Later code finds the value by its ID and casts it to QLabel
    // unchecked, so these IDs must stay on labels.
    const auto field = [this, grid](int row, const QString& caption, int nID) {
        grid->addWidget(new QLabel(caption, this), row, 0);
        auto* value = new QLabel(this);
        SetDlgCtrlID(value, nID);
        grid->addWidget(value, row, 1);
    };
    field(0, tr("Table format:"), IDC_VNT_FORMAT);
    field(1, tr("Node:"), IDC_VNT_NODE);
    field(2, tr("PLC model:"), IDC_VNT_MODEL);
    field(3, tr("Data link:"), IDC_VNT_MASTER);
    field(4, tr("Items:"), IDC_VNT_COUNT);
    m_pList = new QListWidget(this);
    m_pList->setFont(QFont("Monospace"));
    m_pList->setMinimumWidth(420);
    SetDlgCtrlID(m_pList, IDC_VNT_LIST);
    grid->addWidget(m_pList, 5, 0, 1, 2);
    m_pStatus = new QLineEdit(this);
    m_pStatus->setReadOnly(true);
    SetDlgCtrlID(m_pStatus, IDC_VNT_STATUS);
    grid->addWidget(m_pStatus, 6, 0, 1, 2);
    auto* buttons = new QGridLayout;
    const std::pair<int, const char*> kButtons[] = {{IDC_VNT_READ, "&Read"},
                                                    {IDC_VNT_WRITE, "&Write"},
                                                    {IDC_VNT_VERIFY, "&Verify"},
                                                    {IDC_VNT_NEW, "&New"},
                                                    {IDC_VNT_OPEN, "&Open..."},
                                                    {IDC_VNT_INFO, "&Info"},
                                                    {IDC_VNT_SAVE_AS, "&Save as..."},
                                                    {IDC_VNT_EDIT, "&Edit..."},
                                                    {IDC_VNT_UPDATE, "&Update"},
                                                    {IDOK, "Close"},
                                                    {IDC_VNT_HELP, "Help"}};
    // Runs parallel to kButtons: the button at position n calls handler n. Help has no handler
    // here and must stay last, and a new button needs the same position in both arrays.
    void (CVNTTable::*const kHandlers[])() = {&CVNTTable::OnRead,   &CVNTTable::OnWrite, &CVNTTable::OnVerify,
                                              &CVNTTable::OnNew,    &CVNTTable::OnOpen,  &CVNTTable::OnInfo,
                                              &CVNTTable::OnSaveAs, &CVNTTable::OnEdit,  &CVNTTable::OnUpdate,
                                              &CVNTTable::OnOK};
    int index = 0;
    for (const auto& [nID, text] : kButtons) {
        auto* button = new QPushButton(tr(text), this);
        SetDlgCtrlID(button, nID);
        buttons->addWidget(button, index / 3, index % 3);
        if (nID == IDC_VNT_HELP)
            connect(button, &QPushButton::clicked, this, [] { AfxGetApp()->WinHelp(IDD_VNT_TABLE); });
        else
            connect(button, &QPushButton::clicked, this, [this, h = kHandlers[index]] { (this->*h)(); });
        ++index;
    }
    grid->addLayout(buttons, 0, 2, 7, 1);
    MapMessage(WM_VNT_EDITOR, &CVNTTable::OnEditorMessage);
}

CVNTTable::~CVNTTable() {
    End();
    // Clears the active-dialog pointer only if it still names this dialog, so one that registered
    // later keeps its place.
    if (IAppServices* app = AppServices(); app && app->GetActiveTableDlg() == this)
        app->SetActiveTableDlg(nullptr);
    if (const UINT network = NetworkMessage())
        platform::message::broadcastMessage(network, kTableDialogClosed, 0);
}

// Whichever way the dialog ends, no reply reaches it any more.
void CVNTTable::End() {
    if (m_pHelper) m_pHelper->Cancel();
    // With no helper, a second End, as from the destructor after OnOK, does nothing, and Send
    // refuses.
    m_pHelper = nullptr;
}

void CVNTTable::OnOK() {
    End();
    EndDialog(IDOK);
}

void CVNTTable::OnCancel() {
    End();
    EndDialog(IDCANCEL);
}

// The format must be known before the list and the working file are written. A different table
// left in the working file earlier is replaced by the new one here. The status request comes last,
// because Send needs the unit selector.
bool CVNTTable::OnInitDialog() {
    CDialog::OnInitDialog();
    if (IAppServices* app = AppServices()) app->SetActiveTableDlg(this);
    m_table.Reset();
    m_table.SetFormat(IsRVFormatPLC(m_strModel) ? CVNTLink::kFormatRV : CVNTLink::kFormatK);
    ShowList();
    WriteWorkingFile();
    // Level 0 or 1 is the selector itself; anything above, such as the default 0xFF, gives way to
    // the unit number. Level 1 with unit 5 gives 1, level 0xFF with unit 5 gives 5.
    m_nUnitSelector = m_nLevel <= 1 ? m_nLevel : m_nUnit;
    static_cast<QLabel*>(GetDlgItem(IDC_VNT_NODE))->setText(QString::number(m_nNode));
    static_cast<QLabel*>(GetDlgItem(IDC_VNT_MODEL))->setText(QString::fromStdString(m_strModel));
    m_bEditorRunning = false;
    UpdateButtons();
    Send(kCmdStatus, false);
    return true;
}

int32_t CVNTTable::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam) {
    return ReplyTo<&CVNTTable::OnReply>(hPLC, wCommand, pResults, wResult, lParam);
}

std::filesystem::path CVNTTable::WorkingFile() const {
    return std::filesystem::path(m_strFolder.toStdString()) / kWorkingFile;
}

QString CVNTTable::GetStatus() const {
    return m_pStatus->text();
}

// Laying a line edit's text out costs more than a reply's handling: a
// status that stays (the read-back's "Downloading...") is not set again.
void CVNTTable::SetStatus(const QString& text) {
    if (m_pStatus->text() != text) m_pStatus->setText(text);
}

// Puts the unit selector first and, for a write, the encoded table behind it. False means that the
// dialog has ended, the block could not be built or SendCommand reported an error. True says only
// that the command was taken; the outcome comes in OnReply.
bool CVNTTable::Send(uint16_t wCommand, bool withTable) {
    if (!m_pHelper) return false;
    CParameterBlock block;
    auto* unit = static_cast<uint16_t*>(block.Create(kStructUnit, sizeof(uint16_t)));
    if (!unit) return false;
    *unit = m_nUnitSelector;
    if (withTable) {
        auto* data = static_cast<uint8_t*>(block.Extend(vntblock::kStructTable, vntblock::kSize, false));
        if (!data) return false;
        const auto bytes = vntblock::Encode(m_table);
        std::copy(bytes.begin(), bytes.end(), data);
    }
    return RLY_CODE(m_pHelper->SendCommand(m_hPLC, wCommand, block.Block())) == 0;
}

void CVNTTable::SendOrRefuse(uint16_t wCommand, bool withTable, const QString& sending) {
    SetStatus(Send(wCommand, withTable) ? sending : tr("Cannot execute command"));
}

// The status is replaced at once, sent or refused: no cleared status in
// between, which nobody would see.
void CVNTTable::OnRead() {
    // Set before sending, because the reply is understood by this value; OnVerify sends the very
    // same command.
    m_nOperation = kReading;
    SendOrRefuse(kCmdReadTable, false, tr("Uploading...."));
}

void CVNTTable::OnVerify() {
    m_nOperation = kVerifying;
    SendOrRefuse(kCmdReadTable, false, tr("Verifying..."));
}

void CVNTTable::OnWrite() {
    if (m_bDataLinkActive) {
        SetStatus(tr("Failure. (DataLink is active). "));
        return;
    }
    if (AfxMessageBox(tr("Download the current table to the PLC at node %1?").arg(m_nNode),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Set only once the user agrees, so a refused or declined write leaves the meaning of a
    // pending reply as it was.
    m_nOperation = kWriting;
    SendOrRefuse(kCmdWriteTable, true, tr("Downloading..."));
}

// A communication failure ends the handling for every command alike. A write that succeeds goes on
// with a read while m_nOperation stays kWriting, so OnTableReply compares the table that comes
// back, and the download counts as complete only when both match.
int32_t CVNTTable::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult) {
    if (RLY_CODE(wResult) == RLY_E_COMMS_FAILED) {
        SetStatus(NetString(IDS_COMMS_FAILURE));
        return 0;
    }
    const bool failed = RLY_FAILED(wResult);
    if (wCommand == kCmdWriteTable && m_nOperation == kWriting) {
        if (failed)
            SetStatus(tr("Failed to download"));
        else
            SendOrRefuse(kCmdReadTable, false, tr("Downloading..."));
        return 0;
    }
    if (wCommand == kCmdReadTable && failed) {
        if (m_nOperation == kReading) SetStatus(tr("Failed to upload"));
        if (m_nOperation == kVerifying) SetStatus(tr("Failed to verify."));
    }
    const auto block = CReplyBlock::Read(pResults);
    if (!block) return 0;
    if (wCommand == kCmdReadTable) OnTableReply(*block);
    if (wCommand == kCmdStatus) OnStatusReply(*block);
    return 0;
}

void CVNTTable::OnTableReply(const CReplyBlock& block) {
    const auto sub = block.Sub(0);
    if (!sub || sub->type != vntblock::kStructTable) return;
    const auto plc = vntblock::Decode(*sub, m_table.GetFormat());
    if (!plc) return;
    // A count of 0 or 1 is reported as no table, whatever the operation, and m_table stays as it
    // is; 2 is the smallest count that goes on.
    if (plc->count <= 1) {
        SetStatus(tr("No table in PLC"));
        return;
    }
    if (m_nOperation == kWriting || m_nOperation == kVerifying) {
        const bool same = vntblock::CountDifferences(m_table, *plc) == 0;
        if (m_nOperation == kWriting)
            SetStatus(same ? tr("Download complete") : tr("Failed to download"));
        else
            SetStatus(same ? tr("Verification complete: Passed") : tr("Verification complete: Failed"));
        return;
    }
    if (m_nOperation != kReading) return;
    const CVNTLink before = m_table;
    vntblock::TakeInto(m_table, *plc);
    SetStatus(tr("Upload complete"));
    // The list shows the table as it was: a table read again unchanged
    // leaves it as it is. The editor may have changed the working file
    // since: it is compared with what was read, and rewritten when it
    // differs.
    if (m_table != before) ShowList();
    WriteWorkingFile();
}

void CVNTTable::OnStatusReply(const CReplyBlock& block) {
    std::optional<CReplyBlock::SubBlock> status;
    // The status is found by type, not position; it is left empty when no sub-block matches.
    for (std::size_t i = 0; (status = block.Sub(i)); ++i)
        if (status->type == kStructStatus) break;
    if (!status) return;
    // A word that the reply lacks counts as 0: without word 0 the link is taken as inactive, and
    // without word 2 the node is taken as a slave, which closes the dialog unless the exemption
    // below applies.
    m_bDataLinkActive = status->Word(0).value_or(0) != 0;
    const bool master = status->Word(2).value_or(0) != 0;
    // Node 0 with a K network PLC is exempt from the master test: it shows a dash and the dialog
    // stays open.
    const bool kLocal = m_nNode == 0 && IsKNetworkPLC(DeviceTypeCode(m_strModel));
    static_cast<QLabel*>(GetDlgItem(IDC_VNT_MASTER))
        ->setText(kLocal   ? QString("-")
                  : master ? tr("Master")
                           : tr("Slave"));
    if (!master && !kLocal) {
        AfxMessageBox(tr("Specified node must be \"datalink master\" for this operation."),
                      MB_OK | MB_ICONERROR, IDD_VNT_TABLE);
        OnCancel();
    }
}

// The lines are changed in place: a line that stays is not laid out and
// drawn again.
void CVNTTable::ShowList() {
    const bool k = m_table.GetFormat() == CVNTLink::kFormatK;
    static_cast<QLabel*>(GetDlgItem(IDC_VNT_FORMAT))->setText(k ? tr("K-only") : tr("RV-only"));
    static_cast<QLabel*>(GetDlgItem(IDC_VNT_COUNT))->setText(QString::number(m_table.GetCount()));
    // The count byte can exceed the table's 32 entries, so a count of 40 gives 32 rows. Surplus
    // rows go first, so the loop after that only changes or appends.
    const int count = std::min<int>(m_table.GetCount(), CVNTLink::kMaxEntries);
    while (m_pList->count() > count) delete m_pList->takeItem(m_pList->count() - 1);
    for (uint8_t i = 0; i < count; ++i) {
        const QString line = ListLine(m_table, i);
        if (i >= m_pList->count())
            m_pList->addItem(line);
        else if (m_pList->item(i)->text() != line)
            m_pList->item(i)->setText(line);
    }
}

// Before editing, the table buttons and Edit are on. While the editor runs they and Update are
// off. After it ends, Update alone of these is on, until OnUpdate clears m_bEditing. If the editor
// runs without an edit begun here, only Edit is taken away.
void CVNTTable::UpdateButtons() {
    for (int nID : kTableButtons) GetDlgItem(nID)->setEnabled(!m_bEditing);
    GetDlgItem(IDC_VNT_EDIT)->setEnabled(!m_bEditing && !m_bEditorRunning);
    GetDlgItem(IDC_VNT_UPDATE)->setEnabled(m_bEditing && !m_bEditorRunning);
}

bool CVNTTable::WriteFile(const std::filesystem::path& path, bool workingCopy) {
    std::error_code ec;
    if (m_table.WriteTableFile(path, ec, workingCopy)) return true;
    AfxMessageBox(NetString(IDS_SAVE_FAILED).arg(QString::fromStdString(path.string())), MB_OK);
    return false;
}

// A working file that already holds the table is left as it is.
void CVNTTable::WriteWorkingFile() {
    // A separate object keeps the read from changing m_table. A file that is missing or does not
    // parse counts as different and is written anew.
    CVNTLink onDisk;
    if (onDisk.ReadTableFile(WorkingFile(), "VN3") == CVNTLink::ReadResult::Read && onDisk == m_table) return;
    WriteFile(WorkingFile(), true);
}

// False when the file did not open, or did not hold a table (which the
// user is told); `table` is then unchanged.
bool CVNTTable::ReadTable(CVNTLink& table, const std::filesystem::path& path, const std::string& extension) {
    switch (table.ReadTableFile(path, extension)) {
        case CVNTLink::ReadResult::NotOpened:
            return false;
        case CVNTLink::ReadResult::WrongFormat:
            AfxMessageBox(tr("Cannot read the Data Link table. \nThis file is not a \".VNT\", \".VN2\" or "
                             "\".VN3\" format."),
                          MB_OK | MB_ICONERROR, IDD_VNT_TABLE);
            return false;
        case CVNTLink::ReadResult::Read:
            break;
    }
    return true;
}

void CVNTTable::CheckLogic() {
    if (m_table.LogicalCheck())
        AfxMessageBox(tr("This table contains logical error(s)."), MB_OK | MB_ICONINFORMATION, IDD_VNT_TABLE);
}

QString CVNTTable::TableFolder() const {
    return QDir(m_strFolder).filePath("*.vn3");
}

void CVNTTable::OnOpen() {
    CFileDialog dlg(true, "vn3", TableFolder(), OFN_FILEMUSTEXIST | OFN_HIDEREADONLY,
                    tr("VEXNET table (*.vn3)|*.vn3;*.VN3;*.Vn3|old-table RV (*.vnt)|*.vnt;*.Vnt;*.VNT|"
                       "old-table K (*.vn2)|*.vn2;*.VN2;*.Vn2||"),
                    this);
    if (dlg.DoModal() != IDOK) return;
    // Read into a copy: a table of the wrong format leaves the dialog's as it was.
    CVNTLink opened = m_table;
    if (!ReadTable(opened, dlg.GetPathName().toStdString(), dlg.GetFileExt().toStdString())) return;
    // File and PLC must agree on the format in both directions before the opened table replaces
    // m_table.
    const bool rvPlc = IsRVFormatPLC(m_strModel);
    if (!rvPlc && opened.GetFormat() == CVNTLink::kFormatRV) {
        MessageBox(tr("Table is not valid ( This is for RV-VEXTOR NET)"), NetString(IDS_ERROR_TITLE),
                   MB_ICONERROR);
        return;
    }
    if (rvPlc && opened.GetFormat() == CVNTLink::kFormatK) {
        MessageBox(tr("Table is not valid  (This is for K-VEXTOR NET)."), NetString(IDS_ERROR_TITLE),
                   MB_ICONERROR);
        return;
    }
    m_table = opened;
    ShowList();
    WriteWorkingFile();
    CheckLogic();
}

void CVNTTable::OnSaveAs() {
    CFileDialog dlg(false, "vn3", TableFolder(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                    tr("VEXNET table (*.vn3)|*.vn3;*.VN3;*.Vn3||"), this);
    if (dlg.DoModal() != IDOK) return;
    // The file is written in the VN3 layout whatever its name, while reading goes by the
    // extension, so another ending would name the wrong layout. Case does not matter.
    if (dlg.GetFileExt().toUpper() != "VN3") {
        AfxMessageBox(tr("Wrong extension. \n Can't save to specified file."), MB_OK | MB_ICONERROR,
                      IDD_VNT_TABLE);
        return;
    }
    WriteFile(dlg.GetPathName().toStdString());
    ShowList();
}

void CVNTTable::OnInfo() {
    CTableInfo dlg(this);
    dlg.m_strHeader = tr("VEXTOR NET Data Link Table");
    dlg.m_strAuthor = StoredText(m_table.GetAuthor());
    const QString title = StoredText(m_table.GetTitle());
    dlg.m_strTitle = title;
    dlg.m_strComment = StoredText(m_table.GetComment());
    // The smaller of 32 and the bytes that author and comment leave free: with 10 free the limit
    // is 10.
    dlg.m_nTitleLimit = static_cast<int>(std::min<std::size_t>(kTitleLimit, m_table.TitleRoom()));
    // The result needs no check: CTableInfo takes the field over only in OnOK, so after a cancel
    // the title still equals the one passed in.
    dlg.DoModal();
    // Only the title can change. A title the user left as it was keeps its
    // bytes; a new one is stored as UTF-8, within the room the file has.
    if (dlg.m_strTitle != title) {
        const std::string utf8 = dlg.m_strTitle.toStdString();
        m_table.SetTitle(std::string(platform::text::truncateUtf8(utf8, m_table.TitleRoom())));
    }
    WriteWorkingFile();
}

// The editor lies with the middleware's programs; the working file in the
// table folder (QFNETDLK), which is the user's writable one.
void CVNTTable::OnEdit() {
    const QString folder = IAppServices::MiddlewareFolder("PATH");
    const QString program = folder.isEmpty() ? QString("dlkedit") : folder + "/dlkedit";
    if (!RunProgram(program, *this, {WorkingFile().string()})) return;
    // Both are set without waiting for the editor's message: m_bEditorRunning falls when the
    // editor ends, m_bEditing not until Update.
    m_bEditing = m_bEditorRunning = true;
    UpdateButtons();
    ShowList();
}

void CVNTTable::OnUpdate() {
    SetStatus(QString());
    // Reads straight into m_table, which a failed read leaves unchanged. The edit is over either
    // way, so the table buttons come back, with the old table if the read failed.
    const bool read = ReadTable(m_table, WorkingFile(), "VN3");
    m_bEditing = false;
    UpdateButtons();
    ShowList();
    if (read) CheckLogic();
}

void CVNTTable::OnNew() {
    if (AfxMessageBox(tr(" Are you sure that you want to clear the current table?"),
                      MB_YESNO | MB_ICONQUESTION, IDD_VNT_TABLE) != IDYES)
        return;
    // Nothing goes to the PLC until Write. Reset keeps the format, so the new table still fits
    // this PLC.
    m_table.Reset();
    ShowList();
    WriteWorkingFile();
}

// When the editor ends, its file is not loaded yet: m_bEditing stays set, which leaves Update as
// the way to take the changes over. Other codes change nothing.
LRESULT CVNTTable::OnEditorMessage(WPARAM wParam, LPARAM) {
    if (wParam == kEditorEnded) m_bEditorRunning = false;
    if (wParam == kEditorRunning) m_bEditorRunning = true;
    if (wParam == kEditorEnded || wParam == kEditorRunning) UpdateButtons();
    return 0;
}
