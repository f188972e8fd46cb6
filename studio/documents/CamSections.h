#pragma once

// The cam profiles in files: the project file's [ECAM] section (the profile
// numbers, "1,5,12,") and one [Profile_<n>] section per profile (Download,
// then Segment<k> and Points<k> per segment), and the cam profile files
// (.KCP) that hold one profile's segments under [Profile].
//
// Segments are read as they stand; one that breaks the limits (CamPoints.h)
// is kept with its fault and its text, written back unchanged, and named by
// CamFaultReport.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "studio/documents/CamProfile.h"

// The value of a key of one section ("Segment3"); empty when missing.
using CamKeyReader = std::function<QString(const QString& key)>;

// Appends the segments Segment1, Segment2, ... up to the first missing or
// empty one (at most `nMaxSegments`, -1 for no limit) to the profile and adds
// their point counts to its total.
void ReadCamSegments(const CamKeyReader& read, CCamProfile& profile, int nMaxSegments);
// The keys and values that write the profile's segments back.
std::vector<std::pair<QString, QString>> CamSegmentEntries(const CCamProfile& profile);

// Adds the profiles of the project file's sections to `profiles`.
void ReadCamProject(const QString& path, CamProfiles& profiles);
// Adds what the sections hold that a save would write over without having
// read them: for a listed entry not written as its number n ("7x", "01"),
// which is read from its own section and saved into [Profile_<n>], the
// profile [Profile_<n>] holds, when that section holds anything.
void ReadCamSectionsASaveReplaces(const QString& path, CamProfiles& profiles);
// The number of two neighbouring profiles that share it and differ (in
// their download mark or their segments), which the one section a number
// has in the project file cannot hold both of; none when there are none.
// Profiles read from differently written numbers ("1" and "01") can.
std::optional<int> CamNumberClash(const CamProfiles& profiles);
// Writes [ECAM] and the profiles' sections into the project file; false when
// a write failed.
bool WriteCamProject(const QString& path, const CamProfiles& profiles);

// Replaces the file with the profile's segments, only once the new file is
// complete; false when it could not be written.
bool WriteCamProfileFile(const QString& path, const CCamProfile& profile);
// Takes the file's first 16 segments into the profile (which the caller has
// emptied).
void ReadCamProfileFile(const QString& path, CCamProfile& profile);

// A line per profile and segment that breaks the limits ("Profile 5,
// segment 2: ..."), translated.
QStringList CamFaultReport(const CamProfiles& profiles);
QStringList CamProfileFaults(const CCamProfile& profile);
// Why the profile itself breaks the limits (its number, more than 16
// segments), translated; empty when it does not.
QString CamProfileFault(const CCamProfile& profile);
