// The chart view's outputs: the trace as CSV text, the chart as a Windows
// bitmap, and the printout. For the picture and the printout the measure
// line, which on screen lies over the chart, becomes a curve of the chart.

#include <QFile>
#include <QPainter>
#include <QPrinter>

#include "framework/chart/Chart2D.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "platform/files/Files.h"
#include "studio/charts/ChartsView.h"
#include "studio/support/Translate.h"

namespace {

// An OLE colour keeps blue in its high byte and red in its low byte, so this value is pure blue.
constexpr OLE_COLOR kBlue = 0xFF0000;
// Group 2 draws its own curves as series 2 and 4, which leaves 3 free there. Series 3 of group 1
// is a different curve, that of I/O-1.
constexpr int kMeasureSeries = 3;  // of group 2

// The sampling label's placement and x on screen and on paper.
constexpr int kSamplingX = 100;
constexpr int kSamplingPrintX = 110;

// A header field as a spreadsheet reads it: a signal name holding a comma
// (or a quote) is quoted, with its quotes doubled.
QString CsvField(QString text) {
    if (!text.contains(',') && !text.contains('"')) return text;
    // The name A "b", c becomes "A ""b"", c", which a spreadsheet reads back as one field.
    return '"' + text.replace('"', QStringLiteral("\"\"")) + '"';
}

bool WriteText(const QString& path, const QString& text, const QString& failure) {
    // The bytes are held in a variable because the view passed below only points at them. The text
    // is written as UTF-8.
    const QByteArray bytes = text.toUtf8();
    std::error_code error;
    if (platform::files::writeFileAtomic(QFile::encodeName(path).toStdString(),
                                         std::string_view(bytes.constData(), bytes.size()), error))
        return true;
    // On failure the user sees the caller's text, the path and the system's reason, and the caller
    // gets false.
    AfxMessageBox(failure + path + "\n" + QString::fromStdString(error.message()));
    return false;
}

}  // namespace

// --- CSV ------------------------------------------------------------------------------------------

void CChartsView::OnExportData() {
    CFileDialog dialog(false, QStringLiteral("CSV"), QString(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                       TranslateString("Graph Data File Type (*.CSV)|*.CSV||"), this);
    dialog.SetTitle(TranslateString("Export Graph To File..."));
    // A cancelled dialog writes nothing. The question about overwriting an existing file is asked
    // by the dialog itself.
    if (dialog.DoModal() == IDOK) ExportDataFile(dialog.GetPathName());
}

bool CChartsView::ExportDataFile(const QString& path) {
    // The columns are time, the two channels with their units, and the two I/O signals, named in
    // the form "I/O-1-" followed by the signal. Each data row below has to keep this order.
    const QStringList header{GraphCell(1, 2), GraphCell(2, 2) + m_strCh1Unit, GraphCell(3, 2) + m_strCh2Unit,
                             GraphCell(4, 1) + "-" + GraphCell(4, 2),
                             GraphCell(5, 1) + "-" + GraphCell(5, 2)};
    QStringList fields;
    for (const QString& field : header) fields << CsvField(field);
    QString text = fields.join(',') + "\r\n";
    const CChartData* data1 = m_group1->GetData();
    const CChartData* data2 = m_group2->GetData();
    // With no samples the file holds just the header. The chart counts its points from 1, so
    // sample 0 belongs to point 1; the curves must already be loaded from these samples.
    for (std::size_t i = 0; i < m_arrSamples.size(); ++i) {
        const int point = static_cast<int>(i) + 1;
        const TraceSample& sample = m_arrSamples[i];
        // Channel values come from the chart and so are in the units now shown. The I/O columns
        // are written as 1.00 or 0.00 from the pulse height, because the plotted level also
        // contains the curve's origin and scale. QString::asprintf writes a decimal point in every
        // locale, so the numbers need no quoting.
        text += QString::asprintf("%.2f,%.2f,%.2f,%.2f,%.2f\r\n", data1->GetX(1, point),
                                  data1->GetY(1, point), data2->GetY(2, point), sample.nIO1Level ? 1.0 : 0.0,
                                  sample.nIO2Level ? 1.0 : 0.0);
    }
    return WriteText(path, text, TranslateString("The graph data could not be written to "));
}

// --- Picture --------------------------------------------------------------------------------------

void CChartsView::OnSavePicture() {
    // The measure line is added just for the picture. The two calls belong together: the removal
    // takes off exactly the points that the addition appended.
    AddMeasureLineToChart();
    m_chart->SavePictureAs(QStringLiteral("Save Graph as Picture"));
    RemoveMeasureLineFromChart();
}

// --- Printing -------------------------------------------------------------------------------------

void CChartsView::OnPrintChart() {
    // The print styles and the measure line have to be in place before printing starts, and both
    // are undone afterwards, so the screen returns to its normal look.
    SetOutputStyles(true);
    AddMeasureLineToChart();
    OnFilePrint();
    RestoreAfterPrint();
    RemoveMeasureLineFromChart();
}

void CChartsView::OnPrint(QPrinter& printer) {
    QPainter painter;
    // Leaving early needs no clean-up here, since OnPrintChart restores the styles and the curve
    // after printing returns.
    if (!painter.begin(&printer)) {
        AfxMessageBox(TranslateString("The chart could not be printed."));
        return;
    }
    // The chart fills the page's width or height at its own proportions,
    // centred, in the inverse of its screen colours.
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    m_chart->DrawToDC(painter, CHART_FORMAT_VECTOR, CHART_SCALE_FIT, 0, 0, static_cast<int>(page.width()),
                      static_cast<int>(page.height()), true);
    painter.end();
}

void CChartsView::RestoreAfterPrint() {
    SetOutputStyles(false);
}

void CChartsView::SetOutputStyles(bool bPrinting) {
    m_chart->SetIsBatched(true);
    // Widens the four curves to 2 for paper and sets them back to 1. The former widths are not
    // saved, so a different screen width would have to be changed here too.
    for (auto [group, series] : {std::pair{m_group1, 1}, {m_group2, 2}, {m_group1, 3}, {m_group2, 4}})
        group->GetStyle(series)->SetLineWidth(bPrinting ? 2 : 1);
    m_lblSampling->SetPlacement(bPrinting ? CHART_LABEL_CENTER : CHART_LABEL_EAST);
    // Only x changes; y is read back from the label so that its height stays the same.
    m_lblSampling->SetPixelPosition(bPrinting ? kSamplingPrintX : kSamplingX,
                                    m_lblSampling->GetPixelPosition().y());
    m_chart->SetIsBatched(false);
}

void CChartsView::AddMeasureLineToChart() {
    const QPoint pos1 = m_lblPos1->GetPixelPosition();
    const QPoint pos2 = m_lblPos2->GetPixelPosition();
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    // The labels' pixel positions are converted with group 2 because the line becomes a series of
    // that group and is drawn on its axes.
    m_group2->CoordToDataCoord(pos1.x(), pos1.y(), &x1, &y1);
    m_group2->CoordToDataCoord(pos2.x(), pos2.y(), &x2, &y2);
    CChartStyle* style = m_group2->GetStyle(kMeasureSeries);
    style->SetLinePattern(CHART_LINE_SOLID);
    style->SetLineColor(kBlue);
    style->SetLineWidth(2);
    CChartData* data = m_group2->GetData();
    data->SetIsBatched(true);
    // Makes room for the line's two ends behind the samples: 1000 points become 1002, with the
    // ends at 1001 and 1002. The total is kept for the removal.
    const int count = m_group1->GetData()->GetNumPoints(1) + 2;
    m_nOutputPointCount = count;
    data->SetNumPoints(1, count);
    // The two points are added even without a finished measurement, so the removal can take off
    // two in either case. Only their values depend on it.
    if (IsMeasureMode() && IsMeasureDone()) {
        // The series of a group share their x values, which are set through series 1, while y goes
        // to the measure series alone.
        data->SetX(1, count - 1, x1);
        data->SetY(kMeasureSeries, count - 1, y1);
        data->SetX(1, count, x2);
        data->SetY(kMeasureSeries, count, y2);
    }
    data->SetIsBatched(false);
}

void CChartsView::RemoveMeasureLineFromChart() {
    CChartData* data = m_group2->GetData();
    data->SetIsBatched(true);
    // Cuts the group back to its former length, 1002 to 1000, and so must follow one call of
    // AddMeasureLineToChart.
    data->SetNumPoints(1, m_nOutputPointCount - 2);
    data->SetIsBatched(false);
}
