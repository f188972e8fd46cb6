/*
 * Walks a segment's point table within its real entries, gives the positions the pages show and
 * shifts the master range without 32-bit overflow.
 */
#include "studio/documents/CamSegment.h"

#include <algorithm>
#include <limits>

int CCamSegment::PointsInTable() const {
    return std::clamp(m_nPointCount, 0, kCamPointEntries);
}

int64_t CCamSegment::MasterOfPoint(int i) const {
    if (i <= 0) return m_nMasterStart;
    if (i >= PointsInTable() - 1) return m_nMasterEnd;
    // Start 100, step 50 and i = 3 give 250; 64 bits hold a product that 32 would not.
    return int64_t{m_nMasterStart} + int64_t{i} * m_nMasterStep;
}

int32_t CCamSegment::SlaveOfPoint(int i) const {
    if (i <= 0) return m_nSlaveStart;
    if (i >= PointsInTable() - 1) return m_nSlaveEnd;
    return m_nPoints[static_cast<size_t>(i)];
}

void CCamSegment::MoveMasterStart(int32_t nStart) {
    const int64_t end = int64_t{nStart} + (int64_t{m_nMasterEnd} - m_nMasterStart);
    m_nMasterEnd = static_cast<int32_t>(
        std::clamp<int64_t>(end, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    m_nMasterStart = nStart;
}
