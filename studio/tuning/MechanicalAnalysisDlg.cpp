// The mechanical analysis dialog's set-up, its library and connection,
// Start, and closing.

#include "studio/tuning/MechanicalAnalysisDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QToolBar>
#include <QVBoxLayout>

#include "framework/chart/Chart2D.h"
#include "framework/comm/SerialCommCtrl.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "studio/app/MainFrame.h"
#include "studio/support/ColorPickerCombo.h"
#include "studio/support/RunStops.h"
#include "studio/support/Translate.h"
#include "studio/tuning/TuningResource.h"
#include "studio/tuning/TvZeltaLibrary.h"

namespace {

// The chart setting that shows the chart's own diagnostics, as in the
// program's other chart windows.
constexpr DISPID kChartDebugProperty = 13;
constexpr int kServoIdForSelection = 2;
// The most characters the caption field accepts; the limit is set on the edit control, not on
// m_strCaption itself.
constexpr int kMaxCaption = 70;

const char* const kInitFailed = "Error in process initialization.Go Off-line mode";
const char* const kConnectFailed = "Error when establishing connection.Go Off-line mode";

// Puts a label in front of a control. Adding the control to the layout makes the new box its Qt
// parent, while the dialog's own pointer to it stays valid; the box belongs to `parent`.
QWidget* Labelled(QWidget* parent, const char* text, QWidget* control) {
    auto* box = new QWidget(parent);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(text, box));
    layout->addWidget(control, 1);
    return box;
}

}  // namespace

// Creates and lays out the widgets only. The library, the connection and the chart's contents wait
// for OnInitDialog, because the main frame sets m_bMeasureAllowed between construction and running
// the dialog.
CMechanicalAnalysisDlg::CMechanicalAnalysisDlg(QWidget* pParentWnd, const QString& library)
    : CDialog(IDD_MECHANICAL_ANALYSIS, pParentWnd),
      m_chart(new CChart2D(this, IDC_ANALYSIS_CHART)),
      m_grid(new CGridCtrl(this, IDC_ANALYSIS_CONDITIONS)),
      m_btnStart(new QPushButton("Start", this)),
      m_cbGainScale(new QComboBox(this)),
      m_cbPhaseScale(new QComboBox(this)),
      m_sliderGain(new QSlider(Qt::Vertical, this)),
      m_sliderPhase(new QSlider(Qt::Vertical, this)),
      m_cbGainColor(new CColorPickerCombo(this)),
      m_cbPhaseColor(new CColorPickerCombo(this)),
      m_cbResonanceColor(new CColorPickerCombo(this)),
      m_cbAntiColor(new CColorPickerCombo(this)),
      m_editCaption(new QLineEdit(this)),
      m_scroll(new QScrollBar(Qt::Horizontal, this)),
      m_toolBar(new QToolBar(this)),
      m_progress(*this),
      m_strLibrary(library) {
    setWindowTitle("Mechanical Analysis");
    // The default caption, in the program's language.
    m_strCaption = TranslateString(m_strCaption);
    const std::pair<QWidget*, int> ids[] = {{m_btnStart, IDC_ANALYSIS_START},
                                            {m_cbGainScale, IDC_ANALYSIS_GAIN_SCALE},
                                            {m_cbPhaseScale, IDC_ANALYSIS_PHASE_SCALE},
                                            {m_sliderGain, IDC_ANALYSIS_GAIN_SLIDER},
                                            {m_sliderPhase, IDC_ANALYSIS_PHASE_SLIDER},
                                            {m_cbGainColor, IDC_ANALYSIS_GAIN_COLOR},
                                            {m_cbPhaseColor, IDC_ANALYSIS_PHASE_COLOR},
                                            {m_cbResonanceColor, IDC_ANALYSIS_RESONANCE_COLOR},
                                            {m_cbAntiColor, IDC_ANALYSIS_ANTI_COLOR},
                                            {m_editCaption, IDC_ANALYSIS_CAPTION},
                                            {m_scroll, IDC_ANALYSIS_SCROLL}};
    for (const auto& [control, nID] : ids) SetDlgCtrlID(control, nID);
    m_editCaption->setMaxLength(kMaxCaption);
    // An auto-default button in a Qt dialog can be pressed by Enter typed in another field, such
    // as the caption. This one leads to a moving motor, so it takes a deliberate click.
    m_btnStart->setAutoDefault(false);
    // Fills m_actions, which TranslateToolBar and UpdateToolBar search later, so it has to come
    // before either of them.
    BuildToolBar();

    auto* plot = new QGridLayout;
    plot->addWidget(m_sliderGain, 0, 0);
    plot->addWidget(m_chart, 0, 1);
    plot->addWidget(m_sliderPhase, 0, 2);
    plot->addWidget(m_scroll, 1, 1);
    plot->setColumnStretch(1, 1);
    plot->setRowStretch(0, 1);

    auto* side = new QVBoxLayout;
    side->addWidget(m_btnStart);
    side->addWidget(m_grid, 1);
    side->addWidget(Labelled(this, "Gain Scale", m_cbGainScale));
    side->addWidget(Labelled(this, "Phase Scale", m_cbPhaseScale));
    side->addWidget(Labelled(this, "Gain Color", m_cbGainColor));
    side->addWidget(Labelled(this, "Phase Color", m_cbPhaseColor));
    side->addWidget(Labelled(this, "Resonance Color", m_cbResonanceColor));
    side->addWidget(Labelled(this, "Anti-Resonance Color", m_cbAntiColor));
    side->addWidget(Labelled(this, "Caption", m_editCaption));

    auto* body = new QHBoxLayout;
    body->addLayout(plot, 3);
    body->addLayout(side, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(m_toolBar);
    layout->addLayout(body, 1);

    connect(m_btnStart, &QPushButton::clicked, this, [this] { OnStart(); });
    // BeforeEdit carries a cancel flag, so a cell's edit can be refused before it opens; AfterEdit
    // reports the finished edit.
    connect(m_grid, &CGridCtrl::BeforeEdit, this, &CMechanicalAnalysisDlg::OnBeforeEditCondition);
    connect(m_grid, &CGridCtrl::AfterEdit, this, &CMechanicalAnalysisDlg::OnAfterEditCondition);
    resize(1000, 640);
}

// The run is stopped before the connection it measures through is taken down. After OnCancel the
// library is already gone and DisconnectServo returns at once; the call matters when the dialog is
// destroyed without passing through there.
CMechanicalAnalysisDlg::~CMechanicalAnalysisDlg() {
    StopRun();
    DisconnectServo();
}

// The list is also empty while no library is loaded, that is before OnInitDialog and after
// OnCancel, so an empty result alone does not prove that the library is bound.
QStringList CMechanicalAnalysisDlg::MissingEntries() const {
    return m_lib ? m_lib->Missing() : QStringList();
}

// The order matters: the library and the connection come first, so that the limits read from the
// drive are in the members before InitConditions, and SetUpChart fetches the groups, axes and
// labels that SetUpGraphControls then works on. A failed connection does not close the dialog; it
// only leaves Start disabled.
bool CMechanicalAnalysisDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_lib = m_strLibrary.isEmpty() ? std::make_unique<CTvZeltaLibrary>()
                                   : std::make_unique<CTvZeltaLibrary>(m_strLibrary.toStdString());
    m_bConnected = false;
    // Without a main frame or its port object, the members keep their defaults: port 1, 9600 baud,
    // axis 0.
    if (const CMainFrame* frame = GetMainFrame()) {
        m_nAxis = frame->m_nAxisAddress;
        if (frame->m_pComm) {
            m_nPort = static_cast<unsigned short>(frame->m_pComm->GetCommPort());
            // The baud rate is the first comma-separated field of the settings: "19200,n,8,1"
            // gives 19200.
            m_nBaud = frame->m_pComm->GetSettings().section(',', 0, 0).toInt();
        }
        m_chart->SetProperty(kChartDebugProperty, frame->m_bDebug ? 1 : 0);
    }
    if (!m_lib->IsBound()) {
        // Nothing is called through an entry that is not there.
        AfxMessageBox(TranslateString("The servo drive library is missing or incomplete; the measurement "
                                      "cannot be started. Missing:") +
                          "\n" + m_lib->Missing().join("\n"),
                      MB_OK | MB_ICONWARNING);
    } else if (m_bMeasureAllowed && ConnectServo()) {
        m_bConnected = true;
        // The limit queries stand between Begin and End, as the servo test in OnStart does. They
        // write straight into the members, which hold defaults until then.
        m_lib->TvFFTBegin(m_nAxis);
        m_lib->TvFFTGetAmplitudeData(m_nAxis, 1, &m_nMaxAmplitude);
        m_lib->TvFFTGetSamplingCycle(m_nAxis, &m_nSamplingCycle);
        m_lib->TvFFTGetPeriodRange(m_nAxis, &m_nPeriodMin, &m_nPeriodMax);
        m_lib->TvFFTEnd(m_nAxis);
    } else if (m_bMeasureAllowed) {
        // ConnectServo returns at the first failing step without undoing the earlier ones, so an
        // opened port or a started library is given back here.
        DisconnectServo();
    }
    m_btnStart->setEnabled(m_bConnected);
    InitConditions();
    SetUpChart();
    SetUpGraphControls();
    TranslateWindow(*this);
    TranslateToolBar();
    UpdateToolBar();
    return true;
}

// Starts the library, opens the port, detects the servo and selects it, in that order; each call
// reports success with 1. The || stops detection from being tried on a port that did not open. On
// false the caller has to call DisconnectServo.
bool CMechanicalAnalysisDlg::ConnectServo() {
    if (m_lib->TvDLLInitialAPI(TV_LANGUAGE_ENGLISH) != 1) {
        ShowConnectionError(kInitFailed);
        return false;
    }
    if (m_lib->TvConnectRSOpenComm(static_cast<int16_t>(m_nPort), static_cast<uint32_t>(m_nBaud)) != 1 ||
        m_lib->TvConnectDetectServo(m_nAxis, &m_servo) != 1) {
        ShowConnectionError(kConnectFailed);
        return false;
    }
    // Set after detection, which is handed the same record to fill, and before the record goes to
    // the selection.
    m_servo.servo_id = kServoIdForSelection;
    if (m_lib->TvConnectSelectServo(&m_servo) != 1) {
        ShowConnectionError(kConnectFailed);
        return false;
    }
    return true;
}

// The message depends on the library's last error code: code 5 gives "5 - " and the translated
// text, while code 0 shows nothing.
void CMechanicalAnalysisDlg::ShowConnectionError(const char* text) {
    int32_t code = 0;
    m_lib->TvGetLastError(&code);
    if (code != 0) AfxMessageBox(QString::asprintf("%d - ", code) + TranslateString(text));
}

// Undoes ConnectServo in reverse: servo, port, library. Does nothing without a bound library, so
// it may be called again after the library was released.
void CMechanicalAnalysisDlg::DisconnectServo() {
    if (!m_lib || !m_lib->IsBound()) return;
    m_lib->TvConnectReleaseServo();
    m_lib->TvConnectRSCloseComm(static_cast<int16_t>(m_nPort));
    m_lib->TvDLLExitAPI();
    m_bConnected = false;
}

void CMechanicalAnalysisDlg::OnStart() {
    if (!m_bConnected) return;
    // Begin, the servo test and End also release a claim that an aborted
    // measurement left open.
    m_lib->TvFFTBegin(m_nAxis);
    int32_t on = 0;
    // The test needs both a successful query and a nonzero state to refuse the run. Either way End
    // follows, so that the Begin above does not stay open.
    if (m_lib->TvFFTServoOff(m_nAxis, &on) == 1 && on) {
        m_lib->TvFFTEnd(m_nAxis);
        AfxMessageBox(
            TranslateString("The servo is currently ON.\nExcitation/Measurement cannot be performed "
                            "while the servo is tuned ON.\nContinue after turning the servo OFF."));
        m_btnStart->setEnabled(false);
        return;
    }
    m_lib->TvFFTEnd(m_nAxis);
    if (MessageBox(TranslateString("Pay attention that motor starts moving"), TranslateString("WARNING !!!"),
                   MB_OKCANCEL | MB_ICONWARNING) != IDOK)
        return;
    // Cleared before the save question and not after it, so that a stop asked for while the
    // question or its file dialog is open still reaches MayStart.
    m_bAbort = false;
    // Closes an open cell editor, so that the last condition typed counts.
    m_grid->SetRow(m_grid->GetRow());
    // Series 1 of the gain group has no points until a graph was measured or loaded, so the first
    // run does not ask.
    if (m_gainGroup->GetData()->GetNumPoints(1) > 2 &&
        AfxMessageBox(TranslateString("The graph was not saved.\nDo you want to save the graph ? "),
                      MB_YESNO | MB_ICONWARNING) == IDYES)
        SaveAnalysisAs();
    // A close the program was asked for answered the question (or its file
    // dialog), or F9 came meanwhile: the motor is not set moving for it.
    if (!MayStart(m_bAbort)) return;
    // The measurement runs inside this modal call. Afterwards the point count may have changed,
    // and with it which tool buttons are usable.
    m_progress.DoModal();
    UpdateToolBar();
}

// A close is ignored while a measurement runs. Otherwise the servo is released before the library
// object is destroyed, because the release calls go through it.
void CMechanicalAnalysisDlg::OnCancel() {
    if (IsMeasuring()) return;
    DisconnectServo();
    m_lib.reset();
    CDialog::OnCancel();
}
