// Chart files (".dat"): one trace with every setting needed to show it
// again, as profile text. Written whole to a temporary file that replaces
// the old one only once complete; read back key by key.

#include <QFile>
#include <QLineEdit>
#include <array>

#include "framework/chart/Chart2D.h"
#include "framework/dialogs/FileDialog.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/grid/GridCtrl.h"
#include "platform/files/Files.h"
#include "platform/profile/Profile.h"
#include "studio/charts/ChartsView.h"
#include "studio/charts/TraceRules.h"
#include "studio/support/Conversions.h"
#include "studio/support/FileChecks.h"
#include "studio/support/Translate.h"

namespace {

// Values read back are cut to 127 characters.
constexpr uint32_t kValueBuffer = 128;

std::filesystem::path FilePath(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString ReadValue(const QString& path, const char* section, const QString& key, const char* fallback) {
    std::array<char, kValueBuffer> buffer{};
    platform::profile::readString(FilePath(path), section, key.toUtf8().constData(), fallback, buffer.data(),
                                  kValueBuffer);
    return QString::fromUtf8(buffer.data());
}

// The cells of a grid line: each field up to its ",", in turn; a field
// without one leaves its cell and the following ones empty.
void SplitIntoCells(CGridCtrl& grid, int nRow, int nFirstCol, QString value) {
    for (int col = nFirstCol; col < grid.GetCols(); ++col) {
        const qsizetype comma = value.indexOf(',');
        if (comma < 0) {
            grid.SetTextMatrix(nRow, col, QString());
            continue;
        }
        grid.SetTextMatrix(nRow, col, value.left(comma));
        value = value.mid(comma + 1);
    }
}

// The five numbers of a sample line; missing trailing fields repeat the
// last one read.
std::array<double, 5> SplitSample(QString value) {
    std::array<double, 5> fields{};
    value = value.trimmed();
    for (double& field : fields) {
        const qsizetype comma = value.indexOf(',');
        if (comma >= 0) {
            field = value.left(comma).toDouble();
            value = value.mid(comma + 1);
        } else {
            field = value.toDouble();
        }
    }
    return fields;
}

QString GridLine(const CGridCtrl& grid, int nRow, int nFirstCol) {
    QString line;
    for (int col = nFirstCol; col < grid.GetCols(); ++col) line += grid.GetTextMatrix(nRow, col) + ",";
    return line;
}

// A factor written so that it reads back exactly.
QString Factor(double value) {
    return QString::number(value, 'g', 17);
}

}  // namespace

// --- Save -----------------------------------------------------------------------------------------

void CChartsView::OnSaveChart() {
    CFileDialog dialog(false, QStringLiteral("dat"), QString(),
                       OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST,
                       TranslateString("Chart Files (*.dat)|*.dat||"), this);
    dialog.SetTitle(TranslateString("Save Chart"));
    if (dialog.DoModal() == IDOK) WriteChartFile(dialog.GetPathName());
}

QString CChartsView::ChartFileText() const {
    QStringList lines{QStringLiteral("[GRAPH DATA]")};
    for (std::size_t i = 0; i < m_arrSamples.size(); ++i) {
        const TraceSample& s = m_arrSamples[i];
        lines << QString::asprintf("%d=%.2f,%.2f,%.2f,%.2f,%.2f", static_cast<int>(i + 1), s.dTime, s.dValue1,
                                   s.dValue2, s.dIO1, s.dIO2);
    }
    lines << QStringLiteral("[TRIGER]");
    for (int row = 1; row < m_gridTrigger->GetRows(); ++row)
        lines << TriggerCell(row, 0) + "=" + TriggerCell(row, 1) + "," + TriggerCell(row, 2) + ",";
    lines << "Trigger Adress=" + QString::number(m_nTriggerAddress);
    lines << "SamplingCycle=" + QString::number(m_nSamplingCycle);
    lines << QStringLiteral("[GRAPH]");
    for (int row = 1; row < m_gridGraph->GetRows(); ++row)
        lines << GraphKey(row) + "=" + GridLine(*m_gridGraph, row, 2);
    lines << "OriginIO1=" + QString::number(m_nOriginIO1);
    lines << "OriginIO2=" + QString::number(m_nOriginIO2);
    lines << "CaptionLabel=" + m_lblCaption->GetText();
    lines << QStringLiteral("[UNIT]");
    lines << "DriverUnitMode=" + QString::number(m_bDriveUnits == 1 ? 1 : 0);
    lines << "DriverUnit1=" + Factor(m_dDriveScale1);
    lines << "DriverUnit2=" + Factor(m_dDriveScale2);
    lines << "UserUnit1=" + Factor(m_dUserScale1);
    lines << "UserUnit2=" + Factor(m_dUserScale2);
    lines << QStringLiteral("[SHOW]");
    for (int row = 0; row < m_gridShow->GetRows(); ++row)
        lines << m_gridShow->GetTextMatrix(row, 0) + "=" + GridLine(*m_gridShow, row, 1);
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

QString CChartsView::GraphKey(int nRow) const {
    return nRow == 1 ? GraphCell(1, 0) : GraphCell(nRow, 0) + GraphCell(nRow, 1);
}

bool CChartsView::WriteChartFile(const QString& path) {
    const QByteArray bytes = ChartFileText().toUtf8();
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
    for (int row = 1; row < m_gridTrigger->GetRows(); ++row)
        SplitIntoCells(*m_gridTrigger, row, 1, ReadValue(path, "TRIGER", TriggerCell(row, 0), ""));
    m_nTriggerAddress = LeadingInteger(ReadValue(path, "TRIGER", QStringLiteral("Trigger Adress"), "0"));
    for (int row = 1; row < m_gridGraph->GetRows(); ++row)
        SplitIntoCells(*m_gridGraph, row, 2, ReadValue(path, "GRAPH", GraphKey(row), ""));
    m_nSamplingCycle = LeadingInteger(ReadValue(path, "TRIGER", QStringLiteral("SamplingCycle"), "0"));
    m_lblSampling->SetText(TranslateString("Sampling Time[ms]") +
                           QString::asprintf("=%0.3f", trace::SampleMilliseconds(m_nSamplingCycle)));
    m_strCh1Code = GraphCell(2, 6);
    m_strCh2Code = GraphCell(3, 6);
    m_strIO1Code = GraphCell(4, 6);
    m_strIO2Code = GraphCell(5, 6);
    m_nOriginIO1 = LeadingInteger(ReadValue(path, "GRAPH", QStringLiteral("OriginIO1"), "0"));
    m_nOriginIO2 = LeadingInteger(ReadValue(path, "GRAPH", QStringLiteral("OriginIO2"), "0"));
    m_strCaption = ReadValue(path, "GRAPH", QStringLiteral("CaptionLabel"), "");
    m_lblCaption->SetText(m_strCaption);
    UpdateData(false);
    m_bDriveUnits =
        LeadingInteger(ReadValue(path, "UNIT", QStringLiteral("DriverUnitMode"), "0")) == 1 ? 1 : 0;
    m_dDriveScale1 = ReadValue(path, "UNIT", QStringLiteral("DriverUnit1"), "1").toDouble();
    m_dDriveScale2 = ReadValue(path, "UNIT", QStringLiteral("DriverUnit2"), "1").toDouble();
    m_dUserScale1 = ReadValue(path, "UNIT", QStringLiteral("UserUnit1"), "1").toDouble();
    m_dUserScale2 = ReadValue(path, "UNIT", QStringLiteral("UserUnit2"), "1").toDouble();
    for (int row = 0; row < m_gridShow->GetRows(); ++row) {
        SplitIntoCells(*m_gridShow, row, 1, ReadValue(path, "SHOW", m_gridShow->GetTextMatrix(row, 0), "-1"));
        OnShowAfterEdit(row, 1);
    }
    ReadSamples(path);
}

void CChartsView::ReadSamples(const QString& path) {
    m_arrSamples.clear();
    if (ReadValue(path, "GRAPH DATA", QStringLiteral("1"), "").isEmpty()) {
        SetExtremes();
        ClearChart();
        return;
    }
    for (int key = 1;; ++key) {
        const QString value = ReadValue(path, "GRAPH DATA", QString::number(key), "");
        if (value.isEmpty()) break;
        const std::array<double, 5> f = SplitSample(value);
        TraceSample sample{f[0], f[1], f[2], f[3], f[4], 0, 0};
        sample.nIO1Level = static_cast<int>(sample.dIO1) == m_nOriginIO1 ? 0 : GraphScale(4);
        sample.nIO2Level = static_cast<int>(sample.dIO2) == m_nOriginIO2 ? 0 : GraphScale(5);
        m_arrSamples.push_back(sample);
    }
    SetExtremes();
    m_nPointCount = static_cast<int>(m_arrSamples.size());
    for (int row = 1; row < m_gridGraph->GetRows(); ++row) OnGraphAfterEdit(row, 4);
    ShowNewTrace();
}
