// The mechanical analysis's graph tools: the tool bar, the chart's set-up,
// the value axes' scales and sliders, the colours, the caption, zooming
// and scrolling along the frequency axis, the two-point measurement, the
// value read-out with its markers, and printing.

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPixmap>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolBar>
#include <cmath>

#include "framework/chart/Chart2D.h"
#include "framework/chart/ChartAxisMath.h"
#include "framework/resource/StringTable.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "studio/Resource.h"
#include "studio/app/ProgramImages.h"
#include "studio/support/ColorPickerCombo.h"
#include "studio/support/MessageBeep.h"
#include "studio/support/Picture.h"
#include "studio/support/Translate.h"
#include "studio/tuning/MechanicalAnalysisDlg.h"
#include "studio/tuning/TuningResource.h"

namespace {

// OLE_COLOR holds blue, green and red from the high byte to the low one, so red is 0x0000FF and
// yellow, red plus green, is 0x00FFFF.
constexpr OLE_COLOR kRed = 0x0000FF;
constexpr OLE_COLOR kWhite = 0xFFFFFF;
constexpr OLE_COLOR kBlack = 0x000000;
constexpr OLE_COLOR kYellow = 0x00FFFF;
constexpr OLE_COLOR kBlue = 0xFF0000;
// Keeps the three colour bytes when a colour is complemented; the top byte of an OLE_COLOR is not
// part of an RGB value and has to stay zero.
constexpr OLE_COLOR kAllColorBits = 0xFFFFFF;

constexpr int kMaxGainScale = 500;
constexpr int kMaxPhaseScale = 120;
// Both slider ranges are starting values: ApplyScale replaces them with the limits of the axis
// window during set-up.
constexpr int kGainSliderRange = 1100;
constexpr int kPhaseSliderRange = 540;
constexpr int kMeasureSeries = 3;  // of the phase group, for the picture
// The phase axis setting that a chosen phase scale clears.
constexpr DISPID kAxisScaleObject = 9;
constexpr DISPID kAxisScaleSetting = 1;
// The images stand side by side in the strip, so image n starts at pixel 19 * n; image 5 starts at
// 95.
constexpr int kToolImageWidth = 19;
// The grid picture behind the plot area cuts it into ten columns.
constexpr int kGridColumns = 10;
// The strip has no printer: Print's image is a bitmap of its own.
constexpr int kPrintImage = -1;

// The first item of both scale boxes. ApplyScale recognises the automatic scale by comparing the
// box's text with this string, so the item has to keep exactly this text.
const char* const kAuto = "AUTO";
const char* const kFrequencyTitle = "Frequency[Hz]";
const char* const kGainTitle = "Gain[dB]";
const char* const kPhaseTitle = "Phase[deg]";

// The prompt has two parts separated by a line break; the part after the break becomes the
// button's text and tip.
struct ToolButton {
    UINT nID;
    int image;  // in the chart windows' tool bar strip, or kPrintImage
    const char* prompt;
};
// 0 marks a separator.
constexpr ToolButton kToolButtons[] = {
    {ID_ANALYSIS_SAVE, 0, "Save the analysis\nSave"},
    {ID_ANALYSIS_OPEN, 1, "Open an analysis\nOpen"},
    {0, 0, nullptr},
    {ID_ANALYSIS_PRINT, kPrintImage, "Print the graph\nPrint"},
    {0, 0, nullptr},
    {ID_ANALYSIS_ZOOM_UP, 2, "Go back one zoom level\nUp one zoom level"},
    {ID_ANALYSIS_ZOOM_RESET, 3, "Show the whole graph\nReset Zoom"},
    {0, 0, nullptr},
    {ID_ANALYSIS_MEASURE, 5, "Measure between two points\nEnable Measure"},
    {ID_ANALYSIS_MARKERS, 6, "Show the value markers\nShow Markers"},
    {0, 0, nullptr},
    {ID_ANALYSIS_PICTURE, 8, "Save the graph as a bitmap\nSave graph as picture"},
    {ID_ANALYSIS_EXPORT, 9, "Export the curves as CSV\nExport graph data"},
};

// Size, underline and family are changed on a copy of the chart's font; an empty family keeps the
// base font's own.
QFont LabelFont(const QFont& base, double points, bool underline = false, const QString& family = {}) {
    QFont font = base;
    font.setPointSizeF(points);
    font.setUnderline(underline);
    if (!family.isEmpty()) font.setFamily(family);
    return font;
}

}  // namespace

// --- Tool bar ------------------------------------------------------------------------------------

void CMechanicalAnalysisDlg::BuildToolBar() {
    // A function-local static runs its initializer once per process, so opening the dialog again
    // does not register the prompts a second time. They must be registered before the loop below
    // loads them by ID.
    static const bool registered = [] {
        for (const ToolButton& button : kToolButtons)
            if (button.nID != 0) CStringTable::Register(button.nID, QString::fromUtf8(button.prompt));
        return true;
    }();
    (void)registered;
    QPixmap strip(ToolBarStripPath(IDR_CHART_TEMPLATE));
    // Magenta marks the transparent pixels of the strip. The mask is set before the strip is cut,
    // so that each copied image carries its part of it.
    strip.setMask(strip.createMaskFromColor(QColor(0xFF, 0x00, 0xFF)));
    m_toolBar->setIconSize(QSize(kToolImageWidth, kToolImageWidth));
    // One handler for each button of kToolButtons, in the same order and without the separators. A
    // button added, removed or moved there needs the same change here, or the buttons after it run
    // the wrong command.
    void (CMechanicalAnalysisDlg::*handlers[])() = {
        &CMechanicalAnalysisDlg::SaveAnalysisAs, &CMechanicalAnalysisDlg::OpenAnalysis,
        &CMechanicalAnalysisDlg::PrintGraph,     &CMechanicalAnalysisDlg::ZoomUp,
        &CMechanicalAnalysisDlg::ZoomReset,      &CMechanicalAnalysisDlg::ToggleMeasure,
        &CMechanicalAnalysisDlg::ToggleMarkers,  &CMechanicalAnalysisDlg::SavePicture,
        &CMechanicalAnalysisDlg::ExportCsv};
    int handler = 0;
    for (const ToolButton& button : kToolButtons) {
        if (button.nID == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        const QString prompt = AfxLoadString(button.nID);
        QAction* action = m_toolBar->addAction(AfxExtractSubString(prompt, 1));
        // The ID is what ToolAction and TranslateToolBar find the action's button and prompt by.
        action->setData(button.nID);
        action->setIcon(button.image == kPrintImage
                            ? ProgramBitmap(IDB_ANALYSIS_PRINT)
                            : strip.copy(button.image * kToolImageWidth, 0, kToolImageWidth, strip.height()));
        // A click flips the check of a checkable action by itself; the UpdateToolBar after the
        // handler then sets it to the real state of the measure mode or the markers.
        action->setCheckable(button.nID == ID_ANALYSIS_MEASURE || button.nID == ID_ANALYSIS_MARKERS);
        // The handler is copied into the lambda, because the index has moved on by the time the
        // button is clicked.
        connect(action, &QAction::triggered, this, [this, h = handlers[handler]] {
            (this->*h)();
            UpdateToolBar();
        });
        m_actions.push_back(action);
        ++handler;
    }
}

// Gives null for an ID without a button. UpdateToolBar uses the result unchecked, so the IDs it
// asks for have to stay in kToolButtons.
QAction* CMechanicalAnalysisDlg::ToolAction(UINT nID) const {
    for (QAction* action : m_actions)
        if (action->data().toUInt() == nID) return action;
    return nullptr;
}

void CMechanicalAnalysisDlg::TranslateToolBar() {
    // The language cannot change while the modal dialog is open: the tips
    // are translated once, not at every update of the buttons.
    for (QAction* action : m_actions) {
        // The text is taken from the registered prompt again and not from the action, so the
        // translation always starts from the original wording.
        const QString tip = TranslateString(AfxExtractSubString(AfxLoadString(action->data().toUInt()), 1));
        action->setText(tip);
        action->setToolTip(tip);
    }
}

// Derives the state of these buttons from the zoom level, the point count, the measure mode and
// the markers. Code that changes one of them has to call this, unless it runs from a tool button,
// which does so afterwards. The marker pointer is null until SetUpChart.
void CMechanicalAnalysisDlg::UpdateToolBar() {
    ToolAction(ID_ANALYSIS_ZOOM_UP)->setEnabled(m_zoom.Current() > 0);
    ToolAction(ID_ANALYSIS_ZOOM_RESET)->setEnabled(m_zoom.Current() > 0);
    ToolAction(ID_ANALYSIS_MEASURE)->setEnabled(m_nPointCount != 0);
    ToolAction(ID_ANALYSIS_MEASURE)->setChecked(IsMeasureMode());
    ToolAction(ID_ANALYSIS_MARKERS)->setEnabled(m_nPointCount != 0);
    ToolAction(ID_ANALYSIS_MARKERS)->setChecked(m_markerX && m_markerX->GetIsShowing());
}

// --- Set-up --------------------------------------------------------------------------------------

void CMechanicalAnalysisDlg::SetUpChart() {
    // Group 1 is drawn against the y axis with the gain, group 2 against y2 with the phase. The
    // pointers fetched here are used unchecked by the scale, colour and zoom methods, so this runs
    // before SetUpGraphControls.
    m_gainGroup = m_chart->GetChartGroup(1);
    m_phaseGroup = m_chart->GetChartGroup(2);
    m_axisX = m_chart->GetAxis(QStringLiteral("x"));
    m_axisY = m_chart->GetAxis(QStringLiteral("y"));
    m_axisY2 = m_chart->GetAxis(QStringLiteral("y2"));
    m_markerX = m_chart->GetMarker(QStringLiteral("x"));
    m_markerY = m_chart->GetMarker(QStringLiteral("y"));
    // Batching holds back the repaints until it is switched off, so the many settings show as one
    // redraw.
    m_chart->SetIsBatched(true);
    RestoreAxisTitles();
    // A point with the hole value is left out of the drawing, which lets series in one group have
    // values at different points.
    m_gainGroup->GetData()->SetHoleValue(CHART_HOLE_VALUE);
    m_phaseGroup->GetData()->SetHoleValue(CHART_HOLE_VALUE);
    // Gain series 1 is the curve and 2 to 4 are the lines of up to three resonances. In the phase
    // group 1 is the curve, 2 the anti-resonance line and 3 the measure line.
    m_gainGroup->GetData()->SetNumSeries(4);
    m_phaseGroup->GetData()->SetNumSeries(kMeasureSeries);
    // No points means no graph yet; OnStart's save question relies on this count.
    m_gainGroup->GetData()->SetNumPoints(1, 0);
    m_phaseGroup->GetData()->SetNumPoints(1, 0);
    SetHeaderText();
    SetFooterToNow();
    for (CChartMarker* marker : {m_markerX, m_markerY}) {
        // The markers start hidden and without a position; ToggleMarkers shows them.
        marker->SetValue(CHART_HOLE_VALUE);
        marker->SetLineColor(kYellow);
        marker->SetLineWidth(1);
        marker->SetLinePattern(CHART_LINE_SOLID);
        marker->SetIsShowing(false);
    }
    const std::pair<int, int> resonancePatterns[] = {
        {2, CHART_LINE_SOLID}, {3, CHART_LINE_DASHDOT}, {4, CHART_LINE_DASHDOTDOT}};
    // The resonances share one colour, so the line pattern is what tells the first, second and
    // third apart.
    for (const auto& [series, pattern] : resonancePatterns) {
        m_gainGroup->GetStyle(series)->SetLinePattern(pattern);
        m_gainGroup->GetStyle(series)->SetLineWidth(2);
    }
    m_phaseGroup->GetStyle(2)->SetLinePattern(CHART_LINE_DASH);
    m_phaseGroup->GetStyle(2)->SetLineWidth(2);
    // The measure line stays invisible until AddMeasureCurve gives it a pattern.
    m_phaseGroup->GetStyle(kMeasureSeries)->SetLinePattern(CHART_LINE_NONE);
    SetUpLabels();
    SetFrequencyAxis();
    SetGridPicture(IDB_ANALYSIS_SCREEN_GRID, "Grid1");
    m_chart->SetIsBatched(false);

    // Comes after SetUpLabels, because the two position labels are dereferenced here.
    ConnectChart(*m_chart, *this, *m_lblPos1, *m_lblPos2, m_zoom);
    connect(m_chart, &CChart2D::Repainted, this, [this] { ChartRedrawn(); });
}

void CMechanicalAnalysisDlg::SetUpLabels() {
    const QFont base = m_chart->font();
    const auto add = [&](const char* name, const QString& text, OLE_COLOR color, const QFont& font,
                         QPoint at) {
        CChartLabel* label = m_chart->AddLabel(QString::fromLatin1(name));
        label->SetText(text);
        label->SetForeColor(color);
        label->SetFont(font);
        label->SetPixelPosition(at.x(), at.y());
        return label;
    };
    // The two "+" signs mark the ends of a measurement. They are placed in pixels, not in data
    // coordinates, so zooming leaves them where they are on the screen.
    m_lblPos1 = add("Pos1", "+", kRed, LabelFont(base, 18), {0, 0});
    m_lblPos2 = add("Pos2", "+", kRed, LabelFont(base, 18), {0, 0});
    m_lblPos1->SetIsShowing(false);
    m_lblPos2->SetIsShowing(false);
    m_lblCaption =
        add("Caption", m_strCaption, kWhite, LabelFont(base, 9.75, true, "Arial Black"), {223, 70});
    // The caption has a background of its own, so InvertColors has to turn both of its colours.
    m_lblCaption->SetBackColor(kBlack);
}

// Sets the first values and applies them by hand; the signals are connected at the end, so that
// filling the controls does not run the handlers on a half-prepared dialog.
void CMechanicalAnalysisDlg::SetUpGraphControls() {
    const auto fill = [](QComboBox* box, int max) {
        const QSignalBlocker quiet(box);
        box->clear();
        box->addItem(kAuto);
        // Item 0 is AUTO, so the item at index n is the scale n.
        for (int value = 1; value <= max; ++value) box->addItem(QString::number(value));
        box->setCurrentIndex(0);
    };
    fill(m_cbGainScale, kMaxGainScale);
    fill(m_cbPhaseScale, kMaxPhaseScale);
    m_sliderGain->setRange(-kGainSliderRange, kGainSliderRange);
    m_sliderPhase->setRange(-kPhaseSliderRange, kPhaseSliderRange);
    m_sliderGain->setValue(0);
    m_sliderPhase->setValue(0);
    const std::pair<CColorPickerCombo*, const char*> colours[] = {{m_cbGainColor, "Lime"},
                                                                  {m_cbPhaseColor, "Yellow"},
                                                                  {m_cbResonanceColor, "Red"},
                                                                  {m_cbAntiColor, "Aqua"}};
    for (const auto& [box, name] : colours) box->SelectColorByName(name);
    // The colour boxes are not connected yet, so their first choice has to be carried to the
    // curves, axes and marker lines here.
    ApplyCurveColor(true);
    ApplyCurveColor(false);
    ApplyMarkerColors();
    {
        const QSignalBlocker quiet(m_editCaption);
        m_editCaption->setText(m_strCaption);
    }
    ApplyGainScale();
    ApplyPhaseScale();
    // The reset comes first, because GoToZoomLevel takes its window from m_zoom and not from the
    // level it is given.
    m_zoom.Reset();
    GoToZoomLevel(0);

    connect(m_cbGainScale, &QComboBox::currentIndexChanged, this, [this] { ApplyGainScale(); });
    connect(m_cbPhaseScale, &QComboBox::currentIndexChanged, this, [this] { ApplyPhaseScale(); });
    connect(m_sliderGain, &QSlider::valueChanged, this, [this] { OnSliderMoved(true); });
    connect(m_sliderPhase, &QSlider::valueChanged, this, [this] { OnSliderMoved(false); });
    connect(m_cbGainColor, &QComboBox::currentIndexChanged, this, [this] { ApplyCurveColor(true); });
    connect(m_cbPhaseColor, &QComboBox::currentIndexChanged, this, [this] { ApplyCurveColor(false); });
    connect(m_cbResonanceColor, &QComboBox::currentIndexChanged, this, [this] { ApplyMarkerColors(); });
    connect(m_cbAntiColor, &QComboBox::currentIndexChanged, this, [this] { ApplyMarkerColors(); });
    // The member and the label are kept equal to the field; the member is what SetUpLabels starts
    // the label from.
    connect(m_editCaption, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_strCaption = text;
        m_lblCaption->SetText(text);
    });
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] {
        // While the thumb is dragged the graph stays still and follows on release; arrow and page
        // clicks scroll it at once.
        if (!m_scroll->isSliderDown()) OnScrolled();
    });
    connect(m_scroll, &QScrollBar::sliderReleased, this, &CMechanicalAnalysisDlg::OnScrolled);
}

// --- Scales, sliders, colours --------------------------------------------------------------------

void CMechanicalAnalysisDlg::ApplyGainScale() {
    ApplyScale(true);
}

void CMechanicalAnalysisDlg::ApplyPhaseScale() {
    ApplyScale(false);
}

// Sets one value axis from its scale box: AUTO or an empty text derives the step from the range of
// the data, and a chosen number such as 20 is the step itself. The step also spaces ticks and
// annotations and is kept for OnSliderMoved. The window is always put back to slider position 0.
void CMechanicalAnalysisDlg::ApplyScale(bool bGain) {
    QComboBox* box = bGain ? m_cbGainScale : m_cbPhaseScale;
    const AxisRange& range = bGain ? m_gainRange : m_phaseRange;
    CChartAxis* axis = bGain ? m_axisY : m_axisY2;
    QSlider* slider = bGain ? m_sliderGain : m_sliderPhase;
    const QString text = box->currentText();
    const bool automatic = text.isEmpty() || text == kAuto;
    const int step = automatic ? framework::ChartAutoScaleStep(range.min, range.max) : text.toInt();
    (bGain ? m_nGainStep : m_nPhaseStep) = step;
    m_chart->SetIsBatched(true);
    const framework::ChartWindow window = framework::ChartValueWindow(0, step);
    axis->SetMin(window.min);
    axis->SetMax(window.max);
    axis->SetAnnotationSpacing(step);
    axis->SetTickSpacing(step);
    if (!bGain && !automatic) axis->SetSubProperty(kAxisScaleObject, kAxisScaleSetting, 0);
    // The slider works in whole numbers, so a fraction of the window's limits is cut off.
    const int min = static_cast<int>(window.min);
    const int max = static_cast<int>(window.max);
    // A slider already at its range and position stays as it is: disabling
    // and enabling it again would only repaint it (and what lies behind).
    if (slider->minimum() != min || slider->maximum() != max || slider->value() != 0) {
        // Without the blocker a new range or value would call OnSliderMoved in the middle of the
        // change.
        const QSignalBlocker quiet(slider);
        if (!bGain) slider->setEnabled(false);
        slider->setRange(min, max);
        slider->setValue(0);
        if (!bGain) slider->setEnabled(true);
    }
    // The marker lines end at the axis limits, so they are redrawn after the limits are set.
    RedrawMarkerLines(bGain);
    m_chart->SetIsBatched(false);
}

// Shifts the window of the axis to the slider's position and leaves the step as ApplyScale set it,
// so the graph moves without changing its magnification.
void CMechanicalAnalysisDlg::OnSliderMoved(bool bGain) {
    QSlider* slider = bGain ? m_sliderGain : m_sliderPhase;
    // ApplyScale disables the phase slider while it changes it; a movement in that state is not
    // the user's.
    if (!slider->isEnabled()) return;
    CChartAxis* axis = bGain ? m_axisY : m_axisY2;
    const framework::ChartWindow window =
        framework::ChartValueWindow(slider->value(), bGain ? m_nGainStep : m_nPhaseStep);
    m_chart->SetIsBatched(true);
    axis->SetMin(window.min);
    axis->SetMax(window.max);
    RedrawMarkerLines(bGain);
    m_chart->SetIsBatched(false);
}

void CMechanicalAnalysisDlg::RedrawMarkerLines(bool bGain) {
    // The progress window is up: the curves are being replaced.
    if (m_progress.IsShown() || m_nPointCount == 0) return;
    const int count = m_nPointCount;
    if (bGain) {
        CChartData* data = m_gainGroup->GetData();
        for (int k = 0; k < 3; ++k) {
            // -1 stands for a resonance that was not found; its series keeps what it has.
            if (m_resonance[k] == -1) continue;
            // Each line is a pair of points behind the curve. With 100 curve points, resonance 0
            // uses points 101 and 102 of series 2, resonance 1 points 103 and 104 of series 3, and
            // resonance 2 points 105 and 106 of series 4. Only the heights change here; the
            // frequencies stay.
            data->SetY(k + 2, count + 2 * k + 1, m_axisY->GetMax());
            data->SetY(k + 2, count + 2 * k + 2, m_axisY->GetMin());
        }
    } else if (m_antiResonance != -1) {
        CChartData* data = m_phaseGroup->GetData();
        // The single anti-resonance line takes the first two points after the curve, 101 and 102
        // with 100 curve points.
        data->SetY(2, count + 1, m_axisY2->GetMax());
        data->SetY(2, count + 2, m_axisY2->GetMin());
    }
}

// The axis takes the colour of its curve, which shows which scale belongs to which curve.
void CMechanicalAnalysisDlg::ApplyCurveColor(bool bGain) {
    const OLE_COLOR color = (bGain ? m_cbGainColor : m_cbPhaseColor)->GetSelectedColor();
    (bGain ? m_gainGroup : m_phaseGroup)->GetStyle(1)->SetLineColor(color);
    (bGain ? m_axisY : m_axisY2)->SetLineColor(color);
}

void CMechanicalAnalysisDlg::ApplyMarkerColors() {
    const OLE_COLOR resonance = m_cbResonanceColor->GetSelectedColor();
    for (int series = 2; series <= 4; ++series) m_gainGroup->GetStyle(series)->SetLineColor(resonance);
    m_phaseGroup->GetStyle(2)->SetLineColor(m_cbAntiColor->GetSelectedColor());
}

// --- Zoom and scroll -----------------------------------------------------------------------------

void CMechanicalAnalysisDlg::SetWindow(int nFirst, int nLast) {
    // Point numbers become frequencies through the step between two points; the span's width in
    // points is kept for the scroll bar and OnScrolled.
    const FrequencySpan span = FrequencySpanOf(nFirst, nLast, m_frequencyStep);
    m_chart->SetIsBatched(true);
    SetFrequencyWindow(span.xMin, span.xMax);
    m_nWindowWidth = span.width;
    // OnScrolled calls this method, so an unblocked range or value change could call back into it.
    const QSignalBlocker quiet(m_scroll);
    // The highest position is the one where the window ends at the last point: with 1000 points
    // and a window from 201 to 400 it is 1000 - 400 + 201 = 801, which shows 801 to 1000. The
    // lower bound of 1 keeps the range valid when there are no points.
    m_scroll->setRange(1, std::max(1, m_gainGroup->GetData()->GetNumPoints(1) - nLast + nFirst));
    m_scroll->setPageStep(m_nWindowWidth);
    m_scroll->setValue(nFirst);
    m_chart->SetIsBatched(false);
}

void CMechanicalAnalysisDlg::SetFrequencyWindow(double min, double max) {
    m_axisX->SetMin(min);
    m_axisX->SetMax(max);
    // The annotations and ticks fall on the grid picture's lines at any
    // window, with the decimals of a round number about a column wide.
    const double column = (max - min) / kGridColumns;
    // A tenth of the window for each column: 100 to 600 Hz gives a line every 50 Hz.
    m_axisX->SetAnnotationSpacing(column);
    m_axisX->SetTickSpacing(column);
    m_axisX->SetDecimals(framework::ChartDecimalsFor(framework::ChartNiceSpacing(column)));
}

// Shows the window m_zoom is at, so m_zoom has to be moved first. The level passed in decides only
// whether scrolling is possible and whether the full frequency axis is restored.
void CMechanicalAnalysisDlg::GoToZoomLevel(int nLevel) {
    const auto [first, last] = m_zoom.Window();
    SetWindow(first, last);
    m_scroll->setEnabled(nLevel > 0);
    // Has to follow SetWindow, which has just set the axis from point numbers; at level 0 the axis
    // set up for the whole graph replaces that.
    if (nLevel == 0) SetFrequencyAxis();
    UpdateToolBar();
}

void CMechanicalAnalysisDlg::ZoomUp() {
    m_zoom.Up();
    GoToZoomLevel(m_zoom.Current());
    // The measure points keep their pixels, which measure anew.
    if (IsMeasureMode()) RenewMeasureReadouts();
}

void CMechanicalAnalysisDlg::ZoomReset() {
    // The footer stays: it holds the measurement's date, which the file keeps.
    m_zoom.Reset();
    GoToZoomLevel(0);
    if (IsMeasureMode()) RenewMeasureReadouts();
}

// The measure mode is left first, so that ZoomReset does not renew read-outs for points of the old
// graph. It is tested because ToggleMeasure would otherwise switch the mode on.
void CMechanicalAnalysisDlg::StartGraph() {
    if (IsMeasureMode()) ToggleMeasure();
    ZoomReset();
}

void CMechanicalAnalysisDlg::OnScrolled() {
    // At level 0 the whole graph is visible and there is nothing to scroll.
    if (m_zoom.Current() == 0) return;
    // The window keeps its width and moves to the scroll position; SetWindow then writes the
    // scroll bar back without a signal.
    const framework::ZoomWindow window = framework::ChartScrolledWindow(
        m_scroll->value(), m_nWindowWidth, m_gainGroup->GetData()->GetNumPoints(1));
    SetWindow(window.nFirst, window.nLast);
}

// --- Mouse ---------------------------------------------------------------------------------------

int CMechanicalAnalysisDlg::PointNumberAt(int x, int y) {
    int series = 0, point = 0, distance = 0;
    // Looks for the nearest point along the frequency axis only, so the mouse need not be on the
    // curve.
    m_gainGroup->CoordToDataIndex(x, y, CHART_FOCUS_X, &series, &point, &distance);
    // The marker points after the curve are no part of a window.
    return std::clamp(point, 1, std::max<int>(1, m_nPointCount));
}

void CMechanicalAnalysisDlg::ZoomRefused() {
    // This value asks for the plain beep and not for one of the system's sounds.
    MessageBeep(0xFFFFFFFF);
}

void CMechanicalAnalysisDlg::ZoomEnded(bool bKept) {
    // Only a zoom that was kept has added a level to show; the buttons are brought up to date in
    // both cases.
    if (bKept) GoToZoomLevel(m_zoom.Current());
    UpdateToolBar();
}

// --- Measure and read-out ------------------------------------------------------------------------

void CMechanicalAnalysisDlg::ToggleMeasure() {
    SwitchMeasure();
    // The read-outs take over the axis titles, so leaving the measure mode puts the plain titles
    // back.
    if (!IsMeasureMode()) RestoreAxisTitles();
}

void CMechanicalAnalysisDlg::ToggleMarkers() {
    // The x marker's state decides for both, so the two are always shown or hidden together.
    const bool show = !m_markerX->GetIsShowing();
    m_markerX->SetIsShowing(show);
    m_markerY->SetIsShowing(show);
    // While measuring, the titles still serve the measurement and are left alone.
    if (!show && !IsMeasureMode()) RestoreAxisTitles();
}

void CMechanicalAnalysisDlg::RestoreAxisTitles() {
    m_axisX->SetTitle(TranslateString(kFrequencyTitle));
    m_axisY->SetTitle(TranslateString(kGainTitle));
    m_axisY2->SetTitle(TranslateString(kPhaseTitle));
}

// Hands the chart's groups, axes and markers to the shared read-out code, with the same translated
// titles that RestoreAxisTitles sets.
void CMechanicalAnalysisDlg::RenewReadouts(int x, int y) {
    RenewAxisReadouts(
        {m_gainGroup, m_phaseGroup, m_axisX, m_axisY, m_axisY2, m_markerX, m_markerY},
        {TranslateString(kFrequencyTitle), TranslateString(kGainTitle), TranslateString(kPhaseTitle)}, x, y,
        m_axisX->GetMax());
}

// --- Picture and print ---------------------------------------------------------------------------

void CMechanicalAnalysisDlg::AddMeasureCurve() {
    // Draws the measurement as a real line of the phase group, since the "+" labels alone leave
    // the two points unconnected. RemoveMeasureCurve takes it away again.
    CChartStyle* style = m_phaseGroup->GetStyle(kMeasureSeries);
    style->SetLinePattern(CHART_LINE_SOLID);
    style->SetLineColor(kBlue);
    style->SetLineWidth(2);
    CChartData* data = m_phaseGroup->GetData();
    m_chart->SetIsBatched(true);
    // Two points are added behind those of the gain group: 106 points there make 108 here, and the
    // ends go to points 107 and 108.
    const int count = m_gainGroup->GetData()->GetNumPoints(1) + 2;
    data->SetNumPoints(1, count);
    if (IsMeasureMode() && IsMeasureDone()) {
        const QPoint pos[] = {m_lblPos1->GetPixelPosition(), m_lblPos2->GetPixelPosition()};
        for (int i = 0; i < 2; ++i) {
            double f = 0, v = 0;
            // The labels know only their pixels; the phase group turns these into a frequency and
            // a phase value at the current zoom and scale.
            m_phaseGroup->CoordToDataCoord(pos[i].x(), pos[i].y(), &f, &v);
            data->SetX(1, count - 1 + i, f);
            data->SetY(kMeasureSeries, count - 1 + i, v);
        }
    }
    m_chart->SetIsBatched(false);
}

void CMechanicalAnalysisDlg::RemoveMeasureCurve() {
    m_chart->SetIsBatched(true);
    // Cuts the phase group back to the gain group's point count, which drops the two end points.
    m_phaseGroup->GetData()->SetNumPoints(1, m_gainGroup->GetData()->GetNumPoints(1));
    m_phaseGroup->GetStyle(kMeasureSeries)->SetLinePattern(CHART_LINE_NONE);
    m_chart->SetIsBatched(false);
}

// Complements the colours of the chart, plot area, axes, titles and labels. Calling it twice
// restores them: yellow 0x00FFFF becomes blue 0xFF0000 and then yellow again. The curves and
// marker lines keep their colours.
void CMechanicalAnalysisDlg::InvertColors() {
    const auto invert = [](OLE_COLOR color) { return ~color & kAllColorBits; };
    m_chart->SetIsBatched(true);
    m_chart->SetBackColor(invert(m_chart->GetBackColor()));
    m_chart->SetForeColor(invert(m_chart->GetForeColor()));
    m_chart->SetPlotAreaBackColor(invert(m_chart->GetPlotAreaBackColor()));
    m_chart->SetPlotAreaForeColor(invert(m_chart->GetPlotAreaForeColor()));
    for (CChartAxis* axis : {m_axisX, m_axisY, m_axisY2}) axis->SetLineColor(invert(axis->GetLineColor()));
    for (CChartTitle* title : {m_chart->GetHeader(), m_chart->GetFooter()})
        title->SetForeColor(invert(title->GetForeColor()));
    for (int i = 0; i < m_chart->GetLabelCount(); ++i) {
        CChartLabel* label = m_chart->GetLabelAt(i);
        label->SetForeColor(invert(label->GetForeColor()));
        // A label without a background colour stays without one.
        if (const auto back = label->GetBackColor()) label->SetBackColor(invert(*back));
    }
    m_chart->SetIsBatched(false);
}

void CMechanicalAnalysisDlg::SetGridPicture(UINT nID, const char* stem) {
    // The chart takes its background from a file only: the picture goes
    // through a private file of this process, removed at once (or, after a
    // kill, by the next one). Without a temporary folder of the user's own
    // the chart keeps its background.
    const std::filesystem::path folder = platform::places::tempDir();
    if (folder.empty()) return;
    std::error_code ec;
    const std::optional<std::filesystem::path> made =
        platform::files::createPrivateFile(folder, stem, ".bmp", {}, ec);
    if (!made) return;
    const QString file = QString::fromStdString(made->string());
    CPicture picture;
    // The background changes only when the bitmap was both loaded and written, so a failure leaves
    // the previous picture in place.
    if (picture.LoadFromResource(nID, "BMP") && picture.SaveAsBitmap(file))
        m_chart->SetBackgroundPicture(file);
    // Runs whether or not the picture was set. The chart therefore has to be done with the file
    // when SetBackgroundPicture returns.
    QFile::remove(file);
}

// Turns the dark screen colours over and changes the grid for the print, then undoes both. The
// second InvertColors restores the screen only if no colour was changed in between, so the two
// calls have to stay paired around the printing.
void CMechanicalAnalysisDlg::PrintGraph() {
    InvertColors();
    SetGridPicture(IDB_ANALYSIS_PRINT_GRID, "Grid");
    m_chart->PrintChart(CHART_FORMAT_BITMAP, CHART_SCALE_FIT, 0, 0, 0, 0);
    SetGridPicture(IDB_ANALYSIS_SCREEN_GRID, "Grid1");
    InvertColors();
}
