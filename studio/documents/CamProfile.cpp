/*
 * Keeps a profile's segments and its running point total in step: an insert, replace, erase or
 * clear adjusts the total along with the list, so it is not summed again on reading. ApplySegment
 * and MoveSegment work out the new segment apart from the list and store it only once that
 * succeeds, so a refused edit changes nothing. The free functions at the end keep a list of
 * profiles in number order.
 */
#include "studio/documents/CamProfile.h"

#include <algorithm>

#include "studio/documents/CamPoints.h"

const CCamSegment* CCamProfile::Segment(int i) const {
    return i >= 0 && i < SegmentCount() ? m_arrSegments[static_cast<size_t>(i)].get() : nullptr;
}

const CCamSegment* CCamProfile::FirstFaultySegment(int* index) const {
    for (int i = 0; i < SegmentCount(); ++i)
        if (!m_arrSegments[static_cast<size_t>(i)]->m_strFault.isEmpty()) {
            if (index) *index = i;
            return Segment(i);
        }
    return nullptr;
}

void CCamProfile::InsertSegment(int i, std::unique_ptr<CCamSegment> segment) {
    // The count is read before the move, which leaves `segment` null.
    m_nTotalPoints += segment->m_nPointCount;
    m_arrSegments.insert(m_arrSegments.begin() + std::clamp(i, 0, SegmentCount()), std::move(segment));
}

void CCamProfile::AppendSegment(std::unique_ptr<CCamSegment> segment) {
    InsertSegment(SegmentCount(), std::move(segment));
}

bool CCamProfile::ReplaceSegment(int i, std::unique_ptr<CCamSegment> segment) {
    if (!Segment(i)) return false;
    auto& place = m_arrSegments[static_cast<size_t>(i)];
    // The old count must be read before the assignment below destroys the old segment, and with it
    // the target of pointers Segment(i) gave out earlier. With a total of 30, a 15 point segment
    // in place of a 10 point one gives 35.
    m_nTotalPoints += segment->m_nPointCount - place->m_nPointCount;
    place = std::move(segment);
    return true;
}

bool CCamProfile::EraseSegment(int i) {
    const CCamSegment* segment = Segment(i);
    if (!segment) return false;
    m_nTotalPoints -= segment->m_nPointCount;
    m_arrSegments.erase(m_arrSegments.begin() + i);
    return true;
}

void CCamProfile::ClearSegments() {
    m_arrSegments.clear();
    m_nTotalPoints = 0;
}

bool CCamProfile::ApplySegment(int i, bool bNew, CCamSegment segment, const int32_t* given) {
    const CCamSegment* current = bNew ? nullptr : Segment(i);
    if ((!bNew && !current) || CamShapeOf(segment.m_strCurveShape) == CamShape::Other ||
        !GenerateEditedSegment(segment, current, given))
        return false;
    auto owned = std::make_unique<CCamSegment>(std::move(segment));
    if (bNew)
        InsertSegment(i, std::move(owned));
    else
        ReplaceSegment(i, std::move(owned));
    return true;
}

bool CCamProfile::MoveSegment(int i, int32_t nMasterStart, int32_t nSlaveStart) {
    const CCamSegment* segment = Segment(i);
    if (!segment) return false;
    std::optional<CCamSegment> moved = SegmentMovedTo(*segment, nMasterStart, nSlaveStart);
    if (!moved) return false;
    ReplaceSegment(i, std::make_unique<CCamSegment>(std::move(*moved)));
    return true;
}

bool CCamProfile::ChainNextSegment(int i) {
    const CCamSegment* segment = Segment(i);
    if (!segment) return false;
    // `segment` stays valid here, as only segment i + 1 is replaced. After the last segment there
    // is none to move, so the result is false and the shift does nothing.
    const bool moved = MoveSegment(i + 1, segment->m_nMasterEnd, segment->m_nSlaveEnd);
    ShiftFollowingSegments(i + 1);
    return moved;
}

void CCamProfile::ShiftFollowingSegments(int i) {
    if (i < 0) return;
    // Runs front to back, because each move changes the end that the next one reads. If segment
    // `i` ends at 100 and the next two are 50 and 30 wide, they begin at 100 and 150.
    for (auto j = static_cast<size_t>(i) + 1; j < m_arrSegments.size(); ++j)
        m_arrSegments[j]->MoveMasterStart(m_arrSegments[j - 1]->m_nMasterEnd);
}

CCamProfile* InsertProfileSorted(CamProfiles& profiles, int nNumber, int nType,
                                 std::unique_ptr<CCamProfile> profile) {
    profile->m_nNumber = nNumber;
    profile->m_nType = static_cast<int16_t>(nType);
    const auto after = std::find_if(profiles.begin(), profiles.end(),
                                    [nNumber](const auto& other) { return other->m_nNumber > nNumber; });
    // With no greater number `after` is the end, so the profile goes last. The returned pointer
    // outlives later inserts, since the list moves only the owning pointers.
    return profiles.insert(after, std::move(profile))->get();
}

CCamProfile* FindProfile(const CamProfiles& profiles, int nNumber) {
    for (const auto& profile : profiles)
        if (profile->m_nNumber == nNumber) return profile.get();
    return nullptr;
}
