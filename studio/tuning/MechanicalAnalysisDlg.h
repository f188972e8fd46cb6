#pragma once

// The mechanical analysis (template 218): the drive excites the motor with
// a swept sine in both directions, and the servo drive library TVZELTA
// turns the response into a gain and a phase curve with the estimated
// resonance and anti-resonance frequencies.
//
// KivoStudio does not talk to the drive meanwhile: the main frame's
// Mechanical Analysis command goes off line, and this dialog hands the
// port, baud rate and axis to TVZELTA (loaded from the program's folder,
// TvZeltaLibrary.h) and measures through it. The measurement runs inside
// the progress window (CAnalysisMeasureDlg) as a sequence of steps, each
// polled on the framework's clock, so the window stays live and Stop, F9
// or the program's close (m_bAbort) is seen before the next step begins.
//
// The dialog's parts:
//   MechanicalAnalysisDlg.cpp    set-up, the library and the connection, Start, closing
//   MechanicalAnalysisRun.cpp    the measurement sequence
//   MechanicalAnalysisData.cpp   the conditions, the results as curves and markers, the files
//   MechanicalAnalysisGraph.cpp  the graph tools: scales, colours, zoom, scroll, measure, print
//
// The chart's mouse follows the rules of framework::ChartInteraction.
//
// GUI thread only.

#include <QString>
#include <memory>
#include <vector>

#include "framework/chart/ChartInteraction.h"
#include "framework/dialogs/Dialog.h"
#include "servolib/include/tvzelta.h"
#include "studio/tuning/AnalysisFile.h"
#include "studio/tuning/AnalysisMath.h"
#include "studio/tuning/AnalysisMeasureDlg.h"

class CChart2D;
class CChartAxis;
class CChartGroup;
class CChartLabel;
class CChartMarker;
class CColorPickerCombo;
class CGridCtrl;
class CTvZeltaLibrary;
class QAction;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollBar;
class QSlider;
class QToolBar;

class CMechanicalAnalysisDlg : public CDialog, public framework::ChartInteraction {
public:
    // The measurement's steps are polled this often.
    static constexpr UINT_PTR kRunTimer = 1;
    static constexpr UINT kPollMs = 10;
    // The conditions grid's rows.
    enum ConditionRow {
        ROW_SIGNAL,
        ROW_FREQUENCY,
        ROW_ITERATION,
        ROW_SAMPLING,
        ROW_AMPLITUDE,
        ROW_ROTATIONS,
        ROW_EXECUTIONS,
        CONDITION_ROWS
    };

    // `library`: the file TVZELTA is loaded from (the program's own by default).
    explicit CMechanicalAnalysisDlg(QWidget* pParentWnd = nullptr, const QString& library = QString());
    ~CMechanicalAnalysisDlg() override;

    bool OnInitDialog() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR nIDEvent) override;

    // --- Library and connection (MechanicalAnalysisDlg.cpp) ---
    bool ConnectServo();
    void DisconnectServo();
    void OnStart();
    void Abort() { m_bAbort = true; }
    bool IsConnected() const { return m_bConnected; }
    // What is missing of TVZELTA; empty when every entry point is bound.
    QStringList MissingEntries() const;
    // The bound library while the dialog is open (null before and after).
    CTvZeltaLibrary* Library() { return m_lib.get(); }

    // --- The measurement (MechanicalAnalysisRun.cpp) ---
    // Starts the sequence; called by the progress window once it is up.
    void RunMeasurement();
    bool IsMeasuring() const { return m_runPhase != RunPhase::Idle; }

    // --- Conditions, results, files (MechanicalAnalysisData.cpp) ---
    void InitConditions();
    void FitConditionsGrid();
    void OnBeforeEditCondition(int nRow, int nCol, bool* pCancel);
    void OnAfterEditCondition(int nRow, int nCol);
    bool LoadResults();
    void ShowMarkers();
    void SaveAnalysisAs();
    void OpenAnalysis();
    bool WriteAnalysisFile(const QString& path);
    void ReadAnalysisFile(const QString& path);
    void ExportCsv();
    void SavePicture();
    double EndFrequency() const;

    // --- Graph tools (MechanicalAnalysisGraph.cpp) ---
    void ApplyGainScale();
    void ApplyPhaseScale();
    void ApplyMarkerColors();
    void ZoomUp();
    void ZoomReset();
    void ToggleMeasure();
    void ToggleMarkers();
    void PrintGraph();
    void GoToZoomLevel(int nLevel);
    void OnScrolled();
    void TranslateToolBar();
    void UpdateToolBar();

    bool m_bMeasureAllowed = false;  // set by the main frame before the dialog runs
    bool m_bAbort = false;           // a stop was asked: Stop, F9 or the program's close

    // The records handed to TVZELTA.
    TvServoRecord m_servo{};
    TvFftCondition m_condition{2, 1, 1, {}};
    TvFftReference m_reference{1, 1, 50, 0, 250, 1.0f, 1600.0f};
    short m_nMaxAmplitude = 300;
    short m_nSamplingCycle = 125;
    short m_nPeriodMin = 2;
    short m_nPeriodMax = 20;
    unsigned short m_nPort = 1;
    short m_nAxis = 0;
    int m_nBaud = 9600;

    // The results.
    float m_firstFrequency = 1;
    float m_frequencyStep = 1;
    unsigned short m_nPointCount = 0;
    int m_resonance[3] = {-1, -1, -1};
    int m_antiResonance = -1;
    AxisRange m_gainRange{-40, 40};
    AxisRange m_phaseRange{-170, 170};
    QString m_strCaption = "Graph - 1";

    // The graph tools' state.
    int m_nGainStep = 10;
    int m_nPhaseStep = 36;
    ZoomLevels m_zoom;
    int m_nWindowWidth = ZoomLevels::kFirstWindowLast;

    // Controls.
    CChart2D* m_chart;
    CGridCtrl* m_grid;
    QPushButton* m_btnStart;
    QComboBox* m_cbGainScale;
    QComboBox* m_cbPhaseScale;
    QSlider* m_sliderGain;
    QSlider* m_sliderPhase;
    CColorPickerCombo* m_cbGainColor;
    CColorPickerCombo* m_cbPhaseColor;
    CColorPickerCombo* m_cbResonanceColor;
    CColorPickerCombo* m_cbAntiColor;
    QLineEdit* m_editCaption;
    QScrollBar* m_scroll;
    QToolBar* m_toolBar;
    CAnalysisMeasureDlg m_progress;

private:
    enum class RunPhase { Idle, Begin, ReferencePoll, ServoOn, Vibrate, VibrationPoll, TracePoll };
    enum class Poll { Polling, Done, Failed };

    // Set-up.
    void BuildToolBar();
    QAction* ToolAction(UINT nID) const;
    void SetUpChart();
    void SetUpGraphControls();
    void SetUpLabels();
    // "<done> From <executions> Executions", in the program's language.
    void SetStatusText(const QString& done, int executions);
    void SetStepText(const char* text);
    void ShowConnectionError(const char* text);

    // The sequence's steps.
    void RunStep();
    bool TransferReference();
    void StartDirection();
    void StartVibration();
    void EndVibration();
    Poll PollTransfer(decltype(&::TvFFTTransferRefDataMonitor) monitor);
    void NextDirection();
    // The run ended once a stop was seen (MechanicalAnalysisRun.cpp).
    void StopMeasurement();
    void FinishMeasurement();
    void FailMeasurement();
    void StopRun();

    // Data.
    void ConditionChanged(int nRow, const QString& value);
    void SetFrequencyAxis();
    // The frequency axis over min to max, in the grid picture's columns.
    void SetFrequencyWindow(double min, double max);
    void SetHeaderText();
    void SetFooterToNow();
    AnalysisFile CollectFile() const;
    QStringList ConditionLabels() const;

    // Graph.
    void ApplyScale(bool bGain);
    void ApplyCurveColor(bool bGain);
    void OnSliderMoved(bool bGain);
    void RedrawMarkerLines(bool bGain);
    void SetWindow(int nFirst, int nLast);
    // New curves start without the measurement and the zoom levels of
    // those before them.
    void StartGraph();
    void InvertColors();
    // Bitmap resource nID (a grid) as the plot area's background, through
    // a private file named after `stem` in the temporary folder.
    void SetGridPicture(UINT nID, const char* stem);
    // framework::ChartInteraction
    int PointNumberAt(int x, int y) override;
    void ZoomRefused() override;
    void ZoomEnded(bool bKept) override;
    void RenewReadouts(int x, int y) override;
    void RestoreAxisTitles();
    void AddMeasureCurve();
    void RemoveMeasureCurve();

    std::unique_ptr<CTvZeltaLibrary> m_lib;
    QString m_strLibrary;
    bool m_bConnected = false;
    std::vector<QAction*> m_actions;

    CChartGroup* m_gainGroup = nullptr;
    CChartGroup* m_phaseGroup = nullptr;
    CChartAxis* m_axisX = nullptr;
    CChartAxis* m_axisY = nullptr;
    CChartAxis* m_axisY2 = nullptr;
    CChartMarker* m_markerX = nullptr;
    CChartMarker* m_markerY = nullptr;
    CChartLabel* m_lblPos1 = nullptr;
    CChartLabel* m_lblPos2 = nullptr;
    CChartLabel* m_lblCaption = nullptr;

    // The running sequence.
    RunPhase m_runPhase = RunPhase::Idle;
    int m_nExecution = 1;
    int m_nDirection = 1;
    int m_nStarted = 0;
    int m_nHighest = 0;
    TvStatusRecord m_transfer{};
    int16_t m_nVibration = 0;
};
