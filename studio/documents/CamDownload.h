#pragma once

// What Download Cam sends: the profiles marked for download, checked
// against the drive's limits (at most 4 profiles, at most 256 point steps
// together, every segment within the editors' limits), as the coded
// requests of the cam steps (123 to 127) and the store (96):
//   123                                         once, first
//   124  profile number, 2 digits               per marked profile with points
//   125  master width, 8 digits; step, 4; "00"  per segment
//   126  "04" and four point steps of 4 digits  per four steps; the last frame
//                                               holds the rest ("01" ...)
//   127, then 96                                once, last
// Hexadecimal fields keep the rightmost digits of the value's upper-case
// hexadecimal (-1 gives FFFF).

#include <QString>
#include <vector>

#include "studio/documents/CamProfile.h"

inline constexpr int kCamMaxDownloadProfiles = 4;
inline constexpr int kCamMaxDownloadSteps = 256;

struct CamRequest {
    int code;
    QString data;
    bool operator==(const CamRequest&) const = default;
};

struct CamDownloadPlan {
    enum Result { Ready, Nothing, TooManyProfiles, TooManyPoints, Faulty };
    Result result = Nothing;
    // Faulty: the profile (and segment) that breaks the limits, and why.
    QString fault;
    // Ready: what to send, and the progress window's range.
    std::vector<CamRequest> requests;
    int progressRange = 0;
};

CamDownloadPlan PlanCamDownload(const CamProfiles& profiles);
// The message that refuses a plan; empty for Ready and Nothing.
QString CamDownloadRefusal(const CamDownloadPlan& plan);
