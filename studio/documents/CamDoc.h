#pragma once

// The electronic cam profiles of the project, kept in ascending order of
// their numbers. The project file holds them in its [ECAM] and
// [Profile_<n>] sections (CamSections.h); the Cam List shows them, the
// Electronic Cam dialog edits them in place, and Download Cam reads them.

#include "framework/doc/Document.h"
#include "studio/documents/CamProfile.h"

class CCamDoc : public CDocument {
public:
    // Sets the profile's number and type and inserts it before the first
    // profile with a greater number.
    CCamProfile* InsertProfileSorted(int nNumber, int nType, std::unique_ptr<CCamProfile> profile);

    // Adds the profiles of the project file; profiles outside the limits are
    // named in a message and kept as they are.
    bool OnOpenDocument(const QString& path) override;
    // Writes the cam sections into `path`; false when a write failed.
    bool OnSaveDocument(const QString& path) override;

    CamProfiles m_arrProfiles;
};
