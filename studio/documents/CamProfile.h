#pragma once

// One cam profile of the project: a number (1 to 256) and its segments in
// master order, which it owns, and whether it goes to the drive.
//
// Its segments change only through the operations below, which keep the
// total of points the sum of their point counts and, where an edit moves a
// segment, each segment beginning where the one before it ends; others read
// the segments and cannot write them. A segment read outside the limits
// keeps the text it was read from until an edit computes it anew.

#include <QString>
#include <cstdint>
#include <memory>
#include <ranges>
#include <vector>

#include "studio/documents/CamSegment.h"

class CCamProfile {
public:
    int32_t m_nNumber = -1;  // -1 until the document takes it
    int16_t m_nType = 0;
    bool m_bDownload = true;

    int SegmentCount() const { return static_cast<int>(m_arrSegments.size()); }
    // The sum of the segments' point counts.
    int32_t TotalPoints() const { return m_nTotalPoints; }
    // Its point-to-point steps: each segment of n points gives n - 1.
    int Size() const { return m_nTotalPoints - SegmentCount(); }
    // Segment `i`; null for an index out of range.
    const CCamSegment* Segment(int i) const;
    // The segments in master order, each a const CCamSegment&.
    auto Segments() const {
        return m_arrSegments |
               std::views::transform([](const auto& segment) -> const CCamSegment& { return *segment; });
    }
    // The first segment that breaks the limits, with the reason; null when
    // none does. `index` gets its index.
    const CCamSegment* FirstFaultySegment(int* index) const;

    // Inserts the segment before segment `i` (first when `i` is below 0,
    // after the last when it is the count or more).
    void InsertSegment(int i, std::unique_ptr<CCamSegment> segment);
    void AppendSegment(std::unique_ptr<CCamSegment> segment);
    // Puts the segment in place of segment `i`, which goes; false, and the
    // profile unchanged, when there is no segment `i`.
    bool ReplaceSegment(int i, std::unique_ptr<CCamSegment> segment);
    // False, and the profile unchanged, when there is no segment `i`.
    bool EraseSegment(int i);
    void ClearSegments();

    // An edited segment (its numbers and shape) with its table, new before
    // segment `i` or in place of it (GenerateEditedSegment); false, and the
    // profile unchanged, when its shape is none the editor knows or its
    // table cannot be made.
    bool ApplySegment(int i, bool bNew, CCamSegment segment, const int32_t* given);
    // Segment `i` moved to begin at the positions given (SegmentMovedTo);
    // false, and the segment unchanged, when its table cannot be made.
    bool MoveSegment(int i, int32_t nMasterStart, int32_t nSlaveStart);
    // After an edit of segment `i`: the next one begins where it ends, its
    // table computed again from its new slave start (unchanged when that
    // cannot be made), and the ones after that follow on. False when the
    // next one stays.
    bool ChainNextSegment(int i);
    // Each segment after segment `i` begins where the one before it ends,
    // keeping its master width; slave positions and tables stay.
    void ShiftFollowingSegments(int i);

private:
    int32_t m_nTotalPoints = 0;
    std::vector<std::unique_ptr<CCamSegment>> m_arrSegments;
};

// The profiles of a project, in ascending order of their numbers.
using CamProfiles = std::vector<std::unique_ptr<CCamProfile>>;

// Inserts `profile` before the first profile with a greater number (equal
// numbers keep their order, the new one last), numbered `nNumber`.
CCamProfile* InsertProfileSorted(CamProfiles& profiles, int nNumber, int nType,
                                 std::unique_ptr<CCamProfile> profile);
// The first profile with the number; null when there is none.
CCamProfile* FindProfile(const CamProfiles& profiles, int nNumber);
