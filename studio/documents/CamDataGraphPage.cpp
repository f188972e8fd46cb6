/*
 * Plots the sheet's current profile as one chart series and frames one of its segments. Refresh
 * fills the series and chooses the first segment; a click chooses another. The frame itself is
 * computed in DrawOutline, which runs after a click and each time the chart reports a repaint,
 * because its pixel position depends on the axes as last drawn. The profile is fetched from the
 * sheet at each use and not kept, and without one nothing is drawn or printed.
 */
#include "studio/documents/CamDataGraphPage.h"

#include <QVBoxLayout>
#include <algorithm>

#include "framework/chart/Chart2D.h"
#include "studio/app/MainFrame.h"
#include "studio/documents/CamProfile.h"
#include "studio/documents/CamPropertySheet.h"
#include "studio/documents/DocumentResource.h"
#include "studio/documents/ElectronicCamDlg.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"

namespace {

constexpr int kOverlayOutline = 1;
const QColor kOutlineColor(0, 255, 255);
// An empty profile shows one point of ten.
constexpr int kEmptyPoints = 10;
constexpr double kEmptyY = 10;

// The lowest and the highest slave position the segment's curve passes.
std::pair<int32_t, int32_t> SlaveRange(const CCamSegment& segment) {
    // The ends alone do not bound the curve: one from 0 to 100 that swings up to 120 on its way
    // has the range 0 to 120. Naming the pair's type copies the values, where auto would hold
    // references into the segment.
    std::pair<int32_t, int32_t> range = std::minmax(segment.m_nSlaveStart, segment.m_nSlaveEnd);
    for (int p = 0; p < segment.PointsInTable(); ++p) {
        range.first = std::min(range.first, segment.SlaveOfPoint(p));
        range.second = std::max(range.second, segment.SlaveOfPoint(p));
    }
    return range;
}

}  // namespace

// The group is fetched from the chart and the data from the group, so these three members must
// stay declared in that order.
CCamDataGraphPage::CCamDataGraphPage()
    : CPropertyPage(IDD_CAM_DATA_GRAPH),
      m_chart(new CChart2D(this, IDC_CAM_CHART)),
      m_group(m_chart->GetChartGroup(1)),
      m_data(m_group->GetData()) {
    setWindowTitle(TranslateString("Data Graph"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_chart);
    connect(m_chart, &CChart2D::Repainted, this, &CCamDataGraphPage::DrawOutline);
    connect(m_chart, &CChart2D::MouseDown, this, &CCamDataGraphPage::OnChartMouseDown);
}

bool CCamDataGraphPage::OnInitDialog() {
    const CMainFrame* frame = GetMainFrame();
    m_chart->SetProperty(CHART_PROPERTY_DEBUG, frame && frame->m_bDebug ? 1 : 0);
    return CPropertyPage::OnInitDialog();
}

bool CCamDataGraphPage::OnSetActive() {
    if (CElectronicCamDlg* dialog = CCamPropertySheet::CamDialogOf(*this)) dialog->EnablePrint(true);
    Refresh();
    return CPropertyPage::OnSetActive();
}

void CCamDataGraphPage::Refresh() {
    const CCamProfile* profile = CCamPropertySheet::ProfileOf(*this);
    if (!profile) return;
    // The outline belongs to the profile drawn before.
    m_nOutlined = -1;
    m_rcOutline = QRect();
    m_chart->ClearOverlay(kOverlayOutline);
    // Batching holds the chart back while the points are incomplete. It has to be ended on each
    // way out, including the early return for an empty profile.
    m_chart->SetIsBatched(true);
    m_data->SetNumSeries(1);
    if (profile->SegmentCount() == 0) {
        m_data->SetNumPoints(1, kEmptyPoints);
        m_data->SetX(1, 1, 1);
        m_data->SetY(1, 1, kEmptyY);
        for (int p = 2; p <= kEmptyPoints; ++p) {
            m_data->SetX(1, p, p);
            // The hole value leaves these points without a y, so only the point at x = 1 shows.
            m_data->SetY(1, p, m_data->GetHoleValue());
        }
        m_chart->SetIsBatched(false);
        return;
    }
    // Segment after segment, each from its start to its end, so that the
    // boundary between two is drawn twice; never more than the graph holds.
    m_data->SetNumPoints(1, kCamGraphPoints);
    int written = 0;
    for (const CCamSegment& segment : profile->Segments())
        for (int p = 0; p < segment.PointsInTable() && written < kCamGraphPoints; ++p) {
            // Chart points count from 1 and table points from 0, hence the increment before the
            // point is stored.
            ++written;
            m_data->SetX(1, written, static_cast<double>(segment.MasterOfPoint(p)));
            m_data->SetY(1, written, segment.SlaveOfPoint(p));
        }
    m_data->SetNumPoints(1, written);
    m_chart->SetIsBatched(false);
    // Chosen before the chart is redrawn, so that the repaint already finds a segment to frame.
    m_nOutlined = 0;
    m_chart->Refresh();
}

void CCamDataGraphPage::OnChartMouseDown(int, int, int x, int y) {
    const CCamProfile* profile = CCamPropertySheet::ProfileOf(*this);
    double master = 0, slave = 0;
    if (!profile || !m_group->CoordToDataCoord(x, y, &master, &slave)) return;
    const auto segments = profile->Segments();
    // Both ends count as inside. With segments 0 to 100 and 100 to 200, a click at exactly 100
    // finds the first one.
    const auto found = std::ranges::find_if(segments, [master](const CCamSegment& segment) {
        return segment.m_nMasterStart <= master && master <= segment.m_nMasterEnd;
    });
    // Outside every segment the outline stays where it was.
    if (found == segments.end()) return;
    m_nOutlined = static_cast<int>(found - segments.begin());
    DrawOutline();
}

void CCamDataGraphPage::DrawOutline() {
    const CCamProfile* profile = CCamPropertySheet::ProfileOf(*this);
    const CCamSegment* segment = profile ? profile->Segment(m_nOutlined) : nullptr;
    // Also the way out when m_nOutlined is -1 and no segment is chosen.
    if (!segment) return;
    const auto [lowest, highest] = SlaveRange(*segment);
    int left = 0, right = 0, y1 = 0, y2 = 0, unused = 0;
    // The left and right edges come from the segment's master ends, the other two edges from its
    // slave range. Each conversion yields both coordinates, and the one not needed goes to unused.
    m_group->DataCoordToCoord(segment->m_nMasterStart, segment->m_nSlaveStart, &left, &unused);
    m_group->DataCoordToCoord(segment->m_nMasterEnd, segment->m_nSlaveEnd, &right, &unused);
    m_group->DataCoordToCoord(segment->m_nMasterStart, lowest, &unused, &y1);
    m_group->DataCoordToCoord(segment->m_nMasterEnd, highest, &unused, &y2);
    // Pixel rows usually grow downwards while slave positions grow upwards, so the highest
    // position may have the smaller y; min and max order the corners either way.
    m_rcOutline = QRect(QPoint(left, std::min(y1, y2)), QPoint(right, std::max(y1, y2)));
    m_chart->SetOverlay(kOverlayOutline, {ChartOverlayShape::Kind::Frame, m_rcOutline.topLeft(),
                                          m_rcOutline.bottomRight(), kOutlineColor, 1});
}

void CCamDataGraphPage::Print() {
    const CCamProfile* profile = CCamPropertySheet::ProfileOf(*this);
    if (!profile) return;
    // Printed dark on light: the screen's colours inverted, then restored.
    InvertColors();
    m_chart->GetHeader()->SetText(
        FormatText(TranslateString("Profile %d"), {QString::number(profile->m_nNumber)}));
    m_chart->PrintChart(CHART_FORMAT_VECTOR, CHART_SCALE_FIT, 0, 0, 0, 0);
    // The heading is meant for the paper only, so it is emptied once the chart is printed.
    m_chart->GetHeader()->SetText(QString());
    InvertColors();
}

// Exclusive-or with all 24 colour bits is its own inverse: 0x00102030 becomes 0x00EFDFCF, and a
// second call brings 0x00102030 back. Calls must therefore come in pairs, with no colour changed
// in between.
void CCamDataGraphPage::InvertColors() {
    constexpr OLE_COLOR kRgb = 0x00FFFFFF;
    m_chart->SetIsBatched(true);
    m_chart->SetBackColor(m_chart->GetBackColor() ^ kRgb);
    m_chart->SetForeColor(m_chart->GetForeColor() ^ kRgb);
    m_chart->SetPlotAreaBackColor(m_chart->GetPlotAreaBackColor() ^ kRgb);
    m_chart->SetPlotAreaForeColor(m_chart->GetPlotAreaForeColor() ^ kRgb);
    m_chart->SetIsBatched(false);
}
