#include "studio/documents/CamSegment.h"

#include <algorithm>

int CCamSegment::PointsInTable() const {
    return std::clamp(m_nPointCount, 0, kCamPointEntries);
}

int64_t CCamSegment::MasterOfPoint(int i) const {
    if (i >= PointsInTable() - 1) return m_nMasterEnd;
    return int64_t{m_nMasterStart} + int64_t{i} * m_nMasterStep;
}
