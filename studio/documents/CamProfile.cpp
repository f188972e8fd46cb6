#include "studio/documents/CamProfile.h"

#include <algorithm>

CCamSegment* CCamProfile::Segment(int i) const {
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

CCamProfile* InsertProfileSorted(CamProfiles& profiles, int nNumber, int nType,
                                 std::unique_ptr<CCamProfile> profile) {
    profile->m_nNumber = nNumber;
    profile->m_nType = static_cast<int16_t>(nType);
    const auto after = std::find_if(profiles.begin(), profiles.end(),
                                    [nNumber](const auto& other) { return other->m_nNumber > nNumber; });
    return profiles.insert(after, std::move(profile))->get();
}

CCamProfile* FindProfile(const CamProfiles& profiles, int nNumber) {
    for (const auto& profile : profiles)
        if (profile->m_nNumber == nNumber) return profile.get();
    return nullptr;
}
