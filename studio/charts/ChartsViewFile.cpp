// Chart files (".dat") of the chart view (ChartFile.h): written whole to a
// temporary file that replaces the old one only once complete; read whole
// before anything shown changes, and refused when damaged.

#include <QFile>

#include "framework/chart/Chart2D.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "platform/files/Files.h"
#include "studio/charts/ChartFile.h"
#include "studio/charts/ChartsView.h"
#include "studio/charts/TraceRules.h"
#include "studio/support/FileChecks.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"

namespace {

std::filesystem::path FilePath(const QString& path) {
    // QFile::encodeName gives the name's 8-bit form, from which the standard library's path is
    // built.
    return QFile::encodeName(path).toStdString();
}

ChartGridRows GridRows(const CGridCtrl& grid, const QStringList& keys, int nFirstRow, int nFirstCol) {
    // Keys and cells are matched by position alone: the first key belongs to row nFirstRow, so the
    // keys must be in the grid's row order.
    ChartGridRows rows{keys, {}};
    for (int row = nFirstRow; row < grid.GetRows(); ++row) {
        QStringList cells;
        for (int col = nFirstCol; col < grid.GetCols(); ++col) cells << grid.GetTextMatrix(row, col);
        rows.cells.push_back(cells);
    }
    return rows;
}

// A graph grid row's cells in a file begin at its variable column; the
// colour name is its column 4.
constexpr int kGraphFirstCol = 2;
// The graph grid's column 4 is cell 4 - 2 = 2 of a stored row, its third.
constexpr qsizetype kGraphColourCell = 4 - kGraphFirstCol;

// The graph grid's rows with each colour name as `name` gives it.
ChartGridRows WithColourNames(ChartGridRows rows, QString (*name)(const QString&)) {
    // The rows are taken by value, so the caller's grid rows or loaded file keep their own names.
    // A row too short to have a colour passes unchanged.
    for (QStringList& cells : rows.cells)
        if (cells.size() > kGraphColourCell) cells[kGraphColourCell] = name(cells[kGraphColourCell]);
    return rows;
}

void SetGridRows(CGridCtrl& grid, const ChartGridRows& rows, int nFirstRow, int nFirstCol) {
    // The reverse of GridRows, and it needs the same first row and column as the call that
    // collected the rows. With the graph grid's 1 and 2, cell 2 of the first entry goes to row 1,
    // column 4. The keys are not looked at here.
    for (std::size_t i = 0; i < rows.cells.size(); ++i)
        for (qsizetype cell = 0; cell < rows.cells[i].size(); ++cell)
            grid.SetTextMatrix(nFirstRow + static_cast<int>(i), nFirstCol + static_cast<int>(cell),
                               rows.cells[i][cell]);
}

}  // namespace

// --- Save -----------------------------------------------------------------------------------------

void CChartsView::OnSaveChart() {
    CFileDialog dialog(false, QStringLiteral("dat"), QString(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                       TranslateString("Chart Files (*.dat)|*.dat||"), this);
    dialog.SetTitle(TranslateString("Save Chart"));
    // The result can be dropped because WriteChartFile reports a failure itself; a cancelled
    // dialog writes nothing.
    if (dialog.DoModal() == IDOK) WriteChartFile(dialog.GetPathName());
}

ChartFileKeys CChartsView::ChartKeys() const {
    ChartFileKeys keys;
    // The rows' untranslated names: a file reads back in any language.
    for (const char* name : trace::kTriggerRowNames) keys.trigger << QString::fromUtf8(name);
    // These keys are read from the grid itself, so it must have its rows before a chart file is
    // saved or opened.
    for (int row = 1; row < m_gridGraph->GetRows(); ++row) keys.graph << GraphKey(row);
    for (const char* name : trace::kShowRowNames) keys.show << QString::fromUtf8(name);
    return keys;
}

// Gathers what ShowChartFile puts back: a setting added to one has to be added to the other, with
// the same first row and column for each grid.
ChartFile CChartsView::CollectChartFile() const {
    const ChartFileKeys keys = ChartKeys();
    ChartFile file;
    file.samples = m_arrSamples;
    file.trigger = GridRows(*m_gridTrigger, keys.trigger, 1, 1);
    file.triggerAddress = m_nTriggerAddress;
    file.samplingCycle = m_nSamplingCycle;
    file.graph = WithColourNames(GridRows(*m_gridGraph, keys.graph, 1, kGraphFirstCol), &StoredColourName);
    file.originIO1 = m_nOriginIO1;
    file.originIO2 = m_nOriginIO2;
    // The caption is taken from the label, as the chart shows it, not from the caption member.
    file.caption = m_lblCaption->GetText();
    file.driveUnits = m_bDriveUnits == 1;
    file.driveScale1 = m_dDriveScale1;
    file.driveScale2 = m_dDriveScale2;
    file.userScale1 = m_dUserScale1;
    file.userScale2 = m_dUserScale2;
    file.show = GridRows(*m_gridShow, keys.show, 0, 1);
    return file;
}

QString CChartsView::GraphKey(int nRow) const {
    // Row 1 is known by its first cell alone. The other rows add column 1, which keeps rows with
    // the same first cell apart.
    return nRow == 1 ? GraphCell(1, 0) : GraphCell(nRow, 0) + GraphCell(nRow, 1);
}

bool CChartsView::WriteChartFile(const QString& path) {
    // The bytes stay in a local variable because the string_view passed on only points into them.
    // The leading :: picks the free function.
    const QByteArray bytes = ::ChartFileText(CollectChartFile()).toUtf8();
    std::error_code error;
    if (platform::files::writeFileAtomic(FilePath(path), std::string_view(bytes.constData(), bytes.size()),
                                         error))
        return true;
    AfxMessageBox(TranslateString("The chart could not be saved in ") + path + "\n" +
                  QString::fromStdString(error.message()));
    return false;
}

// --- Open -----------------------------------------------------------------------------------------

void CChartsView::ReadChartFile(const QString& path) {
    if (IsFileInUse(path, true)) return;
    // The :: is needed, as this method's own name hides the free function. The keys are built the
    // same way as for saving, so the rows can be recognised.
    const std::optional<ChartFile> file = ::ReadChartFile(path, ChartKeys());
    if (!file) {
        AfxMessageBox(FormatText(TranslateString("The chart file %s is damaged or cut short.\nThe chart "
                                                 "shown stays as it was."),
                                 {path}),
                      MB_OK | MB_ICONWARNING);
        return;
    }
    ShowChartFile(*file);
}

void CChartsView::ShowChartFile(const ChartFile& file) {
    // The grids are filled first because later steps read them: the channel codes come from the
    // graph grid's column 6, and ShowSamples takes scales, colours and names from it.
    SetGridRows(*m_gridTrigger, file.trigger, 1, 1);
    m_nTriggerAddress = file.triggerAddress;
    SetGridRows(*m_gridGraph, WithColourNames(file.graph, &ShownColourName), 1, kGraphFirstCol);
    // Must be set before ShowSamplingTime, which shows the time of this member.
    m_nSamplingCycle = file.samplingCycle;
    ShowSamplingTime();
    m_strCh1Code = GraphCell(2, 6);
    m_strCh2Code = GraphCell(3, 6);
    m_strIO1Code = GraphCell(4, 6);
    m_strIO2Code = GraphCell(5, 6);
    m_nOriginIO1 = file.originIO1;
    m_nOriginIO2 = file.originIO2;
    m_strCaption = file.caption;
    m_lblCaption->SetText(m_strCaption);
    // Carries the member values, the caption among them, to the form's controls.
    UpdateData(false);
    m_bDriveUnits = file.driveUnits ? 1 : 0;
    m_dDriveScale1 = file.driveScale1;
    m_dDriveScale2 = file.driveScale2;
    m_dUserScale1 = file.userScale1;
    m_dUserScale2 = file.userScale2;
    SetGridRows(*m_gridShow, file.show, 0, 1);
    // Each row is handled as if the user had just edited it, so the curves follow the file's
    // choices and not only the grid's cells.
    for (int row = 0; row < m_gridShow->GetRows(); ++row) OnShowAfterEdit(row, 1);
    // Comes last, since it needs the I/O origins, the unit factors and the graph grid as the file
    // has them.
    ShowSamples(file.samples);
}

void CChartsView::ShowSamples(const std::vector<TraceSample>& samples) {
    // The list passed in must not be m_arrSamples itself, which is emptied here before the loop
    // reads the samples.
    m_arrSamples.clear();
    for (TraceSample sample : samples) {
        // The stored levels are worked out anew: a value equal to the origin lies at 0, and one
        // that differs lies at the row's scale. With origin 0 and scale 5, a value of 0 gives
        // level 0 and a value of 1 gives level 5.
        sample.nIO1Level = static_cast<int>(sample.dIO1) == m_nOriginIO1 ? 0 : GraphScale(4);
        sample.nIO2Level = static_cast<int>(sample.dIO2) == m_nOriginIO2 ? 0 : GraphScale(5);
        m_arrSamples.push_back(sample);
    }
    // Needs the complete sample list, so it follows the loop.
    SetExtremes();
    if (m_arrSamples.empty())
        ClearChart();
    else
        m_nPointCount = static_cast<int>(m_arrSamples.size());
    // The axes take the graph grid's colours, scales and names, an empty
    // chart's too.
    for (int row = 1; row < m_gridGraph->GetRows(); ++row) OnGraphAfterEdit(row, 4);
    // The curves are plotted once the axes are set; an empty chart was already dealt with by
    // ClearChart.
    if (!m_arrSamples.empty()) ShowNewTrace();
}
