// The mechanical analysis's data: the conditions grid and the records it
// feeds, the library's result as the gain and phase curves with their
// resonance markers, and the analysis file, the CSV export and the picture.

#include <QDateTime>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>
#include <cmath>

#include "framework/chart/Chart2D.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "framework/grid/Twips.h"
#include "studio/support/ColorPickerCombo.h"
#include "studio/support/FileChecks.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"
#include "studio/tuning/MechanicalAnalysisDlg.h"
#include "studio/tuning/TvZeltaLibrary.h"

namespace {

// Points added behind the curve for the markers: three resonances with two points each, the top
// and the bottom of a vertical line. The anti-resonance needs only the first two.
constexpr int kMarkerPoints = 6;
// Room in hertz to the right of the end frequency, so the curve does not run up to the edge of the
// chart.
constexpr double kFrequencyAxisMargin = 400;
constexpr int kMaxRotations = 1000;
constexpr int kMaxExecutions = 5;

// One label for each conditions row, in the order of the row constants, because the grid is filled
// by using the row number as the index.
const char* const kConditionLabels[] = {
    "Excitation Signal",      "Measurement Frequency [Hz]",    "Excitation Time/Iteration [ms]",
    "Sampling Time [µs]",     "Excitation Amplitude [%]    ±", "Allowable Rotations [Rotations]",
    "No.of Executions [Set]",
};

const char* const kMaiFilter = "Mechanical Analysis Files (*.mai)|*.mai||";

// Builds the grid's combo list, with a bar after each entry: 125 to 500 in steps of 125 gives
// "125|250|375|500|". The step must be above zero, or the loop would not end.
QString NumberList(int first, int last, int step = 1) {
    QString list;
    for (int value = first; value <= last; value += step) list += QString::number(value) + "|";
    return list;
}

void ReportUnwritten(const QString& path) {
    AfxMessageBox(TranslateString("The file could not be written:") + "\n" + path, MB_OK | MB_ICONWARNING);
}

}  // namespace

double CMechanicalAnalysisDlg::EndFrequency() const {
    // Worked out afresh at each call from the sampling multiple and the cycle, so it follows a
    // change to m_condition.sampling without a stored copy to keep in step.
    return AnalysisEndFrequency(m_condition.sampling, m_nSamplingCycle);
}

// --- Conditions ----------------------------------------------------------------------------------

QStringList CMechanicalAnalysisDlg::ConditionLabels() const {
    QStringList labels;
    // The labels hold µ and ±, which take more than one byte in UTF-8, so they are decoded before
    // the translation is looked up.
    for (const char* label : kConditionLabels) labels << TranslateString(QString::fromUtf8(label));
    return labels;
}

void CMechanicalAnalysisDlg::InitConditions() {
    m_condition = {static_cast<uint16_t>(m_nPeriodMin), 1, 1, {}};
    // The sampling time is a whole multiple of the cycle, and the window starts at the smallest
    // one: a cycle of 125 µs with a least multiple of 2 gives 250 µs.
    const int samplingUs = m_nSamplingCycle * m_nPeriodMin;
    m_reference.amplitude = 50;
    m_reference.time_base = static_cast<uint16_t>(samplingUs);
    m_grid->SetRows(CONDITION_ROWS);
    m_grid->SetCols(2);
    m_grid->SetFixedRows(0);
    m_grid->SetFixedCols(1);
    m_grid->SetFontName(QStringLiteral("MS Sans Serif"));
    const QStringList labels = ConditionLabels();
    // In row order, like the labels. The sampling time in µs and the time of an iteration in ms
    // share one number, as a thousand samples of 250 µs last 250 ms.
    const QString values[] = {TranslateString("Cycle wave"),
                              QString::number(EndFrequency()),
                              QString::number(samplingUs),
                              QString::number(samplingUs),
                              QString::number(m_reference.amplitude),
                              QString::number(m_condition.rotations),
                              QString::number(m_condition.executions)};
    for (int row = 0; row < CONDITION_ROWS; ++row) {
        m_grid->SetTextMatrix(row, 0, labels[row]);
        m_grid->SetTextMatrix(row, 1, values[row]);
    }
    FitConditionsGrid();
    // This opens the whole grid to editing; OnBeforeEditCondition then turns away the rows that
    // are not the user's to set.
    m_grid->SetEditable(GRID_EDIT_KBDMOUSE);
}

void CMechanicalAnalysisDlg::FitConditionsGrid() {
    // The labels are as long as their translations make them: the columns
    // take their texts' widths, and the panel beside the chart makes room.
    m_grid->AutoSize(0, 1);
    // Column widths are in twips and the widget's minimum width is in pixels, so they are
    // converted before the frame on both sides and a scroll bar's width are added.
    const int columns = TwipsToPixelsX(m_grid->GetColWidth(0) + m_grid->GetColWidth(1));
    m_grid->setMinimumWidth(columns + 2 * m_grid->frameWidth() +
                            m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

void CMechanicalAnalysisDlg::OnBeforeEditCondition(int nRow, int /*nCol*/, bool* pCancel) {
    switch (nRow) {
        case ROW_SAMPLING:
            // Offers the multiples of the cycle and nothing between them, the same range that
            // ConditionChanged accepts.
            m_grid->SetComboList(NumberList(m_nSamplingCycle * m_nPeriodMin, m_nSamplingCycle * m_nPeriodMax,
                                            m_nSamplingCycle));
            return;
        case ROW_AMPLITUDE:
            m_grid->SetComboList(NumberList(1, m_nMaxAmplitude));
            return;
        case ROW_ROTATIONS:
            m_grid->SetComboList(NumberList(1, kMaxRotations));
            return;
        case ROW_EXECUTIONS:
            m_grid->SetComboList(NumberList(1, kMaxExecutions));
            return;
        default:
            // The other rows follow from these; typing there would change nothing.
            *pCancel = true;
            return;
    }
}

void CMechanicalAnalysisDlg::OnAfterEditCondition(int nRow, int nCol) {
    // The cell already holds the new text at this point; ConditionChanged either takes it over or
    // puts the old value back.
    ConditionChanged(nRow, m_grid->GetTextMatrix(nRow, nCol));
}

// Takes a cell's text into the records if it is a whole number in range, then rewrites the cell
// from the record. A refused text such as "12x" or "0" therefore vanishes and the last good value
// comes back. ReadAnalysisFile sends a file's values through here too, so they meet the same
// limits as typed ones.
void CMechanicalAnalysisDlg::ConditionChanged(int nRow, const QString& text) {
    bool number = false;
    const int value = text.trimmed().toInt(&number);
    // The range is checked on the int, before the casts to uint16_t below could wrap a large or
    // negative number into a valid one.
    const auto within = [&](int min, int max) { return number && value >= min && value <= max; };
    switch (nRow) {
        case ROW_SAMPLING:
            // The test for a cycle above zero comes first, because the value is divided by the
            // cycle below.
            if (m_nSamplingCycle > 0 &&
                within(m_nSamplingCycle * m_nPeriodMin, m_nSamplingCycle * m_nPeriodMax)) {
                m_reference.time_base = static_cast<uint16_t>(value);
                // The record wants the multiple, not the time: 375 µs at a cycle of 125 µs is
                // stored as 3.
                m_condition.sampling = static_cast<uint16_t>(value / m_nSamplingCycle);
            }
            // Frequency and iteration time depend on the sampling time, so all three cells are
            // rewritten together; the sampling multiple has to be set before EndFrequency is
            // asked.
            m_grid->SetTextMatrix(ROW_FREQUENCY, 1, QString::asprintf("%0.2f", EndFrequency()));
            m_grid->SetTextMatrix(ROW_ITERATION, 1, QString::asprintf("%d", m_reference.time_base));
            m_grid->SetTextMatrix(ROW_SAMPLING, 1, QString::number(m_reference.time_base));
            return;
        case ROW_AMPLITUDE:
            if (within(1, m_nMaxAmplitude)) m_reference.amplitude = static_cast<uint16_t>(value);
            m_grid->SetTextMatrix(nRow, 1, QString::number(m_reference.amplitude));
            return;
        case ROW_ROTATIONS:
            if (within(1, kMaxRotations)) m_condition.rotations = static_cast<uint16_t>(value);
            m_grid->SetTextMatrix(nRow, 1, QString::number(m_condition.rotations));
            return;
        case ROW_EXECUTIONS:
            if (within(1, kMaxExecutions)) m_condition.executions = static_cast<uint16_t>(value);
            m_grid->SetTextMatrix(nRow, 1, QString::number(m_condition.executions));
            return;
        default:
            return;
    }
}

// --- Results -------------------------------------------------------------------------------------

void CMechanicalAnalysisDlg::SetFrequencyAxis() {
    SetFrequencyWindow(m_firstFrequency, EndFrequency() + kFrequencyAxisMargin);
}

// Fetches the library's result for the axis, draws both curves, scales the axes and then places
// the markers. The return value tells only whether the size could be read; the chart is refreshed
// in either case, with no points if the library reported none.
bool CMechanicalAnalysisDlg::LoadResults() {
    float first = 0, step = 0;
    int16_t count = 0;
    const TvBool result = m_lib->TvFFTGetDataSize(m_nAxis, &first, &step, &count);
    m_firstFrequency = first;
    m_frequencyStep = step;
    // A negative count would turn into a huge one as an unsigned number, so it is taken as zero.
    m_nPointCount = static_cast<unsigned short>(std::max<int16_t>(count, 0));
    // What the library could not give stays zero: those points are not drawn.
    std::vector<double> a(m_nPointCount, 0.0), b(m_nPointCount, 0.0);
    // The second part is asked for only when the first one came, so a failure there leaves both
    // parts at zero.
    if (m_nPointCount > 0 && m_lib->TvFFTGetFFTData(m_nAxis, 1, a.data()) == 1)
        m_lib->TvFFTGetFFTData(m_nAxis, 2, b.data());

    CChartData* gain = m_gainGroup->GetData();
    CChartData* phase = m_phaseGroup->GetData();
    // Batching holds the chart's redrawing back until the points are in; each true needs its
    // false.
    m_chart->SetIsBatched(true);
    gain->SetNumPoints(1, m_nPointCount);
    phase->SetNumPoints(1, m_nPointCount);
    SetFrequencyAxis();
    std::vector<double> gains(m_nPointCount), phases(m_nPointCount);
    for (int i = 0; i < m_nPointCount; ++i) {
        // Computed from the index and not by adding the step up, so rounding errors do not gather
        // along the curve. The chart counts points from 1, hence i + 1 below.
        const double f = first + i * static_cast<double>(step);
        gains[i] = GainDb(a[i], b[i]);
        phases[i] = PhaseDeg(a[i], b[i]);
        gain->SetX(1, i + 1, f);
        // A zero magnitude has no finite gain in decibels; the hole leaves a gap in the curve,
        // while gains[i] keeps the raw value for the range.
        gain->SetY(1, i + 1, std::isfinite(gains[i]) ? gains[i] : CHART_HOLE_VALUE);
        phase->SetX(1, i + 1, f);
        phase->SetY(1, i + 1, phases[i]);
    }
    m_chart->SetIsBatched(false);
    // When there is no finite value at all, the earlier range stays and the axis keeps a usable
    // scale.
    if (const auto range = FiniteRange(gains)) m_gainRange = *range;
    if (const auto range = FiniteRange(phases)) m_phaseRange = *range;
    // The scales come before ShowMarkers, which draws its lines between the axis ends as they
    // stand at that moment.
    ApplyGainScale();
    ApplyPhaseScale();

    int16_t resonances = 0, frequencies[3] = {-1, -1, -1}, antiFound = 0, anti = 0;
    m_lib->TvFFTGetResonancePoint(m_nAxis, &resonances, frequencies, &antiFound, &anti);
    // Only as many entries as the library reports count; the rest become -1, the sign for no
    // marker. With two found and {120, 480, 0} returned, the result is 120, 480 and -1.
    for (int k = 0; k < 3; ++k) m_resonance[k] = k < resonances ? frequencies[k] : -1;
    m_antiResonance = antiFound != 0 ? anti : -1;
    ShowMarkers();
    SetHeaderText();
    SetFooterToNow();
    StartGraph();
    return result == 1;
}

// Draws each marker as a vertical line of two points behind the curve. Series 1 is the curve and
// carries the x values for its whole group; the gain chart has series 2 to 4 for the resonances,
// the phase chart series 2 for the anti-resonance. The label on the gain chart names the first
// resonance only.
void CMechanicalAnalysisDlg::ShowMarkers() {
    m_gainGroup->SetSeriesLabel(
        2, m_resonance[0] != -1 ? FormatText(TranslateString("Estimated Resonance Frequency = %d [Hz]"),
                                             {QString::number(m_resonance[0])})
                                : TranslateString("Estimated Resonance Frequency"));
    m_phaseGroup->SetSeriesLabel(
        2, m_antiResonance != -1 ? FormatText(TranslateString("Estimated Anti-Resonance Frequency = %d [Hz]"),
                                              {QString::number(m_antiResonance)})
                                 : TranslateString("Estimated Anti-Resonance Frequency"));
    CChartData* gain = m_gainGroup->GetData();
    CChartData* phase = m_phaseGroup->GetData();
    const int count = m_nPointCount;
    m_chart->SetIsBatched(true);
    for (CChartData* data : {gain, phase}) {
        // A marker series holds nothing but its own two points: the marker
        // series start again, holes only, rather than point by point.
        const int series = data->GetNumSeries();
        data->SetNumSeries(1);
        data->SetNumSeries(series);
        // Lengthens series 1 past the curve. m_nPointCount stays as it is, so CollectFile, which
        // stops there, keeps the marker points out of files.
        data->SetNumPoints(1, count + kMarkerPoints);
        // Slots without a marker stay holes in x and y, so nothing is drawn for them.
        for (int p = count + 1; p <= count + kMarkerPoints; ++p) {
            data->SetX(1, p, CHART_HOLE_VALUE);
            data->SetY(1, p, CHART_HOLE_VALUE);
        }
    }
    if (m_antiResonance != -1) {
        // The same x twice, with the top and the bottom of the phase axis as y, gives a line over
        // the full height.
        phase->SetX(1, count + 1, m_antiResonance);
        phase->SetX(1, count + 2, m_antiResonance);
        phase->SetY(2, count + 1, m_axisY2->GetMax());
        phase->SetY(2, count + 2, m_axisY2->GetMin());
    }
    for (int k = 0; k < 3; ++k) {
        // A missing resonance leaves its slots empty and the others do not move up. With 1000
        // points, k = 1 uses points 1003 and 1004 and series 3.
        if (m_resonance[k] == -1) continue;
        gain->SetX(1, count + 2 * k + 1, m_resonance[k]);
        gain->SetX(1, count + 2 * k + 2, m_resonance[k]);
        gain->SetY(k + 2, count + 2 * k + 1, m_axisY->GetMax());
        gain->SetY(k + 2, count + 2 * k + 2, m_axisY->GetMin());
    }
    m_chart->SetIsBatched(false);
    ApplyMarkerColors();
}

void CMechanicalAnalysisDlg::SetHeaderText() {
    // The captions put in contain "[%]", which the later arg calls leave alone, as only a percent
    // sign with a digit after it marks a place.
    m_chart->GetHeader()->SetText(QStringLiteral("%1 = ± %2\n%3=%4   %5=%6 \n%7=%8")
                                      .arg(TranslateString("Excitation Amplitude[%]"))
                                      .arg(m_reference.amplitude)
                                      .arg(TranslateString("Sampling Time[µs]"))
                                      .arg(m_reference.time_base)
                                      .arg(TranslateString("Measurement Frequency[Hz]"))
                                      .arg(EndFrequency(), 0, 'f', 2)
                                      .arg(TranslateString("Excitation Time/Iteration[ms]"))
                                      .arg(m_reference.time_base));
}

void CMechanicalAnalysisDlg::SetFooterToNow() {
    const QDateTime now = QDateTime::currentDateTime();
    // A default QLocale follows the program's locale, so the order of the date and the month's
    // name come out in its form.
    const QLocale locale;
    m_chart->GetFooter()->SetText(locale.toString(now, QLocale::ShortFormat) + "\n" +
                                  locale.toString(now.date(), QStringLiteral("dd MMMM yyyy")));
}

// --- Files ---------------------------------------------------------------------------------------

AnalysisFile CMechanicalAnalysisDlg::CollectFile() const {
    AnalysisFile file;
    const CChartData* gain = m_gainGroup->GetData();
    const CChartData* phase = m_phaseGroup->GetData();
    for (int p = 1; p <= m_nPointCount; ++p) {
        // A gain that is not drawn is the log of a zero magnitude.
        const double y = gain->GetY(1, p);
        // The hole value is the chart's own and does not go into the file; minus infinity stands
        // in for it, and ReadAnalysisFile turns that into a hole again.
        file.points.push_back({gain->GetX(1, p), gain->IsHole(y) ? -INFINITY : y, phase->GetY(1, p)});
    }
    // Labels are stored as shown, in the language in use; the reader is given the current labels
    // to go with them.
    for (int row = 0; row < CONDITION_ROWS; ++row)
        file.conditions.emplace_back(m_grid->GetTextMatrix(row, 0), m_grid->GetTextMatrix(row, 1));
    file.gainScale = m_cbGainScale->currentText();
    file.phaseScale = m_cbPhaseScale->currentText();
    file.gainColor = m_cbGainColor->currentText();
    file.phaseColor = m_cbPhaseColor->currentText();
    file.resonanceColor = m_cbResonanceColor->currentText();
    file.antiResonanceColor = m_cbAntiColor->currentText();
    file.caption = m_strCaption;
    file.footer = m_chart->GetFooter()->GetText();
    file.antiResonance = m_antiResonance;
    for (int k = 0; k < 3; ++k) file.resonance[k] = m_resonance[k];
    file.minFrequency = m_firstFrequency;
    file.frequencyResolution = m_frequencyStep;
    return file;
}

void CMechanicalAnalysisDlg::SaveAnalysisAs() {
    // New names are taken: the dialog asks only before replacing a file.
    CFileDialog dialog(false, QStringLiteral("mai"), QString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       TranslateString(kMaiFilter), this);
    dialog.SetTitle(TranslateString("Save"));
    if (dialog.DoModal() == IDOK) WriteAnalysisFile(dialog.GetPathName());
}

bool CMechanicalAnalysisDlg::WriteAnalysisFile(const QString& path) {
    // The leading colons are needed: inside the class the plain name would find this member and
    // not the free function.
    if (::WriteAnalysisFile(path, CollectFile())) return true;
    ReportUnwritten(path);
    return false;
}

void CMechanicalAnalysisDlg::OpenAnalysis() {
    CFileDialog dialog(true, QStringLiteral("mai"), QString(), OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
                       TranslateString(kMaiFilter), this);
    dialog.SetTitle(TranslateString("Open"));
    if (dialog.DoModal() == IDOK) ReadAnalysisFile(dialog.GetPathName());
}

// Replaces the conditions, scales, colours, caption and curves by the file's. The conditions go
// first, because the frequency axis takes its end from the sampling multiple they set, and the
// axis scales go before the markers that are drawn to their ends.
void CMechanicalAnalysisDlg::ReadAnalysisFile(const QString& path) {
    if (IsFileInUse(path, true)) return;
    const AnalysisFileReading reading = ::ReadAnalysisFile(path, ConditionLabels());
    const AnalysisFile& file = reading.file;
    for (int row = 0; row < CONDITION_ROWS; ++row)
        m_grid->SetTextMatrix(row, 1, file.conditions[static_cast<std::size_t>(row)].second);
    // Brings the records in line with the cells just filled. A value out of range falls back to
    // the one in force, and the sampling row recomputes frequency and iteration time over whatever
    // the file said.
    for (int row = ROW_SAMPLING; row <= ROW_EXECUTIONS; ++row)
        ConditionChanged(row, m_grid->GetTextMatrix(row, 1));
    for (auto [box, text] : {std::pair{m_cbGainScale, file.gainScale}, {m_cbPhaseScale, file.phaseScale}}) {
        const int index = box->findText(text);
        // findText gives -1 for a scale the box does not list, and the first entry is chosen then.
        box->setCurrentIndex(index >= 0 ? index : 0);
    }
    m_cbGainColor->SelectColorByName(file.gainColor);
    m_cbPhaseColor->SelectColorByName(file.phaseColor);
    m_cbResonanceColor->SelectColorByName(file.resonanceColor);
    m_cbAntiColor->SelectColorByName(file.antiResonanceColor);
    ApplyCurveColor(true);
    ApplyCurveColor(false);
    m_editCaption->setText(file.caption);  // the edit's change sets the label and m_strCaption
    m_strCaption = file.caption;
    m_chart->GetFooter()->SetText(file.footer);
    m_firstFrequency = static_cast<float>(file.minFrequency);
    m_frequencyStep = static_cast<float>(file.frequencyResolution);
    SetFrequencyAxis();
    // The file's curves and markers take the place of those shown, as a
    // measurement's do: a file without points shows none, and a save keeps
    // its markers.
    m_nPointCount = static_cast<unsigned short>(file.points.size());
    CChartData* gain = m_gainGroup->GetData();
    CChartData* phase = m_phaseGroup->GetData();
    m_chart->SetIsBatched(true);
    gain->SetNumPoints(1, m_nPointCount);
    phase->SetNumPoints(1, m_nPointCount);
    std::vector<double> gains, phases;
    for (int k = 1; k <= m_nPointCount; ++k) {
        const AnalysisPoint& point = file.points[static_cast<std::size_t>(k - 1)];
        gain->SetX(1, k, point.frequency);
        // The minus infinity that CollectFile wrote for an undrawn gain becomes a hole again.
        gain->SetY(1, k, std::isfinite(point.gain) ? point.gain : CHART_HOLE_VALUE);
        phase->SetX(1, k, point.frequency);
        phase->SetY(1, k, point.phase);
        gains.push_back(point.gain);
        phases.push_back(point.phase);
    }
    m_chart->SetIsBatched(false);
    if (const auto range = FiniteRange(gains)) m_gainRange = *range;
    if (const auto range = FiniteRange(phases)) m_phaseRange = *range;
    ApplyGainScale();
    ApplyPhaseScale();
    m_antiResonance = file.antiResonance;
    for (int k = 0; k < 3; ++k) m_resonance[k] = file.resonance[k];
    ShowMarkers();
    SetHeaderText();
    StartGraph();
    UpdateToolBar();
    // Asked last, so the curves are already on the chart when the message speaks of the points
    // shown.
    if (!reading.sizeMatches)
        AfxMessageBox(FormatText(TranslateString("The Size of the analysis file %s does not match the %d "
                                                 "points it holds.\nThese points are shown, and a save "
                                                 "writes them."),
                                 {path, QString::number(file.points.size())}),
                      MB_OK | MB_ICONWARNING);
}

void CMechanicalAnalysisDlg::ExportCsv() {
    CFileDialog dialog(false, QStringLiteral("CSV"), QString(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                       TranslateString("Graph Data File Type (*.CSV)|*.CSV||"), this);
    dialog.SetTitle(TranslateString("Export Graph To File..."));
    if (dialog.DoModal() != IDOK) return;
    // Takes the same collected record as a save but writes only its points, leaving out
    // conditions, colours and markers.
    if (!WriteAnalysisCsv(dialog.GetPathName(), CollectFile().points)) ReportUnwritten(dialog.GetPathName());
}

void CMechanicalAnalysisDlg::SavePicture() {
    // The measure curve is on the chart only while the picture is made; it is taken off again
    // whether or not a picture was saved.
    AddMeasureCurve();
    m_chart->SavePictureAs(QStringLiteral("Save Graph As Picture"));
    RemoveMeasureCurve();
}
