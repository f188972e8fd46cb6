#pragma once

// The chart window's view: a form with the trace chart, its two value-axis
// sliders, the time scroll bar, the I/O curves' spin buttons, the "Trigger",
// "Graph Setting" and "Show" grids and the caption. The main frame keeps it
// as m_pChartsView, where trace replies go.
//
// The view sets the chart up and keeps it following the grids; the user
// zooms by dragging over the chart (up to 23 levels), scrolls the zoomed
// window, moves the value axes with the sliders, measures between two
// points, switches to drive units, moves the I/O curves and hides curves.
// The chart's mouse follows the rules of framework::ChartInteraction, whose
// zoom levels are the view's own members.
//
// GUI thread only.

#include <QString>
#include <optional>
#include <vector>

#include "framework/chart/ChartInteraction.h"
#include "framework/chart/ChartZoom.h"
#include "framework/doc/FormView.h"
#include "framework/grid/GridColor.h"
#include "studio/charts/TraceSample.h"

struct ChartFile;
struct ChartFileKeys;
class CChart2D;
class CChartAxis;
class CChartGroup;
class CChartLabel;
class CChartMarker;
class CGridCtrl;
class CCmdUI;
class CUploadDataDlg;
class QLineEdit;
class QPrinter;
class QScrollBar;
class QSlider;

// The chart view's steps of a trace: the main frame posts them to the view
// when a trace reply comes, and the handler takes the reply from the message
// layer and empties it.
enum ChartViewContinuation : UINT {
    WM_TRACE_READ_NEXT = WM_APP + 1,
    WM_TRACE_SETUP_NEXT = WM_APP + 2,
    WM_TRACE_STATUS_REPLY = WM_APP + 3,
};

class CChartsView : public CFormView, private framework::ChartZoomLevels, public framework::ChartInteraction {
public:
    using ZoomWindow = framework::ZoomWindow;
    using ChartZoomLevels::m_aZoom;
    using ChartZoomLevels::m_bMaxZoom;
    using ChartZoomLevels::m_nZoomLevel;

    CChartsView();
    ~CChartsView() override;

    void OnInitialUpdate() override;
    void DoDataExchange(CDataExchange* pDX) override;

    // --- The chart window (the frame's commands reach these) ------------------------------
    // Every curve one point at time 0, value 0; zoom level 0.
    void ClearChart();
    void SetZoomLevel(int nLevel);
    void ShowSampleRange(int nFirst, int nLast);
    void ZoomOut();
    void ResetZoom();

    // The Chart command in debug mode: the grids' code cells are shown.
    void ShowDebugCells();

    // --- The setting grids ------------------------------------------------------------------
    // The I/O signals' choice lists from the catalog.
    void LoadIOSelections();
    void InitGraphGrid();
    // The graph grid's columns fitted to their texts; the list columns' to
    // every value of their lists beside the current cell's button.
    void FitGraphColumns();
    void InitTriggerGrid();
    void OnTriggerBeforeEdit(int nRow, int nCol, bool* pCancel);
    void OnTriggerAfterEdit(int nRow, int nCol);
    void OnTriggerClick();
    void OnGraphBeforeEdit(int nRow, int nCol, bool* pCancel);
    // Also applies a row's scale, colour and name to the chart, column 4.
    void OnGraphAfterEdit(int nRow, int nCol);
    void OnGraphClick();

    // --- The chart's events -----------------------------------------------------------------
    // OnChartMouseDown, OnChartMouseMove (with button 1 and no shift, also
    // how the view renews its readouts), OnChartMouseUp and OnChartDblClick
    // are ChartInteraction's.
    // The chart has drawn itself anew (the chart's event 6): the measure
    // line again (ChartRedrawn).
    void OnChartEvent6();

    // --- Plotting, units and the view's commands ---------------------------------------------
    void PlotTrace();
    void ShiftIOCurve(int nChannel, int nSteps);
    void SetTimeAxisRange(double first, double last);
    void InitShowGrid();
    void OnShowAfterEdit(int nRow, int nCol);
    void OnChangeCaption();
    void OnDriveUnit();
    void OnEnableMeasure();
    void OnShowMarkers();
    // A press of an I/O curve's spin button (delta: the change of position,
    // -1 for the up arrow): true when taken.
    bool OnDeltaposSpinIO(int nChannel, int nDelta);

    // --- Trace set-up and capture (ChartsViewTrace.cpp) ---------------------------------------
    void OnStartTrace();
    void OnUpdateStartTrace(CCmdUI* pCmdUI);
    // false: from step 1; true: the current step.
    void SetupTrace(bool bContinue);
    LRESULT OnTraceSetupNext(WPARAM wParam, LPARAM lParam);
    // The function select was acknowledged: the capture starts.
    void StartTrace();
    void OnTriggerValidateEdit(int nRow, int nCol, bool* pCancel);
    void OnGraphValidateEdit(int nRow, int nCol, bool* pCancel);

    // --- Read-out ------------------------------------------------------------------------------
    // false: the capture is complete, the read-out begins; true: a register read answered.
    void ReadTraceInfo(bool bReply);
    LRESULT OnTraceStatusReply(WPARAM wParam, LPARAM lParam);
    // false: the block reads begin (the upload dialog is open); true: a block arrived.
    void ReadTraceData(bool bReply);
    LRESULT OnTraceReadNext(WPARAM wParam, LPARAM lParam);
    // The two blocks as the trace shown, with the capture's settings read
    // before them; false, and the old trace with its settings kept, when
    // they are garbled.
    bool ParseTraceData();
    // The link went off line: a read-out under way ends, and says so.
    void EndReadOutOffline();

    // --- Chart files (ChartsViewFile.cpp) -----------------------------------------------------
    void OnSaveChart();
    // False (and said) when the file cannot be written; an old file stays whole.
    bool WriteChartFile(const QString& path);
    void ReadChartFile(const QString& path);

    // --- Export and printing (ChartsViewOutput.cpp) --------------------------------------------
    void OnExportData();
    bool ExportDataFile(const QString& path);
    void OnSavePicture();
    void OnPrintChart();
    void OnPrint(QPrinter& printer) override;
    void RestoreAfterPrint();
    void AddMeasureLineToChart();
    void RemoveMeasureLineFromChart();

    // --- State other windows and the tests read ---------------------------------------------
    CChart2D* GetChart() const { return m_chart; }
    CGridCtrl* GetTriggerGrid() const { return m_gridTrigger; }
    CGridCtrl* GetGraphGrid() const { return m_gridGraph; }
    // Where the chart and its settings show on the screen (global
    // coordinates): what a window lying over the view hides of it.
    QRect ShownContentsRect() const;
    CGridCtrl* GetShowGrid() const { return m_gridShow; }
    QSlider* GetSlider(int nAxis) const { return nAxis == 1 ? m_sliderY : m_sliderY2; }
    QScrollBar* GetTimeScrollBar() const { return m_scrollTime; }

    int m_nVisibleCount = 0;
    int m_nSampleCount = 0;
    std::vector<TraceSample> m_arrSamples;
    std::vector<TraceSample> m_arrRawSamples;
    int m_nPointCount = 36000;
    double m_dTimeMax = 0, m_dTimeMin = 0;
    double m_dCh1Max = 0, m_dCh1Min = 0;
    double m_dCh2Max = 0, m_dCh2Min = 0;
    QString m_strIO1List, m_strIO2List;
    QString m_strIO1Code, m_strIO2Code;
    double m_dScale1 = 1, m_dScale2 = 1;
    int m_bDriveUnits = 0;
    QString m_strCh1Code, m_strCh2Code;
    int m_nOriginIO1 = 0, m_nOriginIO2 = 0;
    QString m_strCh1Unit, m_strCh2Unit;
    QString m_strLastLevel;
    QString m_strCaption = QStringLiteral("Graph - 1");
    // The unit factors; 1 until the drive's scale reply or a chart file
    // gives them.
    double m_dUserScale1 = 1, m_dUserScale2 = 1;
    double m_dDriveScale1 = 1, m_dDriveScale2 = 1;
    // The capture's trigger index, sampling code and pre-trigger samples.
    int m_nTriggerAddress = 0;
    int m_nSamplingCycle = 0;
    int m_nPreTriggerCount = 0;
    // The same of the capture being read out, which the chart takes only
    // with its samples: a read-out that fails leaves the chart as it was.
    struct CaptureSettings {
        int triggerAddress = 0;
        int samplingCycle = 0;
        int preTriggerCount = 0;
    };
    CaptureSettings m_readOut;
    CUploadDataDlg* m_pUploadDlg = nullptr;
    QString m_strReplyCh1, m_strReplyCh2;
    int m_nOutputPointCount = 0;
    static int s_nSetupStep;
    static int s_nInfoStep;
    static int s_nReadStep;

private:
    void BuildForm();
    void ConnectControls();
    void UpdateCommands(UINT nID, CCmdUI* pCmdUI);

    // --- Chart set-up (ChartsViewDisplay.cpp) ---
    void SetUpChartObjects();
    void SetUpChartLooks();
    void AddLabels();
    void KeepLabelRowFree();
    void ResetGroupData(CChartGroup* group);
    // What zooming out and resetting share after the window is shown.
    void ResetZoomEnd();
    void OnSliderDraw(int nAxis);
    void OnSliderReleased();
    void OnTimeScrolled();
    // framework::ChartInteraction
    int PointNumberAt(int x, int y) override;
    void ZoomRefused() override;
    void ZoomEnded(bool bKept) override;
    void RenewReadouts(int x, int y) override;

    // --- Grids (ChartsViewGrids.cpp) ---
    void ApplyValueAxisScale(int nChannel);
    void ApplyRowColours();
    // The colour a graph grid row names, in the program's language or in
    // English.
    OLE_COLOR RowColour(int nRow) const;
    // A colour name of the graph grid as a chart file keeps it: in English,
    // so that the file reads in any language; a name not of the grid's list
    // as it is.
    static QString StoredColourName(const QString& shown);
    // A colour name of a chart file as the graph grid shows it.
    static QString ShownColourName(const QString& stored);
    void RestoreAxisTitles();
    QString GraphCell(int nRow, int nCol) const;
    QString TriggerCell(int nRow, int nCol) const;
    int GraphScale(int nRow) const;

    // --- Trace (ChartsViewTrace.cpp) ---
    std::optional<QString> TriggerLevelWord() const;
    // Ends the set-up with a message; the link goes back to its status poll.
    void AbandonSetup(const QString& message);
    void SetExtremes();
    // The sampling time of m_nSamplingCycle on the chart.
    void ShowSamplingTime();

    // --- Files and outputs ---
    // The keys the grids' rows have in a chart file.
    ChartFileKeys ChartKeys() const;
    ChartFile CollectChartFile() const;
    QString GraphKey(int nRow) const;
    void ShowChartFile(const ChartFile& file);
    // The samples with their I/O levels, plotted on axes as the graph grid
    // sets them; none empty the chart.
    void ShowSamples(const std::vector<TraceSample>& samples);
    void SetOutputStyles(bool bPrinting);

    // --- Plotting (ChartsViewPlot.cpp) ---
    // A new trace plotted and shown whole, at zoom level 0.
    void ShowNewTrace();
    // A new chart of m_nSampleCount samples starts without the measurement
    // and the zoom levels of the chart before it.
    void StartChart();
    void LoadCurves();
    void SetCurvePattern(int nShowRow, bool bShown);

    CChart2D* m_chart = nullptr;
    CGridCtrl* m_gridGraph = nullptr;
    CGridCtrl* m_gridTrigger = nullptr;
    CGridCtrl* m_gridShow = nullptr;
    QSlider* m_sliderY = nullptr;
    QSlider* m_sliderY2 = nullptr;
    QScrollBar* m_scrollTime = nullptr;
    QLineEdit* m_editCaption = nullptr;

    CChartGroup* m_group1 = nullptr;
    CChartGroup* m_group2 = nullptr;
    CChartAxis* m_axisX = nullptr;
    CChartAxis* m_axisY = nullptr;
    CChartAxis* m_axisY2 = nullptr;
    CChartMarker* m_markerX = nullptr;
    CChartMarker* m_markerY = nullptr;
    CChartLabel* m_lblPos1 = nullptr;
    CChartLabel* m_lblPos2 = nullptr;
    CChartLabel* m_lblIO1 = nullptr;
    CChartLabel* m_lblIO2 = nullptr;
    CChartLabel* m_lblIO1Zero = nullptr;
    CChartLabel* m_lblIO2Zero = nullptr;
    CChartLabel* m_lblCaption = nullptr;
    CChartLabel* m_lblSampling = nullptr;
    CChartLabel* m_lblTrace = nullptr;
};
