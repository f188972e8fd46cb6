// The chart view's "Trigger" and "Graph Setting" grids: their layout,
// defaults and choice lists, which cells can be edited, and what an edit
// changes in the other grid and in the chart.

#include <QSlider>

#include "framework/chart/Chart2D.h"
#include "framework/grid/GridComboList.h"
#include "framework/grid/GridCtrl.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/catalog/DatabaseText.h"
#include "studio/charts/ChartsView.h"
#include "studio/charts/TraceRules.h"
#include "studio/support/Conversions.h"
#include "studio/support/DaoReport.h"
#include "studio/support/Translate.h"

namespace {

// Back colours of the trigger's Level cell: the face colour while an I/O source dictates the
// level, the window colour while the user may type one.
constexpr OLE_COLOR kButtonFaceColour = OleSysColor(15);
constexpr OLE_COLOR kWindowColour = OleSysColor(5);

// Trigger grid rows and the codes of its Source row.
constexpr int kTriggerSource = 1;
// These numbers are grid row positions, so they have to match the order in which InitTriggerGrid
// fills its rows.
constexpr int kTriggerSlope = 2;
constexpr int kTriggerLevel = 3;
constexpr int kTriggerPreTrigger = 4;
constexpr int kTriggerSampling = 5;
constexpr int kTriggerIO1 = 6;
constexpr int kTriggerIO2 = 7;
// Both I/O signals share this one Source code. Which of them is meant shows only in the hidden
// column of the Level row, "0" for I/O-1 and "1" for I/O-2.
const QString kSourceIO = QStringLiteral("11");

// The colours of the graph grid's choice list, by their English names.
const char* const kColourNames[] = {"White", "Red", "Green", "Blue", "Yellow", "Purple", "Aqua"};

// Choice list entries are "#code;text", separated by bars. The code comes back as decimal text and
// is turned into the four-digit form of the grid's hidden column, so "4" for Position Error
// becomes "0004".
const char* const kChannelVariables =
    "#0;Target Speed|#1;Smoothed Target Speed|#2;Acceleration|#3;Motor Speed|#4;Position Error|#5;Torque "
    "reference";

}  // namespace

// Reads the displayed text of the graph grid. Column 2 holds the variable, 3 the scale, 4 the
// colour name and 6 the hidden code.
QString CChartsView::GraphCell(int nRow, int nCol) const {
    return m_gridGraph->GetTextMatrix(nRow, nCol);
}

QString CChartsView::TriggerCell(int nRow, int nCol) const {
    return m_gridTrigger->GetTextMatrix(nRow, nCol);
}

// Takes the row's scale as a whole number. Channel n has its scale in row n + 1 and its I/O signal
// in row n + 3, which is why callers pass those sums.
int CChartsView::GraphScale(int nRow) const {
    return LeadingInteger(GraphCell(nRow, 3));
}

// --- The I/O signals --------------------------------------------------------------------------

void CChartsView::LoadIOSelections() {
    // Both lists are emptied first, so without an application object or an open database they stay
    // empty instead of keeping older entries.
    m_strIO1List.clear();
    m_strIO2List.clear();
    CPVLApp* app = GetPVLApp();
    if (!app || !app->m_pDatabase) return;
    try {
        platform::database::Recordset rs = app->m_pDatabase->openRecordset(
            "SELECT [I/O Selection].SettingValue, [I/O Selection].Object FROM [I/O Selection] ");
        for (; !rs.isEOF(); rs.moveNext()) {
            const QString code = VariantToText(rs.value(0));
            const QString entry = "|#" + code + ";" + VariantToText(rs.value(1));
            const QString tail = code.right(2).toUpper();
            const bool plain = code.left(2) == QLatin1String("00");
            // Sorts each signal by its code. "00A0" goes only to the first list and "00A1" only to
            // the second, while another code starting with "00", such as "00B3", goes to both. A
            // code like "01A0" still reaches the first list through its ending, and "01B2" reaches
            // neither.
            if ((plain && tail != QLatin1String("A1")) || tail == QLatin1String("A0")) m_strIO1List += entry;
            if ((plain && tail != QLatin1String("A0")) || tail == QLatin1String("A1")) m_strIO2List += entry;
        }
    } catch (const platform::database::DatabaseError& e) {
        // Entries read before the error are kept, and the code below still tidies them.
        ReportDaoException(e);
    }
    // Each entry was added with a bar in front, so the first one is cut off here to keep the list
    // from starting with an empty choice.
    if (!m_strIO1List.isEmpty()) m_strIO1List.remove(0, 1);
    if (!m_strIO2List.isEmpty()) m_strIO2List.remove(0, 1);
}

// --- Set-up ------------------------------------------------------------------------------------

void CChartsView::InitGraphGrid() {
    // The I/O lists have to be loaded before this runs, because rows 4 and 5 look up their signal
    // names in them. InitTriggerGrid in turn copies names from this grid, so it has to come later.
    CGridCtrl& grid = *m_gridGraph;
    grid.SetRows(6);
    grid.SetCols(7);
    grid.SetFixedRows(1);
    grid.SetFixedCols(2);
    grid.SetFontName(QStringLiteral("MS Sans Serif"));
    const char* headers[] = {"Axis", "Axis", "Variables", "Scale", "Color", "Color", "Value"};
    for (int col = 0; col < 7; ++col) grid.SetTextMatrix(0, col, TranslateString(headers[col]));
    struct Row {
        const char* axis;
        const char* curve;
        QString variable;
        const char* scale;
        const char* colour;
        const char* code;
    };
    // One entry for each data row, 1 to 5. Column 5 gets no text, as it only shows the row's
    // colour as its background, and the last entry goes to the hidden column 6.
    const Row rows[] = {
        {"X", "X", TranslateString("Time[ms]"), "25", "White", "2"},
        {"Y", "1", TranslateString("Smoothed Target Speed"), "100", "Green", "0001"},
        {"Y", "2", TranslateString("Position Error"), "100", "Yellow", "0004"},
        {"Y", "I/O-1", TranslateString(trace::IoSignalName(m_strIO1List, "00A0")), "100", "Purple", "00A0"},
        {"Y", "I/O-2", trace::IoSignalName(m_strIO2List, "00A1"), "100", "Aqua", "00A1"},
    };
    for (int r = 1; r <= 5; ++r) {
        const Row& row = rows[r - 1];
        grid.SetTextMatrix(r, 0, QString::fromLatin1(row.axis));
        grid.SetTextMatrix(r, 1, QString::fromLatin1(row.curve));
        grid.SetTextMatrix(r, 2, row.variable);
        grid.SetTextMatrix(r, 3, QString::fromLatin1(row.scale));
        grid.SetTextMatrix(r, 4, TranslateString(row.colour));
        grid.SetTextMatrix(r, 6, QString::fromLatin1(row.code));
    }
    // Copies of the codes in column 6 for rows 2 to 5. They have to agree with the table above,
    // and OnGraphAfterEdit changes both together.
    m_strCh1Code = QStringLiteral("0001");
    m_strCh2Code = QStringLiteral("0004");
    m_strIO1Code = QStringLiteral("00A0");
    m_strIO2Code = QStringLiteral("00A1");
    // Scale and colour use lists tied to their columns. The variable's list depends on the row, so
    // OnGraphBeforeEdit sets it for each edit.
    grid.SetColComboList(3, QStringLiteral("|1|2|5|10|25|50|100|500|1000"));
    QStringList colours;
    for (const char* name : kColourNames) colours << TranslateString(name);
    grid.SetColComboList(4, colours.join(QLatin1Char('|')));
    // Merging joins neighbouring cells with equal text: the doubled "Axis" and "Color" headers
    // become one cell each, and the "Y" of rows 2 to 5 becomes one tall cell.
    grid.SetMergeCells(GRID_MERGE_ON);
    grid.SetMergeRow(0, true);
    grid.SetMergeCol(0, true);
    grid.SetMergeCol(1, true);
    // The axis columns' widths are their least: their names widen them.
    grid.SetColWidth(0, 200);
    grid.SetColWidth(1, 500);
    grid.WidenToFit(0, 1);
    FitGraphColumns();
    // The codes stay readable through GraphCell although the user sees only the names.
    grid.SetColHidden(6, true);
    m_strCh1Unit.clear();
    m_strCh2Unit.clear();
}

void CChartsView::FitGraphColumns() {
    CGridCtrl& grid = *m_gridGraph;
    // Fits the columns to their present text first, then widens scale and colour for the longest
    // choice in their lists, so that a later pick is not cut off.
    grid.AutoSize(2, 4);
    for (const int col : {3, 4})
        grid.WidenForTexts(col, framework::GridComboList(grid.GetColComboList(col)).texts());
}

void CChartsView::InitTriggerGrid() {
    CGridCtrl& grid = *m_gridTrigger;
    grid.SetRows(8);
    grid.SetCols(3);
    grid.SetFixedRows(1);
    grid.SetFixedCols(1);
    grid.SetFontName(QStringLiteral("MS Sans Serif"));
    grid.SetTextMatrix(0, 1, TranslateString("Name"));
    grid.SetTextMatrix(0, 2, TranslateString("Value"));
    // The texts shown in rows 1 to 7, paired by position with the codes below. The source starts
    // as channel 1, so its name is copied from row 2 of the graph grid and its code is "01".
    const QString values[] = {
        GraphCell(2, 2),
        TranslateString("Data Change"),
        QStringLiteral("100"),
        QStringLiteral("10"),
        QStringLiteral("250"),
        TranslateString(trace::IoSignalName(m_strIO1List, "00A0")),
        trace::IoSignalName(m_strIO2List, "00A1"),
    };
    const char* codes[] = {"01", "11", "100", "100", "2", "00A0", "00A1"};
    for (int r = 1; r <= 7; ++r) {
        grid.SetTextMatrix(r, 0, TranslateString(QString::fromUtf8(trace::kTriggerRowNames[r - 1])));
        grid.SetTextMatrix(r, 1, values[r - 1]);
        grid.SetTextMatrix(r, 2, QString::fromLatin1(codes[r - 1]));
    }
    // The header row, the sampling and I/O rows and the code column are hidden but keep their
    // contents, and other methods still read and write them.
    grid.SetRowHidden(0, true);
    grid.SetRowsHidden(kTriggerSampling, kTriggerIO2, true);
    grid.SetColHidden(2, true);
    // Has to equal the Level row's starting value, since it is what returns when the source
    // changes from an I/O signal back to a channel.
    m_strLastLevel = QStringLiteral("100");
    grid.SetEditable(GRID_EDIT_KBDMOUSE);
    grid.AutoSize(0, 2);
}

// --- The trigger grid --------------------------------------------------------------------------

void CChartsView::OnTriggerBeforeEdit(int nRow, int nCol, bool* /*pCancel*/) {
    CGridCtrl& grid = *m_gridTrigger;
    // Clears the list left by the previous edit. Without this, the Level and Pre-trigger rows,
    // which are typed freely, would offer another row's choices.
    grid.SetComboList(QString());
    if (nCol != 1) return;
    switch (nRow) {
        case kTriggerSource:
            // Built anew for each edit because the names follow the graph grid. The order matters:
            // the last two entries have the same code, and OnTriggerAfterEdit tells them apart by
            // their position, 2 or 3.
            grid.SetComboList("#01;" + GraphCell(2, 2) + "|#10;" + GraphCell(3, 2) + "|#11;" +
                              GraphCell(4, 2) + "|#11;" + GraphCell(5, 2));
            break;
        case kTriggerSlope:
            grid.SetComboList(
                TranslateString("#00;No trigger|#01;Rising edge|#10;Falling edge|#11;Data Change"));
            break;
        case kTriggerSampling: {
            QString list;
            // Offers 250, 375, 500 and so on up to 1000, in steps of 125.
            for (int us = 250; us <= 1000; us += 125) list += QString::asprintf("|%d", us);
            grid.SetComboList(list);
            break;
        }
        case kTriggerIO1:
            grid.SetComboList(m_strIO1List);
            break;
        case kTriggerIO2:
            grid.SetComboList(m_strIO2List);
            break;
        default:
            break;
    }
}

void CChartsView::OnTriggerAfterEdit(int nRow, int nCol) {
    CGridCtrl& grid = *m_gridTrigger;
    // Comes before the cell handling and applies to an edit in any row. Without a main frame the
    // edit is still carried out.
    if (CMainFrame* frame = GetMainFrame()) frame->Request().StopWatchingTrace();
    // A typed level is copied to the hidden column and remembered. This is skipped for an I/O
    // source, whose Level cell shows a signal's name; remembering that would later bring "I/O-1"
    // back as a channel's level.
    if (nRow == kTriggerLevel && TriggerCell(kTriggerSource, 2) != kSourceIO) {
        grid.SetTextMatrix(kTriggerLevel, 2, TriggerCell(kTriggerLevel, 1));
        m_strLastLevel = TriggerCell(kTriggerLevel, 1);
    }
    if (nRow == kTriggerSource || nRow == kTriggerSlope) {
        // The visible cell already shows the chosen text, so only its code is still to be stored.
        // The Source test below reads this code and therefore has to come after it.
        grid.SetTextMatrix(nRow, 2, TranslateString(grid.GetComboData()));
        if (nRow == kTriggerSource && nCol == 1) {
            if (TriggerCell(kTriggerSource, 2) == kSourceIO) {
                grid.SetCellBackColor(kTriggerLevel, 1, kTriggerLevel, 1, kButtonFaceColour);
                // Positions count from 0, so 2 is the third entry, I/O-1, and 3 is I/O-2. The code
                // is "11" for both and could not decide this.
                const bool io1 = grid.GetComboIndex() == 2;
                grid.SetTextMatrix(kTriggerLevel, 1, QString::fromLatin1(io1 ? "I/O-1" : "I/O-2"));
                grid.SetTextMatrix(kTriggerLevel, 2, QString::fromLatin1(io1 ? "0" : "1"));
            } else {
                grid.SetCellBackColor(kTriggerLevel, 1, kTriggerLevel, 1, kWindowColour);
                // Brings back the last typed level. If 250 was entered before an I/O source was
                // picked, choosing a channel again puts 250 in both the visible and the hidden
                // column.
                grid.SetTextMatrix(kTriggerLevel, 1, TranslateString(m_strLastLevel));
                grid.SetTextMatrix(kTriggerLevel, 2, TranslateString(m_strLastLevel));
            }
        }
    }
    if ((nRow == kTriggerIO1 || nRow == kTriggerIO2) && nCol == 1)
        grid.SetTextMatrix(nRow, 2, grid.GetComboData());
    grid.AutoSize(0, 2);
}

void CChartsView::OnTriggerClick() {
    // The level of an I/O trigger is set only through the Source choice.
    const bool ioLevel =
        m_gridTrigger->GetRow() == kTriggerLevel && TriggerCell(kTriggerSource, 2) == kSourceIO;
    // Editing is switched for the whole grid and not for one cell, so a click on another cell has
    // to turn it on again.
    m_gridTrigger->SetEditable(ioLevel ? GRID_EDIT_NONE : GRID_EDIT_KBDMOUSE);
}

// --- The graph grid ----------------------------------------------------------------------------

void CChartsView::OnGraphBeforeEdit(int nRow, int nCol, bool* /*pCancel*/) {
    CGridCtrl& grid = *m_gridGraph;
    // Turning editing off here affects the entire grid until OnGraphClick allows it again. The
    // colour swatch in column 5 is changed only through the name in column 4.
    if (nCol == 5) grid.SetEditable(GRID_EDIT_NONE);
    grid.SetComboList(QString());
    if (nCol != 2) return;
    switch (nRow) {
        case 1:
            // The X axis shows time and has no other variable to choose.
            grid.SetEditable(GRID_EDIT_NONE);
            break;
        case 2:
        case 3:
            grid.SetComboList(TranslateString(kChannelVariables));
            break;
        case 4:
            grid.SetComboList(m_strIO1List);
            break;
        case 5:
            grid.SetComboList(m_strIO2List);
            break;
        default:
            break;
    }
}

void CChartsView::OnGraphClick() {
    // Undoes the lock set by OnGraphBeforeEdit as soon as a column other than the swatch is
    // clicked.
    if (m_gridGraph->GetCol() != 5) m_gridGraph->SetEditable(GRID_EDIT_KBDMOUSE);
    m_gridGraph->update();
}

void CChartsView::OnGraphAfterEdit(int nRow, int nCol) {
    CGridCtrl& grid = *m_gridGraph;
    // Repaints the swatch from the colour name just chosen. The curves themselves follow further
    // down in ApplyRowColours.
    if (nCol == 4) grid.SetCellBackColor(nRow, 5, nRow, 5, RowColour(nRow));
    FitGraphColumns();
    // The trigger's source names a channel, not a variable. When that channel gets another
    // variable, the name shown there has to change while the code "01" or "10" stays.
    if (nCol == 2 && (nRow == 2 || nRow == 3)) {
        const QString source = TriggerCell(kTriggerSource, 2);
        if (source == QLatin1String("01")) m_gridTrigger->SetTextMatrix(kTriggerSource, 1, GraphCell(2, 2));
        if (source == QLatin1String("10")) m_gridTrigger->SetTextMatrix(kTriggerSource, 1, GraphCell(3, 2));
    }
    switch (nRow) {
        case 1:
            // The time axis spans ten times the scale: 25 gives 0 to 250.
            SetTimeAxisRange(0, 10 * GraphCell(1, 3).toDouble());
            break;
        case 2:
        case 3: {
            const int channel = nRow - 1;
            // Has to come before the ShiftIOCurve call below, because it copies the channel's
            // scale to the I/O row from which that call reads its pulse height.
            ApplyValueAxisScale(channel);
            if (nCol == 2) {
                const QString code = DecToHex4(grid.GetComboData());
                grid.SetTextMatrix(nRow, 6, code);
                (channel == 1 ? m_strCh1Code : m_strCh2Code) = code;
                // Unit texts are filled only in drive units. In user units they stay as they are,
                // and OnDriveUnit works them out when the units are switched.
                if (m_bDriveUnits)
                    (channel == 1 ? m_strCh1Unit : m_strCh2Unit) = trace::UnitText(trace::UnitType(code));
            }
            // Zero steps leave the I/O curve's baseline in place and only redraw its pulses at the
            // new scale's height.
            if (nCol == 3) ShiftIOCurve(channel, 0);
            break;
        }
        case 4:
        case 5: {
            const int channel = nRow - 3;
            if (nCol == 2) {
                const QString code = grid.GetComboData();
                grid.SetTextMatrix(nRow, 6, code);
                (channel == 1 ? m_strIO1Code : m_strIO2Code) = code;
                // I/O-1 gives "0" and I/O-2 gives "1", as stored in the Level row. Comparing it
                // finds out whether the trigger uses this signal, since the source code is the
                // same for both.
                const QString level = QString::number(channel - 1);
                if (TriggerCell(kTriggerSource, 2) == kSourceIO && TriggerCell(kTriggerLevel, 2) == level)
                    m_gridTrigger->SetTextMatrix(kTriggerSource, 1, GraphCell(nRow, 2));
            }
            if (nCol == 3) ShiftIOCurve(channel, 0);
            break;
        }
        default:
            break;
    }
    ApplyRowColours();
    RestoreAxisTitles();
    OnChartMouseMove(CHART_BUTTON_LEFT, 0, 0, 0);
    // The source name may have been replaced by a longer or shorter one above.
    m_gridTrigger->AutoSize(0, 2);
}

void CChartsView::ApplyValueAxisScale(int nChannel) {
    const int scale = GraphScale(nChannel + 1);
    QSlider* slider = GetSlider(nChannel);
    CChartAxis* axis = nChannel == 1 ? m_axisY : m_axisY2;
    const framework::ChartWindow window = framework::ChartValueWindow(0, scale);
    {
        // Changing the range or value would otherwise emit the slider's signals while the axis
        // still has its old window. The block ends with this scope.
        const QSignalBlocker quiet(slider);
        slider->setRange(static_cast<int>(window.min), static_cast<int>(window.max));
        slider->setValue(0);
    }
    m_chart->SetIsBatched(true);
    axis->SetMin(window.min);
    axis->SetMax(window.max);
    // Narrows the limits to the new window; PlotTrace widens them again where the data reaches
    // beyond it.
    axis->SetLowerLimit(window.min);
    axis->SetUpperLimit(window.max);
    axis->SetAnnotationSpacing(scale);
    // Ticks lie at half the labelled distance, so a scale of 100 is labelled every 100 and ticked
    // every 50. A scale of 1 or less keeps a spacing of 1, which also avoids a spacing of zero.
    axis->SetTickSpacing(scale <= 1 ? 1 : scale / 2.0);
    axis->SetDecimals(0);
    m_chart->SetIsBatched(false);
    // The I/O curve is drawn on its channel's axis and takes over its scale: row 2 sets row 4, and
    // row 3 sets row 5.
    m_gridGraph->SetTextMatrix(nChannel + 3, 3, GraphCell(nChannel + 1, 3));
}

void CChartsView::ApplyRowColours() {
    // Row 2 colours the first axis and curve 1, row 3 the second axis and curve 2. Rows 4 and 5
    // have no axis of their own, so they colour curves 3 and 4 and the labels belonging to them.
    m_chart->SetIsBatched(true);
    const auto colour = [this](int row) { return RowColour(row); };
    m_axisX->SetLineColor(colour(1));
    m_axisY->SetLineColor(colour(2));
    m_group1->GetStyle(1)->SetLineColor(colour(2));
    m_axisY2->SetLineColor(colour(3));
    m_group2->GetStyle(2)->SetLineColor(colour(3));
    m_group1->GetStyle(3)->SetLineColor(colour(4));
    m_group2->GetStyle(4)->SetLineColor(colour(5));
    for (CChartLabel* label : {m_lblIO1, m_lblIO1Zero}) label->SetForeColor(colour(4));
    for (CChartLabel* label : {m_lblIO2, m_lblIO2Zero}) label->SetForeColor(colour(5));
    m_chart->SetIsBatched(false);
}

OLE_COLOR CChartsView::RowColour(int nRow) const {
    // The cell holds the translated name, so it is turned back into English before the colour
    // lookup.
    return trace::ColorFromName(StoredColourName(GraphCell(nRow, 4)));
}

// Finds the English name whose translation matches the shown text, ignoring case. A text that
// matches none is returned unchanged.
QString CChartsView::StoredColourName(const QString& shown) {
    for (const char* name : kColourNames)
        if (shown.compare(TranslateString(name), Qt::CaseInsensitive) == 0) return QString::fromLatin1(name);
    return shown;
}

// The reverse of StoredColourName, also leaving an unknown name as it is.
QString CChartsView::ShownColourName(const QString& stored) {
    for (const char* name : kColourNames)
        if (stored.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) return TranslateString(name);
    return stored;
}

void CChartsView::RestoreAxisTitles() {
    // Rebuilds the titles from the grid's variable names. A unit is added only in drive units,
    // whatever text the unit members still hold.
    m_axisX->SetTitle(GraphCell(1, 2));
    m_axisY->SetTitle(GraphCell(2, 2) + (m_bDriveUnits ? m_strCh1Unit : QString()));
    m_axisY2->SetTitle(GraphCell(3, 2) + (m_bDriveUnits ? m_strCh2Unit : QString()));
}
