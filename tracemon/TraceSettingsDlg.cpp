/*
 * Shows the trace letters as check boxes, keeps the two boxes of a paired letter in step with the
 * group switches, and turns the ticks back into a letter string on OK. The kLetters table drives
 * both directions: the constructor ticks boxes from it, and OnOK walks it in order, so "FE" comes
 * back as "EF". Boxes are found by control id, so BuildControls has to run before anything reads
 * or sets one. The handlers hang on the clicked signal, which setChecked does not emit, so they
 * can set boxes without setting one another off.
 */
#include "TraceSettingsDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "DebugKey.h"
#include "Resource.h"

namespace {

// A letter's boxes; dataBox 0 for letters without a data box.
struct Letter {
    char letter;
    // The class box of a paired letter, or the single box of an unpaired one; D and O, which
    // switch the groups, are entries like the others.
    int box;
    int dataBox;
};

// In the order the letters are written.
constexpr Letter kLetters[] = {
    {'A', IDC_POINT_CLASSES, 0},
    {'B', IDC_BREAKPOINTS, 0},
    {'C', IDC_CONNECTION_CLASSES, IDC_CONNECTION_DATA},
    {'D', IDC_DATA_TRACE, 0},
    {'E', IDC_ERRORS, 0},
    {'F', IDC_API_CALLS, 0},
    {'G', IDC_V2_CLASSES, 0},
    {'H', IDC_V2_DEVICE_CLASSES, 0},
    {'I', IDC_THREAD_IDS, 0},
    {'J', IDC_V2_PROTOCOL_CLASSES, 0},
    {'K', IDC_KEY_LIFECYCLES, 0},
    {'L', IDC_PROTOCOL_CLASSES, 0},
    {'M', IDC_MESSAGE_CLASSES, 0},
    {'N', IDC_TIMINGS, 0},
    {'O', IDC_LIFECYCLE_TRACE, 0},
    {'P', IDC_API_PARAMETERS, 0},
    {'Q', IDC_V2_PORT_CLASSES, IDC_PORT_DATA},
    {'R', IDC_SCRIPT_CLASSES, IDC_SCRIPT_DATA},
    {'S', IDC_SYSTEM_CLASSES, 0},
    {'T', IDC_APPLICATION_CLASSES, 0},
    {'U', IDC_DATABASE_CLASSES, 0},
    {'W', IDC_WINDOW_CLASSES, 0},
    {'X', IDC_PLC_CLASSES, IDC_PLC_DATA},
    {'Y', IDC_REPLY_CLASSES, IDC_REPLY_DATA},
    {'Z', IDC_TRANSMIT_CLASSES, IDC_TRANSMIT_DATA},
    {'@', IDC_PROCESS_NAMES, 0},
    {'$', IDC_V2_NETWORK_CLASSES, 0},
};

// Class boxes of the lifecycle group that have no data box.
constexpr int kSingleClassBoxes[] = {
    IDC_POINT_CLASSES,    IDC_V2_CLASSES,      IDC_V2_DEVICE_CLASSES,  IDC_V2_PROTOCOL_CLASSES,
    IDC_PROTOCOL_CLASSES, IDC_MESSAGE_CLASSES, IDC_SYSTEM_CLASSES,     IDC_APPLICATION_CLASSES,
    IDC_DATABASE_CLASSES, IDC_WINDOW_CLASSES,  IDC_V2_NETWORK_CLASSES,
};

// Letters E, F, N, O, P, D and both boxes of R and Z.
constexpr int kRecommended[] = {
    IDC_ERRORS,     IDC_API_CALLS,      IDC_TIMINGS,     IDC_LIFECYCLE_TRACE,  IDC_API_PARAMETERS,
    IDC_DATA_TRACE, IDC_SCRIPT_CLASSES, IDC_SCRIPT_DATA, IDC_TRANSMIT_CLASSES, IDC_TRANSMIT_DATA};

bool isPaired(const Letter& l) {
    return l.dataBox != 0;
}

}  // namespace

CTraceSettingsDlg::CTraceSettingsDlg(const QString& letters, bool bEnabled, QWidget* pParentWnd)
    : CDialog(IDD_TRACE_SETTINGS, pParentWnd), m_strLetters(letters), m_bEnabled(bEnabled) {
    // The boxes must exist and carry their ids before the loop, because SetChecked finds them by
    // id and uses the result unchecked.
    BuildControls();
    for (const Letter& l : kLetters) {
        // The search is case-sensitive, and a letter without an entry in kLetters has no box, so
        // it is not in the string that OnOK builds.
        const bool on = letters.contains(QLatin1Char(l.letter));
        SetChecked(l.box, on);
        // Both boxes start equal, so the copying done by the two update methods in OnInitDialog
        // changes no tick.
        if (isPaired(l)) SetChecked(l.dataBox, on);
    }
}

void CTraceSettingsDlg::BuildControls() {
    auto* lifecycles = new QGroupBox(tr("Object Lifecycles"), this);
    auto* data = new QGroupBox(tr("Data"), this);
    auto* misc = new QGroupBox(tr("Miscellaneous"), this);
    // The constructor with a parent installs the grid as the group's layout; AddBox relies on
    // finding it there.
    for (QGroupBox* group : {lifecycles, data, misc}) new QGridLayout(group);

    AddBox(lifecycles, IDC_LIFECYCLE_TRACE, tr("Enable Lifecycle Trace"));
    AddBox(lifecycles, IDC_SYSTEM_CLASSES, tr("System classes"));
    AddBox(lifecycles, IDC_APPLICATION_CLASSES, tr("Application classes"));
    AddBox(lifecycles, IDC_MESSAGE_CLASSES, tr("Message classes"));
    AddBox(lifecycles, IDC_POINT_CLASSES, tr("Point classes"));
    AddBox(lifecycles, IDC_PLC_CLASSES, tr("PLC classes"));
    AddBox(lifecycles, IDC_SCRIPT_CLASSES, tr("Script classes"));
    AddBox(lifecycles, IDC_PROTOCOL_CLASSES, tr("Protocol classes"));
    AddBox(lifecycles, IDC_REPLY_CLASSES, tr("Reply classes"));
    AddBox(lifecycles, IDC_CONNECTION_CLASSES, tr("Connection classes"));
    AddBox(lifecycles, IDC_TRANSMIT_CLASSES, tr("Transmit classes"));
    AddBox(lifecycles, IDC_DATABASE_CLASSES, tr("Database classes"));
    AddBox(lifecycles, IDC_WINDOW_CLASSES, tr("Window classes"));
    AddBox(lifecycles, IDC_V2_CLASSES, tr("V2 classes"));
    AddBox(lifecycles, IDC_V2_DEVICE_CLASSES, tr("V2 Device classes"));
    AddBox(lifecycles, IDC_V2_PROTOCOL_CLASSES, tr("V2 Protocol classes"));
    AddBox(lifecycles, IDC_V2_NETWORK_CLASSES, tr("V2 Network classes"));
    AddBox(lifecycles, IDC_V2_PORT_CLASSES, tr("V2 Port classes"));

    AddBox(data, IDC_DATA_TRACE, tr("Enable Data Trace"));
    AddBox(data, IDC_SCRIPT_DATA, tr("Script data"));
    AddBox(data, IDC_PLC_DATA, tr("PLC data"));
    AddBox(data, IDC_CONNECTION_DATA, tr("Connection data"));
    AddBox(data, IDC_PORT_DATA, tr("PnP Port data"));
    AddBox(data, IDC_REPLY_DATA, tr("Reply data"));
    AddBox(data, IDC_TRANSMIT_DATA, tr("Transmit data"));

    AddBox(misc, IDC_ERRORS, tr("Errors"));
    AddBox(misc, IDC_KEY_LIFECYCLES, tr("Key lifecycles"));
    AddBox(misc, IDC_API_CALLS, tr("API function calls"));
    AddBox(misc, IDC_API_PARAMETERS, tr("API function parameters"));
    AddBox(misc, IDC_BREAKPOINTS, tr("Enable RLY breakpoints"));
    AddBox(misc, IDC_THREAD_IDS, tr("Show Thread IDs"));
    AddBox(misc, IDC_TIMINGS, tr("Show Timings"));
    AddBox(misc, IDC_PROCESS_NAMES, tr("Show Process Names"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // The standard buttons get the dialog ids too, so that GetDlgItem finds them by IDOK and
    // IDCANCEL.
    SetDlgCtrlID(buttons->button(QDialogButtonBox::Ok), IDOK);
    SetDlgCtrlID(buttons->button(QDialogButtonBox::Cancel), IDCANCEL);
    const std::pair<int, QString> extra[] = {{IDC_RECOMMENDATION, tr("Recommendation")},
                                             {IDC_SELECT_ALL, tr("Select All")},
                                             {IDC_DESELECT_ALL, tr("Deselect All")}};
    for (const auto& [nID, caption] : extra) {
        QPushButton* button = buttons->addButton(caption, QDialogButtonBox::ActionRole);
        SetDlgCtrlID(button, nID);
    }
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the AddBox calls, since Box finds a control by the id that AddBox gave it. A
    // click has already changed the tick when the handler reads it.
    connect(Box(IDC_DATA_TRACE), &QCheckBox::clicked, this, [this] { UpdateDataGroup(); });
    connect(Box(IDC_LIFECYCLE_TRACE), &QCheckBox::clicked, this, [this] { UpdateLifecycleGroup(); });
    connect(qobject_cast<QPushButton*>(GetDlgItem(IDC_RECOMMENDATION)), &QPushButton::clicked, this,
            [this] { OnRecommendation(); });
    connect(qobject_cast<QPushButton*>(GetDlgItem(IDC_SELECT_ALL)), &QPushButton::clicked, this,
            [this] { SetAll(true); });
    connect(qobject_cast<QPushButton*>(GetDlgItem(IDC_DESELECT_ALL)), &QPushButton::clicked, this,
            [this] { SetAll(false); });
    for (const Letter& l : kLetters) {
        if (!isPaired(l)) continue;
        // The id is captured by value, because the loop variable is gone by the time a click
        // arrives.
        for (int nID : {l.box, l.dataBox})
            connect(Box(nID), &QCheckBox::clicked, this, [this, nID] { OnPairedClicked(nID); });
    }
    for (int nID : kSingleClassBoxes)
        connect(Box(nID), &QCheckBox::clicked, this, [this, nID] { OnSingleClassClicked(nID); });

    auto* layout = new QVBoxLayout(this);
    auto* groups = new QHBoxLayout;
    groups->addWidget(lifecycles);
    auto* right = new QVBoxLayout;
    right->addWidget(data);
    right->addWidget(misc);
    groups->addLayout(right);
    layout->addLayout(groups);
    layout->addWidget(buttons);
}

QCheckBox* CTraceSettingsDlg::AddBox(QGroupBox* group, int nID, const QString& caption) {
    auto* box = new QCheckBox(caption, group);
    SetDlgCtrlID(box, nID);
    auto* grid = static_cast<QGridLayout*>(group->layout());
    // The count before adding is the new box's position, filled in two columns: the third box has
    // index 2 and lands in row 1, column 0. The order of the AddBox calls is therefore the order
    // on screen.
    const int index = grid->count();
    grid->addWidget(box, index / 2, index % 2);
    return box;
}

QCheckBox* CTraceSettingsDlg::Box(int nID) const {
    // Gives null when the id belongs to no check box. The callers use the result unchecked, so
    // each id in the tables above needs its AddBox call in BuildControls.
    return qobject_cast<QCheckBox*>(GetDlgItem(nID));
}

bool CTraceSettingsDlg::IsChecked(int nID) const {
    return Box(nID)->isChecked();
}

void CTraceSettingsDlg::SetChecked(int nID, bool bChecked) {
    Box(nID)->setChecked(bChecked);
}

bool CTraceSettingsDlg::OnInitDialog() {
    setWindowTitle(tr("QF-Server Trace Options - ") +
                   (m_bEnabled ? tr("Trace Enabled") : tr("Trace Disabled")));
    UpdateDataGroup();
    UpdateLifecycleGroup();
    return true;
}

// Runs when D changes. Each data box takes its class box's tick, so a class chosen while D was off
// gets its data box ticked once D goes on. In the other direction, with O off and just Z's data
// box ticked, switching D off clears that tick and Z is no longer chosen.
void CTraceSettingsDlg::UpdateDataGroup() {
    const bool on = IsChecked(IDC_DATA_TRACE);
    for (const Letter& l : kLetters) {
        if (!isPaired(l)) continue;
        SetChecked(l.dataBox, IsChecked(l.box));
        Box(l.dataBox)->setEnabled(on);
    }
}

// The mirror of UpdateDataGroup for O: the class boxes take the data boxes' ticks. With D on and
// Z's data box ticked, switching O on ticks Z's class box as well.
void CTraceSettingsDlg::UpdateLifecycleGroup() {
    const bool on = IsChecked(IDC_LIFECYCLE_TRACE);
    for (const Letter& l : kLetters) {
        if (!isPaired(l)) continue;
        SetChecked(l.box, IsChecked(l.dataBox));
        Box(l.box)->setEnabled(on);
    }
    // These boxes have no partner to copy from, so they keep their ticks while greyed, and OnOK
    // still writes their letters.
    for (int nID : kSingleClassBoxes) Box(nID)->setEnabled(on);
}

// Both boxes of the letter follow the one clicked, each only inside a
// switched-on group.
void CTraceSettingsDlg::OnPairedClicked(int nID) {
    // Read before the loop, which may change the clicked box itself.
    const bool clicked = IsChecked(nID);
    for (const Letter& l : kLetters) {
        if (l.box != nID && l.dataBox != nID) continue;
        // With D on and O off, a click on Z's data box leaves that box ticked and the class box
        // clear; with both switches on, both boxes end up ticked.
        SetChecked(l.dataBox, clicked && IsChecked(IDC_DATA_TRACE));
        SetChecked(l.box, clicked && IsChecked(IDC_LIFECYCLE_TRACE));
    }
}

void CTraceSettingsDlg::OnSingleClassClicked(int nID) {
    SetChecked(nID, IsChecked(nID) && IsChecked(IDC_LIFECYCLE_TRACE));
}

void CTraceSettingsDlg::OnRecommendation() {
    // Clears the earlier choice first, so "ABC" becomes "DEFNOPRZ" and not a mixture of the two.
    SetAll(false);
    // The table names both boxes of R and Z, because UpdateDataGroup then copies class to data: a
    // data box ticked alone would be cleared again.
    for (int nID : kRecommended) SetChecked(nID, true);
    UpdateDataGroup();
    UpdateLifecycleGroup();
}

void CTraceSettingsDlg::SetAll(bool bChecked) {
    for (const Letter& l : kLetters) {
        SetChecked(l.box, bChecked);
        if (isPaired(l)) SetChecked(l.dataBox, bChecked);
    }
    // D and O were set by the loop too, so these calls grey or enable the groups to match. The
    // paired boxes are equal by now, and the copying leaves them as they are.
    UpdateDataGroup();
    UpdateLifecycleGroup();
}

void CTraceSettingsDlg::OnOK() {
    QString letters;
    // One ticked box of a pair is enough, and greyed boxes count as well: C with its data box
    // alone is written as C.
    for (const Letter& l : kLetters)
        if (IsChecked(l.box) || (isPaired(l) && IsChecked(l.dataBox))) letters += QLatin1Char(l.letter);
    // Set here and not on a click, so after Cancel GetLetters still gives the letters the dialog
    // was opened with.
    m_strLetters = letters;
    debugkey::WriteTraceFlags(letters.toStdString());
    CDialog::OnOK();
}
