/*
 * Gathers the choices for an autotuning and hands them to the main frame. Opening the window sends
 * a read of the drive's inertia ratio and locks Start; the reply, delivered through
 * OnInertiaReply, fills the edit and unlocks the button. UpdateData moves values between the
 * controls and the members, so a handler calls it before reading a member the user may have
 * changed. The tuning kind, parameter choice, OCA and inertia ratio reach the frame on Start,
 * while the notch filter flag is passed on at its click and the command filter value is written to
 * the drive at once.
 */
#include "studio/tuning/AutotuningSetupDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "framework/dialogs/DataExchange.h"
#include "framework/dialogs/MessageBox.h"
#include "studio/app/MainFrame.h"
#include "studio/documents/ParametersView.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/Conversions.h"
#include "studio/support/DialogButtons.h"
#include "studio/support/LabelCtrl.h"
#include "studio/support/Translate.h"
#include "studio/tuning/TuningResource.h"

namespace {

// Upper end of the ratio the edit accepts, in percent. It lies below 32767, so the cast to short
// in OnOK loses nothing.
constexpr int kMaxInertiaRatio = 10000;
// Drives from this firmware on tune without OCA.
constexpr int kFirmwareWithoutOCA = 0x304;
constexpr int kSetupWarningPoints = 8;
// Colour with red in the lowest byte (0x00BBGGRR), so 0x0000FF is pure red and not blue.
constexpr uint32_t kSetupRed = 0x0000FF;
const char* const kSetupInertiaRegister = "0103";
const char* const kCommandFilterRegister = "0216";

// The group index follows the values of m_nTuning and m_nParameters: 0 for the first button of a
// pair, 1 for the second.
QRadioButton* Radio(QWidget* parent, QButtonGroup* group, int groupIndex, int nID, const char* text) {
    auto* radio = new QRadioButton(text, parent);
    CWnd::SetDlgCtrlID(radio, nID);
    group->addButton(radio, groupIndex);
    return radio;
}

QCheckBox* Check(QWidget* parent, int nID, const char* text) {
    auto* box = new QCheckBox(text, parent);
    CWnd::SetDlgCtrlID(box, nID);
    return box;
}

}  // namespace

CAutotuningSetupDlg::CAutotuningSetupDlg(QWidget* pParentWnd)
    : CDialog(IDD_AUTOTUNING_SETUP, pParentWnd),
      m_pWarning(new CLabelCtrl(this)),
      m_pFilterLabel(new QLabel(this)),
      m_pStart(nullptr) {
    setWindowTitle("Autotuning");
    auto* tuning = new QGroupBox(this);
    auto* tuningRow = new QVBoxLayout(tuning);
    auto* tuningGroup = new QButtonGroup(this);
    auto* fast = Radio(tuning, tuningGroup, 0, IDC_SETUP_FAST, "Fast Tuning");
    auto* fine = Radio(tuning, tuningGroup, 1, IDC_SETUP_FINE, "Fine Tuning");
    tuningRow->addWidget(fast);
    tuningRow->addWidget(fine);
    // Qt emits clicked for the user's clicks, not when code checks a button, so filling the
    // controls from the members does not run these handlers.
    connect(fast, &QRadioButton::clicked, this, [this] { OnFastTuning(); });
    connect(fine, &QRadioButton::clicked, this, [this] { OnFineTuning(); });

    auto* parameters = new QGroupBox(this);
    auto* parameterRow = new QVBoxLayout(parameters);
    auto* parameterGroup = new QButtonGroup(this);
    m_pUserParams = Radio(parameters, parameterGroup, 0, IDC_SETUP_USER_PARAMS, "With User Parameters");
    m_pAutoSelect = Radio(parameters, parameterGroup, 1, IDC_SETUP_AUTO_SELECT, "Auto Select Parameters");
    parameterRow->addWidget(m_pUserParams);
    parameterRow->addWidget(m_pAutoSelect);

    m_pCommandFilter = Check(this, IDC_SETUP_COMMAND_FILTER, "Automatic Command Filter Setting");
    auto* notch = Check(this, IDC_SETUP_NOTCH, "Notch Filter in Use");
    m_pOCA = Check(this, IDC_SETUP_OCA, "Oscillation Canceling Algorithm  (OCA)");
    connect(m_pCommandFilter, &QAbstractButton::clicked, this, [this] { OnCommandFilter(); });
    connect(notch, &QAbstractButton::clicked, this, [this] { OnNotchFilter(); });

    auto* inertiaLabel = new QLabel(m_strInertiaLabel, this);
    SetDlgCtrlID(inertiaLabel, IDC_SETUP_INERTIA_LABEL);
    SetDlgCtrlID(m_pFilterLabel, IDC_SETUP_FILTER_LABEL);
    m_pFilterLabel->setText(m_strFilterLabel);
    auto* inertia = new QLineEdit(this);
    SetDlgCtrlID(inertia, IDC_SETUP_INERTIA);
    inertia->setAccessibleName("Inertia Ratio");
    SetDlgCtrlID(m_pWarning, IDC_SETUP_WARNING);
    m_pWarning->setMinimumHeight(60);

    auto* values = new QGridLayout;
    values->addWidget(inertiaLabel, 0, 0);
    values->addWidget(inertia, 0, 1);
    values->addWidget(new QLabel("[ % ]", this), 0, 2);
    values->addWidget(
        new QLabel("This parameter enables you to enter a rough estimation of your system's external "
                   "load, as a percentage of the motor's inertia.",
                   this),
        1, 0, 1, 3);
    // The layout hands the label back as a plain QWidget, which has no setWordWrap; the property
    // reaches it without a cast.
    values->itemAtPosition(1, 0)->widget()->setProperty("wordWrap", true);
    values->addWidget(m_pFilterLabel, 2, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tuning);
    layout->addWidget(parameters);
    layout->addWidget(m_pCommandFilter);
    layout->addWidget(notch);
    layout->addWidget(m_pOCA);
    layout->addLayout(values);
    layout->addWidget(m_pWarning);
    layout->addLayout(MakeButtonRow(
        *this, {{IDOK, "Start"}, {IDCANCEL, "Cancel"}, {IDC_SETUP_SET_PARAMETERS, "Set Parameters"}}));
    // The button exists only once MakeButtonRow has built the row, so m_pStart is null up to here.
    m_pStart = qobject_cast<QPushButton*>(GetDlgItem(IDOK));
    if (auto* setParameters = qobject_cast<QPushButton*>(GetDlgItem(IDC_SETUP_SET_PARAMETERS)))
        connect(setParameters, &QPushButton::clicked, this, [this] { OnSetParameters(); });
}

void CAutotuningSetupDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Radio(pDX, IDC_SETUP_FAST, m_nTuning);
    DDX_Radio(pDX, IDC_SETUP_USER_PARAMS, m_nParameters);
    DDX_Check(pDX, IDC_SETUP_COMMAND_FILTER, m_bCommandFilter);
    DDX_Check(pDX, IDC_SETUP_NOTCH, m_bNotchFilter);
    DDX_Text(pDX, IDC_SETUP_INERTIA, m_nInertiaRatio);
    // Holds the ratio to 0 to 10000; a value outside makes UpdateData(true) fail, and OnOK then
    // leaves the window open.
    DDV_MinMaxInt(pDX, m_nInertiaRatio, 0, kMaxInertiaRatio);
    DDX_Check(pDX, IDC_SETUP_OCA, m_bOCA);
}

bool CAutotuningSetupDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CMainFrame* frame = GetMainFrame();
    m_strNotch = "0000";
    frame->m_bNotchFilter = 0;
    // The request kind has to be set before the frame goes out, since it is what brings the reply
    // to OnInertiaReply.
    frame->Request().Begin(REQ_AUTOTUNING);
    frame->m_dlgTerminal.SendWriteFrame(kSetupInertiaRegister, QString(), REG_READ);
    m_nTuning = 0;
    m_nParameters = 1;
    // Setting m_nTuning clicks nothing, so the handler is called here to grey the parameter choice
    // that fast tuning does not offer.
    OnFastTuning();
    m_pStart->setEnabled(false);
    m_pCommandFilter->setEnabled(false);
    // The version text is read as hexadecimal: "0304" gives 0x304 and turns OCA off, "0303" leaves
    // it on. m_bOCA has to be cleared before UpdateData(false), or the greyed box would still show
    // a tick.
    if (frame->m_bLinearMotor || HexToInt(frame->m_strDriveVersion) >= kFirmwareWithoutOCA) {
        m_bOCA = false;
        m_pOCA->setEnabled(false);
    }
    UpdateData(false);
    m_pWarning->SetForeground(kSetupRed).SetPointSize(kSetupWarningPoints);
    m_pWarning->SetLabelText(TranslateString(
        "WARNING: In Fine Tuning pressing START                    causes movement .\n\nNote: Move axis to "
        "center of travel"));
    TranslateWindow(*this);
    return true;
}

void CAutotuningSetupDlg::OnInertiaReply(const QString& reply) {
    CMainFrame* frame = GetMainFrame();
    // The register address stands at characters 3 to 6 of the reply and its value at 7 to 10:
    // "0103" followed by "012C" gives a ratio of 300.
    if (reply.mid(3, 4) == QLatin1String(kSetupInertiaRegister)) {
        frame->m_nInertiaRatio = static_cast<short>(HexToInt(reply.mid(7, 4)));
        // The frame keeps the sixteen bits as a signed number; going through uint16_t keeps one
        // with the top bit set from showing as negative.
        m_nInertiaRatio = static_cast<uint16_t>(frame->m_nInertiaRatio);
    }
    frame->m_dlgTerminal.m_strReply.clear();
    UpdateData(false);
    m_pStart->setEnabled(true);
    m_pCommandFilter->setEnabled(true);
    UpdateData(true);
}

// Only greys the two buttons: their selection stays, and OnOK passes it on in fast tuning too.
void CAutotuningSetupDlg::EnableParameterChoice(bool bEnable) {
    m_pUserParams->setEnabled(bEnable);
    m_pAutoSelect->setEnabled(bEnable);
}

void CAutotuningSetupDlg::OnFastTuning() {
    EnableParameterChoice(false);
}

void CAutotuningSetupDlg::OnFineTuning() {
    EnableParameterChoice(true);
}

// Ticking the box writes Pn216 at once, without waiting for Start: 50 goes out as hexadecimal
// 0032. Clearing it only hides the label and sends nothing, so the drive keeps the value, and so
// it does after Cancel.
void CAutotuningSetupDlg::OnCommandFilter() {
    UpdateData(true);
    m_pFilterLabel->hide();
    m_strFilterLabel = "Pn216: " + QString::number(m_nCommandFilter);
    m_pFilterLabel->setText(m_strFilterLabel);
    if (!m_bCommandFilter) return;
    m_pFilterLabel->show();
    CMainFrame* frame = GetMainFrame();
    frame->Request().Begin(REQ_AUTOTUNING);
    frame->m_dlgTerminal.SendWriteFrame(kCommandFilterRegister, DecToHex4(QString::number(m_nCommandFilter)),
                                        REG_WRITE);
}

void CAutotuningSetupDlg::OnNotchFilter() {
    UpdateData(true);
    m_strNotch = m_bNotchFilter ? "0001" : "0000";
    GetMainFrame()->m_bNotchFilter = m_bNotchFilter ? 1 : 0;
}

// Closes the window through OnCancel with or without an open project, so no tuning follows from
// this button.
void CAutotuningSetupDlg::OnSetParameters() {
    if (CParametersView* view = GetMainFrame()->GetParametersView())
        view->ShowAutoTuningRows();
    else
        AfxMessageBox(TranslateString("No project is currently open. Therefore parameters cannot be set."),
                      MB_OK | MB_ICONINFORMATION);
    OnCancel();
}

void CAutotuningSetupDlg::OnOK() {
    // A refused value ends the handler before anything has changed: the window stays open and the
    // frame keeps both its pointer and its earlier choices.
    if (!UpdateData(true)) return;
    EndDialog(IDOK);
    CMainFrame* frame = GetMainFrame();
    frame->m_pAutotuneSetupDlg = nullptr;
    frame->m_bOCA = m_bOCA ? 1 : 0;
    frame->m_bAutotuneFast = m_nTuning == 0;
    frame->m_bAutotuneUserParams = m_nParameters == 0;
    frame->m_nInertiaRatio = static_cast<short>(m_nInertiaRatio);
}

void CAutotuningSetupDlg::OnCancel() {
    // Without this the frame's pointer would outlive the window. The choices that OnOK copies are
    // left as they were in the frame.
    GetMainFrame()->m_pAutotuneSetupDlg = nullptr;
    EndDialog(IDCANCEL);
}
