/*
 * Turns the profiles marked for download into the coded requests that carry them, or into the
 * reason why they cannot go. PlanCamDownload first adds up what is marked, then applies the limits
 * in a fixed order, and builds requests once every limit is passed. CamDownloadRefusal later turns
 * a refused plan into its message.
 */
#include "studio/documents/CamDownload.h"

#include "studio/documents/CamSections.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"

namespace {

constexpr int kCamBegin = 123;
constexpr int kCamProfile = 124;
constexpr int kCamSegment = 125;
constexpr int kCamSteps = 126;
constexpr int kCamEnd = 127;
constexpr int kStore = 96;
constexpr int kStepsPerFrame = 4;

// Going through 32 unsigned bits gives negative values their two's complement digits. Shorter
// values are padded with zeros: 1000 in 8 digits gives 000003E8, and -2 in 4 digits gives FFFE.
QString HexField(int64_t value, int width) {
    const QString hex = QString::number(static_cast<uint32_t>(value), 16).toUpper();
    return hex.rightJustified(width, '0').right(width);
}

void AddSegment(const CCamSegment& segment, std::vector<CamRequest>& requests) {
    requests.push_back({kCamSegment, HexField(int64_t{segment.m_nMasterEnd} - segment.m_nMasterStart, 8) +
                                         HexField(segment.m_nMasterStep, 4) + "00"});
    // Steps are the differences between neighbouring points, so there is one fewer than points. A
    // table of 11 points has 10 steps, sent as frames of 4, 4 and 2.
    const int steps = segment.PointsInTable() - 1;
    for (int first = 1; first <= steps; first += kStepsPerFrame) {
        const int count = std::min(kStepsPerFrame, steps - first + 1);
        QString data = QString::asprintf("%02d", count);
        for (int k = first; k < first + count; ++k)
            data += HexField(int64_t{segment.m_nPoints[static_cast<size_t>(k)]} -
                                 segment.m_nPoints[static_cast<size_t>(k - 1)],
                             4);
        requests.push_back({kCamSteps, data});
    }
}

// The first marked profile that breaks the limits, named.
QString FirstFault(const CamProfiles& profiles) {
    // An unmarked profile counts as faultless here, so it cannot block the download of the others.
    for (const auto& profile : profiles)
        if (const QStringList faults = profile->m_bDownload ? CamProfileFaults(*profile) : QStringList();
            !faults.isEmpty())
            return faults.first();
    return {};
}

CamDownloadPlan Refused(CamDownloadPlan::Result result) {
    CamDownloadPlan plan;
    plan.result = result;
    return plan;
}

}  // namespace

CamDownloadPlan PlanCamDownload(const CamProfiles& profiles) {
    CamDownloadPlan plan;
    int marked = 0;
    int steps = 0;
    for (const auto& profile : profiles)
        if (profile->m_bDownload) {
            ++marked;
            steps += profile->Size();
            // The division rounds down: a profile of size 10 with 2 segments adds 2 + 2 + 3 = 7.
            plan.progressRange += profile->Size() / kStepsPerFrame + profile->SegmentCount() + 3;
        }
    plan.fault = FirstFault(profiles);
    // Too many profiles outranks a fault, and a fault outranks too many points. Refused starts a
    // new plan, so the fault text and progress range gathered above are dropped.
    if (marked > kCamMaxDownloadProfiles) return Refused(CamDownloadPlan::TooManyProfiles);
    if (!plan.fault.isEmpty()) {
        plan.result = CamDownloadPlan::Faulty;
        return plan;
    }
    if (steps > kCamMaxDownloadSteps) return Refused(CamDownloadPlan::TooManyPoints);
    if (steps <= 0) return Refused(CamDownloadPlan::Nothing);
    plan.requests.push_back({kCamBegin, QString()});
    for (const auto& profile : profiles) {
        // A marked profile without points counts toward the limit of 4 but gets no request.
        if (!profile->m_bDownload || profile->TotalPoints() == 0) continue;
        plan.requests.push_back({kCamProfile, HexField(profile->m_nNumber, 2)});
        for (const CCamSegment& segment : profile->Segments()) AddSegment(segment, plan.requests);
    }
    plan.requests.push_back({kCamEnd, QString()});
    plan.requests.push_back({kStore, QString()});
    plan.result = CamDownloadPlan::Ready;
    return plan;
}

QString CamDownloadRefusal(const CamDownloadPlan& plan) {
    switch (plan.result) {
        case CamDownloadPlan::TooManyProfiles:
            return TranslateString("The number of profile for download exceeds 4");
        case CamDownloadPlan::TooManyPoints:
            return TranslateString("The number of points exceeds 256");
        case CamDownloadPlan::Faulty:
            return FormatText(TranslateString("This cam profile is outside the drive's limits and cannot be "
                                              "downloaded:\n%s"),
                              {plan.fault});
        default:
            return {};
    }
}
