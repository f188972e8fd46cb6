/*
 * Holds one group's data, styles and legend labels, and converts between the chart's pixels and
 * the group's values. Each conversion asks the host for the mapping anew, so it follows the
 * current layout and zoom window. Styles and labels sit in maps keyed by series number, so they
 * can be set before the data have that series.
 */
#include "framework/chart/ChartGroup.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "framework/chart/ChartHost.h"

namespace {

constexpr std::array<OLE_COLOR, 7> kSeriesColors = {
    0x00FF00,  // green
    0x00FFFF,  // yellow
    0xFF00FF,  // magenta
    0xFFFF00,  // aqua
    0x0000FF,  // red
    0xFF0000,  // blue
    0xFFFFFF,  // white
};

}  // namespace

CChartGroup::CChartGroup(framework::ChartHost& host, int nIndex)
    : m_host(host), m_nIndex(nIndex), m_data(host, nIndex) {}

CChartGroup::~CChartGroup() = default;

void CChartGroup::SetChartType(int nType) {
    m_nChartType = nType;
}

// Creates the style on first request, without telling the host. Colours repeat after seven series:
// series 8 gives index 7 % 7 = 0, green again.
CChartStyle* CChartGroup::GetStyle(int nSeries) {
    if (nSeries < 1) return nullptr;
    std::unique_ptr<CChartStyle>& style = m_styles[nSeries];
    if (!style)
        style.reset(new CChartStyle(
            m_host, kSeriesColors[static_cast<std::size_t>(nSeries - 1) % kSeriesColors.size()]));
    return style.get();
}

// Unlike GetStyle, creates nothing: null means no style was ever requested for the series.
const CChartStyle* CChartGroup::FindStyle(int nSeries) const {
    const auto found = m_styles.find(nSeries);
    return found == m_styles.end() ? nullptr : found->second.get();
}

QString CChartGroup::GetSeriesLabel(int nSeries) const {
    const auto found = m_seriesLabels.find(nSeries);
    return found == m_seriesLabels.end() ? QString() : found->second;
}

void CChartGroup::SetSeriesLabel(int nSeries, const QString& text) {
    // An unset label reads as empty, so setting an empty text on such a series adds no entry and
    // causes no redraw.
    if (nSeries < 1 || GetSeriesLabel(nSeries) == text) return;
    m_seriesLabels[nSeries] = text;
    m_host.LookChanged();
}

bool CChartGroup::CoordToDataCoord(int x, int y, double* pX, double* pY) const {
    const std::optional<QPointF> data = m_host.Mapping(m_nIndex).ToData(QPointF(x, y));
    *pX = data ? data->x() : m_data.GetHoleValue();
    *pY = data ? data->y() : m_data.GetHoleValue();
    return data.has_value();
}

bool CChartGroup::DataCoordToCoord(double x, double y, int* pX, int* pY) const {
    const QPoint pixel = framework::ChartPixelPoint(m_host.Mapping(m_nIndex).ToPixel(x, y));
    *pX = pixel.x();
    *pY = pixel.y();
    // The pixel is written even for a hole, so callers must check the result before using it.
    return !m_data.IsHole(x) && !m_data.IsHole(y);
}

bool CChartGroup::CoordToDataIndex(int x, int y, int nFocus, int* pSeries, int* pPoint,
                                   int* pDistance) const {
    const framework::ChartMapping mapping = m_host.Mapping(m_nIndex);
    const std::vector<double>& xs = m_data.XValues();
    // One row per series, in pixels, since nearness is judged on the screen and not in data units.
    // Holes stay in the row as NaN points; dropping them would shift the later points to wrong
    // numbers.
    std::vector<std::vector<QPointF>> pixels(static_cast<std::size_t>(m_data.GetNumSeries()));
    for (int series = 1; series <= m_data.GetNumSeries(); ++series) {
        const std::vector<double>& ys = m_data.YValues(series);
        std::vector<QPointF>& row = pixels[static_cast<std::size_t>(series - 1)];
        row.reserve(xs.size());
        for (std::size_t p = 0; p < xs.size(); ++p)
            row.push_back(m_data.IsHole(xs[p]) || m_data.IsHole(ys[p]) ? QPointF(NAN, NAN)
                                                                       : mapping.ToPixel(xs[p], ys[p]));
    }
    const framework::ChartPick pick = framework::ChartNearestPoint(pixels, QPointF(x, y), nFocus);
    *pSeries = pick.series;
    *pPoint = pick.point;
    *pDistance = static_cast<int>(std::lround(std::min(pick.distance, 1e9)));
    return pick.series != 0;
}
