/*
 * Keeps the gateway PLCs in an editable, sorted box and passes each addition and removal to the
 * server at once. Four things have to move together: the box, the server's m_remote.name,
 * m_strEdit with the last accepted text, and the enabled buttons. Text that matches a listed name
 * selects that PLC, while other text can only be added. Because changes are not held back until
 * OK, OnCancel has to have the server undo them.
 */
#include "studio/connection/RemoteDeviceGWPLCPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "framework/dialogs/MessageBox.h"
#include "studio/app/MainFrame.h"
#include "studio/connection/ConnectionResource.h"
#include "studio/link/QFServer.h"
#include "studio/support/ComboChoice.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"

namespace {

// The middleware's names: at most this long, and none of these characters.
constexpr qsizetype kPlcNameLength = 33;
const QString kForbidden = QStringLiteral("/;\\,:?*&!\" ");

CQFServer& Server() {
    return GetMainFrame()->m_qfServer;
}

// An empty text passes, so the user can clear the box while typing. Length is not looked at here;
// OnAdd checks it.
bool IsAcceptable(const QString& name) {
    return std::none_of(name.begin(), name.end(), [](QChar c) { return kForbidden.contains(c); });
}

}  // namespace

CRemoteDeviceGWPLCPage::CRemoteDeviceGWPLCPage()
    : CPropertyPage(IDD_REMOTE_GATEWAY), m_cbDevices(new QComboBox(this)) {
    setWindowTitle("Gateway PLC");
    SetDlgCtrlID(m_cbDevices, IDC_GATEWAY_LIST);
    m_cbDevices->setEditable(true);
    // With another policy, Enter would put the typed text in the list without the server having a
    // PLC of that name.
    m_cbDevices->setInsertPolicy(QComboBox::NoInsert);
    // The box's own completer would finish a name while it is typed, so a new name that begins
    // like a listed one would be hard to enter.
    m_cbDevices->setCompleter(nullptr);
    auto* group = new QGroupBox("Configured Devies", this);
    auto* layout = new QGridLayout(group);
    layout->addWidget(m_cbDevices, 0, 0, 1, 3);
    const auto addButton = [&](int nID, const char* text, int column) {
        auto* button = new QPushButton(text, group);
        SetDlgCtrlID(button, nID);
        layout->addWidget(button, 1, column);
        return button;
    };
    m_btnProperties = addButton(IDC_GATEWAY_PROPERTIES, "Properties", 0);
    m_btnAdd = addButton(IDC_GATEWAY_ADD, "Add", 1);
    m_btnRemove = addButton(IDC_GATEWAY_REMOVE, "Remove", 2);
    m_btnMakeDefault = new QPushButton("Make default", this);
    SetDlgCtrlID(m_btnMakeDefault, IDC_MAKE_DEFAULT);
    auto* page = new QVBoxLayout(this);
    page->addWidget(group);
    page->addWidget(m_btnMakeDefault, 0, Qt::AlignRight);

    connect(m_cbDevices, &QComboBox::activated, this, [this] { OnSelChange(); });
    // textEdited reports typing only, so the setEditText and setCurrentIndex calls in the handlers
    // do not call OnEditChange again.
    connect(m_cbDevices->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { OnEditChange(text); });
    connect(m_btnAdd, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(m_btnRemove, &QPushButton::clicked, this, [this] { OnRemove(); });
    connect(m_btnProperties, &QPushButton::clicked, this, [this] { OnProperties(); });
    connect(m_btnMakeDefault, &QPushButton::clicked, this, [this] { OnMakeDefault(); });
}

bool CRemoteDeviceGWPLCPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    CQFServer& server = Server();
    for (const auto& record : server.m_remotePLCs) InsertSorted(record->name);
    SelectByPrefix(m_cbDevices, server.m_remote.name);
    // Gives OnEditChange a text to go back to if the very first key typed is refused.
    m_strEdit = m_cbDevices->currentText();
    // A PLC the list lacks (a server that did not answer gave none) is not asked about.
    const bool listed = FindExact(server.m_remote.name) >= 0;
    EnableButtons(true, false, listed && server.CanDeleteRemotePLC(server.m_remote.name), true);
    return true;
}

// Compares whole names without regard to case: "default" finds "Default", but "PLC1" does not find
// "PLC10" as a prefix search could, so it can still be added.
int CRemoteDeviceGWPLCPage::FindExact(const QString& name) const {
    for (int i = 0; i < m_cbDevices->count(); ++i)
        if (m_cbDevices->itemText(i).compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

int CRemoteDeviceGWPLCPage::InsertSorted(const QString& name) {
    int index = 0;
    // Passes over names that sort before or equal to the new one. With A, B and D listed, "c"
    // passes A and B, stops at D and goes in at index 2; a name after all others ends at count,
    // which appends it.
    while (index < m_cbDevices->count() &&
           m_cbDevices->itemText(index).compare(name, Qt::CaseInsensitive) <= 0)
        ++index;
    m_cbDevices->insertItem(index, name);
    return index;
}

void CRemoteDeviceGWPLCPage::EnableButtons(bool properties, bool add, bool remove, bool makeDefault) {
    m_btnProperties->setEnabled(properties);
    m_btnAdd->setEnabled(add);
    m_btnRemove->setEnabled(remove);
    m_btnMakeDefault->setEnabled(makeDefault);
}

void CRemoteDeviceGWPLCPage::FollowRule() {
    const QString text = m_cbDevices->currentText();
    const int index = FindExact(text);
    // A listed name can be opened, made the default and perhaps removed, but not added again. The
    // server is asked with the list's spelling, not the typed one.
    if (index >= 0)
        EnableButtons(true, false, Server().CanDeleteRemotePLC(m_cbDevices->itemText(index)), true);
    else
        EnableButtons(false, !text.isEmpty(), false, false);
}

void CRemoteDeviceGWPLCPage::OnSelChange() {
    if (m_cbDevices->currentIndex() < 0) {
        EnableButtons(false, true, false, false);
        return;
    }
    Server().m_remote.name = m_cbDevices->currentText();
    m_strEdit = m_cbDevices->currentText();
    FollowRule();
}

void CRemoteDeviceGWPLCPage::OnEditChange(const QString& text) {
    if (!IsAcceptable(text)) {
        // Selecting an item puts its full name in the edit, so the accepted text is set
        // afterwards. If "PL" was accepted and "PL/" is typed, the selection may show "PLC1" and
        // setEditText brings "PL" back.
        SelectByPrefix(m_cbDevices, m_strEdit);
        m_cbDevices->setEditText(m_strEdit);
        return;
    }
    m_strEdit = text;
    if (const int index = FindExact(text); index >= 0) {
        // Typing a listed name counts as choosing it, and the edit takes on the list's spelling.
        m_cbDevices->setCurrentIndex(index);
        Server().m_remote.name = m_cbDevices->itemText(index);
    }
    FollowRule();
}

void CRemoteDeviceGWPLCPage::OnAdd() {
    CMainFrame& frame = *GetMainFrame();
    CQFServer& server = frame.m_qfServer;
    frame.BeginWaitCursor();
    // A new PLC gets the default configuration as the settings file has it now.
    server.ExchangeRemoteDevice(false);
    const QString name = m_cbDevices->currentText();
    bool added = false;
    // 33 characters are accepted and 34 refused. Forbidden characters need no check here, because
    // OnEditChange has kept them out of the box.
    if (name.isEmpty() || name.size() > kPlcNameLength) {
        AfxMessageBox(TranslateString("Type a name of 1 to 33 characters for the gateway PLC."),
                      MB_OK | MB_ICONWARNING);
    } else if (server.RemotePLCExists(name)) {
        // The server was asked, not the box, so a name that the list lacks is caught too.
        AfxMessageBox(FormatText(TranslateString("A PLC named %s exists already."), {name}),
                      MB_OK | MB_ICONWARNING);
        FollowRule();
    } else if (server.AddRemotePLC(name)) {
        // Reached only when the server took the PLC; after a failure the list, the current name
        // and the buttons stay as they were.
        server.m_remote.name = name;
        m_cbDevices->setCurrentIndex(InsertSorted(name));
        m_strEdit = name;
        added = true;
    }
    if (added) EnableButtons(true, false, true, true);
    frame.EndWaitCursor();
}

void CRemoteDeviceGWPLCPage::OnRemove() {
    // While an unlisted name is typed, the index stays on the item chosen before. It is the
    // disabled button that keeps Remove from deleting that item then.
    const int index = m_cbDevices->currentIndex();
    // The server deletes first, and only its success takes the name off the list, so the two stay
    // alike.
    if (index < 0 || !Server().DeleteRemotePLC(m_cbDevices->itemText(index))) return;
    m_cbDevices->removeItem(index);
    // Removing item 3 selects item 2. Removing item 0 selects the one that moved up into its
    // place, where an index of -1 would leave no choice.
    m_cbDevices->setCurrentIndex(std::max(index - 1, 0));
    Server().m_remote.name = m_cbDevices->currentText();
    m_strEdit = m_cbDevices->currentText();
    FollowRule();
}

void CRemoteDeviceGWPLCPage::OnProperties() {
    // A server that serves the project always lists "Default": an empty
    // list is one that a server that did not answer left.
    if (m_cbDevices->count() == 0) return CQFServer::TellNoAnswer();
    if (m_cbDevices->currentIndex() < 0) {
        AfxMessageBox(TranslateString("Select a gateway PLC first."), MB_OK | MB_ICONWARNING);
        return;
    }
    Server().EditRemotePLC(m_cbDevices->currentText());
}

void CRemoteDeviceGWPLCPage::OnMakeDefault() {
    CQFServer& server = Server();
    const QString config = server.GetPLCConfigEntry(QString(), QString(), 0, false);
    // A definition that cannot be read never becomes the default.
    if (config.isEmpty()) return;
    // The text is set before the exchange that writes it to the settings file, from where OnAdd
    // reads it for the next new PLC.
    server.m_strRemoteDefaultConfig = config;
    server.ExchangeRemoteDevice(true);
}

void CRemoteDeviceGWPLCPage::OnCancel() {
    CMainFrame& frame = *GetMainFrame();
    frame.BeginWaitCursor();
    QStringList names;
    // These are the names as they stand at Cancel, with the added PLCs and without the removed
    // ones, which the server needs to put the earlier set back.
    for (int i = 0; i < m_cbDevices->count(); ++i) names << m_cbDevices->itemText(i);
    frame.m_qfServer.RestoreRemotePLCs(names);
    frame.EndWaitCursor();
}
