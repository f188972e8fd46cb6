#pragma once

// One segment of a cam profile: a range of master positions mapped onto a
// range of slave positions along a named curve shape, with its table of
// slave positions at evenly spaced master positions (the table points that
// go to the drive as 16-bit differences).
//
// A segment read from a file may break the limits the editors keep
// (CamLimits.h); it then carries the reason in m_strFault and the text it
// was read from, which a save writes back as it stood.

#include <QString>
#include <array>
#include <cstdint>

// Room for the table of one segment: at most 256 points are ever made, the
// last entry stays 0.
inline constexpr int kCamPointEntries = 257;

class CCamSegment {
public:
    int32_t m_nMasterStart = 0;
    int32_t m_nMasterEnd = 0;
    int32_t m_nSlaveStart = 0;
    int32_t m_nSlaveEnd = 0;
    int32_t m_nMasterStep = 0;
    QString m_strCurveShape;
    // Never above kCamPointEntries, whatever a file says.
    int32_t m_nPointCount = 0;
    std::array<int32_t, kCamPointEntries> m_nPoints{};

    // Why the segment as read breaks the limits; empty when it keeps them.
    QString m_strFault;
    // The "Segment" and "Points" values it was read from, kept while
    // m_strFault is set.
    QString m_strStoredSegment;
    QString m_strStoredPoints;

    // The points that exist, for walking the table.
    int PointsInTable() const;
    // The position of table point i as the pages show it: the first point
    // at the segment's start, the last at its end, those between at their
    // master step and table entry.
    int64_t MasterOfPoint(int i) const;
    int32_t SlaveOfPoint(int i) const;

    // Begins at `nStart`, keeping its master width (its end held within
    // 32 bits); slave positions and table stay.
    void MoveMasterStart(int32_t nStart);
};
