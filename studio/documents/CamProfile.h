#pragma once

// One cam profile of the project: a number (1 to 256) and its segments in
// master order, which it owns, and whether it goes to the drive.

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "studio/documents/CamSegment.h"

class CCamProfile {
public:
    int32_t m_nNumber = -1;  // -1 until the document takes it
    int16_t m_nType = 0;
    int32_t m_nTotalPoints = 0;  // the sum of the segments' point counts
    std::vector<std::unique_ptr<CCamSegment>> m_arrSegments;
    bool m_bDownload = true;

    int SegmentCount() const { return static_cast<int>(m_arrSegments.size()); }
    // Its point-to-point steps: each segment of n points gives n - 1.
    int Size() const { return m_nTotalPoints - SegmentCount(); }
    CCamSegment* Segment(int i) const;
    // The first segment that breaks the limits, with the reason; null when
    // none does. `index` gets its index.
    const CCamSegment* FirstFaultySegment(int* index) const;
};

// The profiles of a project, in ascending order of their numbers.
using CamProfiles = std::vector<std::unique_ptr<CCamProfile>>;

// Inserts `profile` before the first profile with a greater number (equal
// numbers keep their order, the new one last), numbered `nNumber`.
CCamProfile* InsertProfileSorted(CamProfiles& profiles, int nNumber, int nType,
                                 std::unique_ptr<CCamProfile> profile);
// The first profile with the number; null when there is none.
CCamProfile* FindProfile(const CamProfiles& profiles, int nNumber);
