/*
 * Stores a group's points as one x vector and one y vector per series, and reports changes to the
 * host under the group's number. The size of the x vector is the point count for the whole group,
 * so whatever resizes it must resize every y vector as well. Public indexes count from 1 and are
 * checked, then lowered by 1 for the vectors.
 */
#include "framework/chart/ChartData.h"

#include <algorithm>

#include "framework/chart/ChartHost.h"

CChartData::CChartData(framework::ChartHost& host, int nGroup) : m_host(host), m_nGroup(nGroup) {}

bool CChartData::IsPoint(int nSeries, int nPoint) const {
    return nSeries >= 1 && nSeries <= GetNumSeries() && nPoint >= 1 && nPoint <= static_cast<int>(m_x.size());
}

void CChartData::Changed() {
    m_host.DataChanged(m_nGroup);
}

void CChartData::SetNumSeries(int nSeries) {
    nSeries = std::max(0, nSeries);
    if (nSeries == GetNumSeries()) return;
    // New series get a full row of holes at once, which keeps every row as long as m_x; lowering
    // the count drops the last series with their values.
    m_y.resize(static_cast<std::size_t>(nSeries), std::vector<double>(m_x.size(), m_holeValue));
    Changed();
}

int CChartData::GetNumPoints(int nSeries) const {
    if (nSeries < 1 || nSeries > GetNumSeries()) return 0;
    return static_cast<int>(m_x.size());
}

void CChartData::SetNumPoints(int nSeries, int nPoints) {
    // The series only has to exist; without any series the point count cannot be set.
    if (nSeries < 1 || nSeries > GetNumSeries()) return;
    const auto count = static_cast<std::size_t>(std::max(0, nPoints));
    if (count == m_x.size()) return;
    m_x.resize(count, m_holeValue);
    for (std::vector<double>& y : m_y) y.resize(count, m_holeValue);
    Changed();
}

double CChartData::GetX(int nSeries, int nPoint) const {
    if (!IsPoint(nSeries, nPoint)) return m_holeValue;
    return m_x[static_cast<std::size_t>(nPoint - 1)];
}

void CChartData::SetX(int nSeries, int nPoint, double value) {
    if (!IsPoint(nSeries, nPoint)) return;
    m_x[static_cast<std::size_t>(nPoint - 1)] = value;
    // Every accepted write notifies, even one of an equal value, so long fills are best done while
    // batched.
    Changed();
}

double CChartData::GetY(int nSeries, int nPoint) const {
    if (!IsPoint(nSeries, nPoint)) return m_holeValue;
    return m_y[static_cast<std::size_t>(nSeries - 1)][static_cast<std::size_t>(nPoint - 1)];
}

void CChartData::SetY(int nSeries, int nPoint, double value) {
    if (!IsPoint(nSeries, nPoint)) return;
    m_y[static_cast<std::size_t>(nSeries - 1)][static_cast<std::size_t>(nPoint - 1)] = value;
    Changed();
}

void CChartData::SetHoleValue(double value) {
    if (value == m_holeValue) return;
    const double old = m_holeValue;
    m_holeValue = value;
    // Holes are recognised by comparing with the current hole value, so stored ones must be
    // rewritten or they would turn into ordinary points at the old value.
    std::replace(m_x.begin(), m_x.end(), old, value);
    for (std::vector<double>& y : m_y) std::replace(y.begin(), y.end(), old, value);
    Changed();
}

void CChartData::SetIsBatched(bool bBatched) {
    if (bBatched == m_bBatched) return;
    m_bBatched = bBatched;
    m_host.BatchChanged();
}

const std::vector<double>& CChartData::YValues(int nSeries) const {
    // Unlike GetY this does not tolerate a bad series: at() throws std::out_of_range, also for 0,
    // which wraps to a huge index.
    return m_y.at(static_cast<std::size_t>(nSeries - 1));
}
