/*
 * Builds the common controls of a parameter dialog and gives derived classes the steps of a read
 * and a write. Replies come in through OnReply, which sends a write's result to OnWriteReply and a
 * block to OnBlock, both supplied by the derived class. Write and New stay disabled until
 * ShowPollingNode is called. A write goes through ToNodeZero, SendWrite and, after the reply,
 * BackToNode; the first and last can close the dialog, and their return value says so.
 */
#include "network/NetParamDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "framework/dialogs/MessageBox.h"
#include "network/NetworkIds.h"
#include "network/UnitCommand.h"
#include "plc/CallbackHelper.h"
#include "support/NetStrings.h"

namespace {}  // namespace

// The derived class supplies the ids and captions of the three edits, which take grid rows 3 to 5
// in the order maximum node, polling nodes, event frames.
CNetParamDlg::CNetParamDlg(UINT nIDTemplate, EditIds ids, const std::array<QString, 3>& labels,
                           RLYCOMMANDPROC pfnReply, QWidget* pParent)
    : CDialog(nIDTemplate, pParent), m_pHelper(new CCallbackHelper(this, pfnReply)) {
    auto* grid = new QGridLayout(this);
    const auto label = [this](int nID) {
        auto* l = new QLabel(this);
        // An id of 0 leaves the label without one, as for the event frames.
        if (nID) SetDlgCtrlID(l, nID);
        return l;
    };
    grid->addWidget(new QLabel(tr("Model:"), this), 0, 0);
    grid->addWidget(label(IDC_NET_MODEL), 0, 1);
    grid->addWidget(new QLabel(tr("Node:"), this), 1, 0);
    grid->addWidget(label(IDC_NET_NODE), 1, 1);
    grid->addWidget(label(IDC_NET_POLLING_ROLE), 1, 2);
    grid->addWidget(new QLabel(tr("Polling Node:"), this), 2, 0);
    grid->addWidget(label(IDC_NET_POLLING_NODE), 2, 1);
    const int editIds[] = {ids.maxNode, ids.pollingNodes, ids.eventFrames};
    const int labelIds[] = {ids.maxNodeLabel, ids.pollingLabel, 0};
    for (int i = 0; i < 3; ++i) {
        m_pLabels[i] = label(labelIds[i]);
        m_pLabels[i]->setText(labels[i]);
        auto* edit = new QLineEdit(this);
        SetDlgCtrlID(edit, editIds[i]);
        // The caption keeps its '&', which with the buddy set below makes the shortcut that moves
        // to the edit; the accessible name must not contain it.
        edit->setAccessibleName(QString(labels[i]).remove('&'));
        m_pLabels[i]->setBuddy(edit);
        grid->addWidget(m_pLabels[i], 3 + i, 0);
        grid->addWidget(edit, 3 + i, 1);
    }
    m_pStatus = label(IDC_NET_STATUS);
    grid->addWidget(m_pStatus, 6, 0, 1, 3);
    auto* buttons = new QDialogButtonBox(this);
    m_pWrite = buttons->addButton(tr("&Write"), QDialogButtonBox::ActionRole);
    m_pNew = buttons->addButton(tr("&New"), QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(tr("Close"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    SetDlgCtrlID(m_pWrite, IDC_NET_WRITE);
    SetDlgCtrlID(m_pNew, IDC_NET_NEW);
    SetDlgCtrlID(close, IDOK);
    SetDlgCtrlID(cancel, IDCANCEL);
    grid->addWidget(buttons, 7, 0, 1, 3);
    connect(m_pWrite, &QPushButton::clicked, this, [this] { OnWrite(); });
    connect(m_pNew, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(close, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
}

// The helper was given this dialog's pointer, so it is cancelled before the dialog goes.
CNetParamDlg::~CNetParamDlg() {
    if (m_pHelper) m_pHelper->Cancel();
}

bool CNetParamDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    static_cast<QLabel*>(GetDlgItem(IDC_NET_NODE))->setText(QString::number(m_nNode));
    static_cast<QLabel*>(GetDlgItem(IDC_NET_MODEL))->setText(QString::fromStdString(m_strModel));
    m_pWrite->setEnabled(false);
    m_pNew->setEnabled(false);
    return true;
}

void CNetParamDlg::OnOK() {
    EndDialog(IDOK);
}

QString CNetParamDlg::GetStatus() const {
    return m_pStatus->text();
}

void CNetParamDlg::SetStatus(const QString& text) {
    m_pStatus->setText(text);
}

bool CNetParamDlg::SendReads(std::initializer_list<std::pair<uint16_t, uint16_t>> commands) {
    bool all = true;
    for (const auto& [wCommand, unit] : commands)
        all = SendUnitCommand(*m_pHelper, m_hPLC, wCommand, unit) && all;
    SetStatus(all ? tr("Uploading....") : NetString(IDS_CANNOT_EXECUTE));
    return all;
}

// "Downloading..." means only that the command was taken; the outcome comes with OnWriteReply.
void CNetParamDlg::SendWrite(uint16_t parametersType, const std::vector<uint8_t>& parameters) {
    SetStatus(SendUnitCommand(*m_pHelper, m_hPLC, kCmdWriteParameters, kUnit, parametersType, parameters)
                  ? tr("Downloading...")
                  : NetString(IDS_CANNOT_EXECUTE));
}

// The node number is padded to two digits, so node 5 shows as 05, and m_bPolling keeps the role
// for later use.
void CNetParamDlg::ShowPollingNode(uint8_t node) {
    m_bPolling = node == m_nNode;
    static_cast<QLabel*>(GetDlgItem(IDC_NET_POLLING_ROLE))
        ->setText(m_bPolling ? tr("(Polling)") : tr("(Polled)"));
    static_cast<QLabel*>(GetDlgItem(IDC_NET_POLLING_NODE))->setText(QString::asprintf("%02d", node));
    m_pWrite->setEnabled(true);
    m_pNew->setEnabled(true);
}

bool CNetParamDlg::ConfirmWrite() {
    return AfxMessageBox(tr("Are you sure that you want to change the Network parameter ?"),
                         MB_ICONQUESTION | MB_YESNO, GetDialogId()) == IDYES;
}

// After Locked the dialog has already been ended, while after Failed it stays open with the
// failure in its status. The caller must send nothing in either case.
bool CNetParamDlg::ToNodeZero(const std::string& deviceKey, bool removeEm) {
    switch (m_retarget.ToNodeZero(m_hPLC, deviceKey, removeEm)) {
        case CPlcRetarget::Result::Locked:
            CloseLocked();
            return false;
        case CPlcRetarget::Result::Failed:
            ShowWriteResult(true);
            return false;
        case CPlcRetarget::Result::Done:
            break;
    }
    return true;
}

// A failure still returns true, as the dialog stays open and the caller has a result to show.
// `failed` is overwritten, not added to, so a caller must keep the write's own result apart; after
// a lock it is left untouched.
bool CNetParamDlg::BackToNode(bool removeEm, bool& failed) {
    const CPlcRetarget::Result result = m_retarget.BackToNode(m_hPLC, m_nNode, removeEm);
    if (result == CPlcRetarget::Result::Locked) {
        CloseLocked();
        return false;
    }
    failed = result == CPlcRetarget::Result::Failed;
    return true;
}

void CNetParamDlg::ShowWriteResult(bool failed) {
    SetStatus(failed ? tr("Failed to download") : tr("Download complete"));
}

// The message is shown first, and the dialog ends as cancelled once the user has closed it.
void CNetParamDlg::CloseLocked() {
    AfxMessageBox(NetString(IDS_LOCKED), MB_ICONWARNING);
    EndDialog(IDCANCEL);
}

void CNetParamDlg::OnMissingBlock(uint16_t) {}

// A write's reply never reaches OnBlock. For other commands only the parameter read changes the
// status line, and a failed reply is still searched for a block; just the first block is used, and
// without one OnMissingBlock gets the command.
int32_t CNetParamDlg::OnReply(uint16_t wCommand, void* pResults, uint16_t wResult) {
    if (wCommand == kCmdWriteParameters) {
        OnWriteReply(wResult);
        return 1;
    }
    if (wCommand == kCmdReadParameters)
        SetStatus(RLY_FAILED(wResult) ? tr("Failed to upload") : tr("Upload complete"));
    const auto reply = CReplyBlock::Read(pResults);
    if (const auto block = reply ? reply->Sub(0) : std::nullopt)
        OnBlock(*block);
    else
        OnMissingBlock(wCommand);
    return 1;
}
