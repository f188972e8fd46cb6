/*
 * Reads and writes cam profiles as text sections, both in a project file (an [ECAM] list of
 * numbers and a Profile_ section for each) and in a single profile file with one [Profile]
 * section. Both forms share ReadCamSegments for reading and CamSegmentEntries for writing. A
 * segment that breaks a rule on reading is still loaded, with its reason and its original text,
 * and that text is what a save writes back. The fault functions at the end turn those reasons into
 * lines for the user.
 */
#include "studio/documents/CamSections.h"

#include <algorithm>
#include <string>

#include "platform/files/Files.h"
#include "platform/files/Paths.h"
#include "platform/profile/Profile.h"
#include "studio/documents/CamPoints.h"
#include "studio/support/Conversions.h"
#include "studio/support/ProfileSection.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"

namespace {

std::filesystem::path FileOf(const QString& path) {
    return platform::files::toPath(path.toStdString());
}

CamKeyReader SectionReader(const QString& path, const QString& section) {
    // File and section are captured by value, because the reader is used after this function has
    // returned.
    return [file = FileOf(path), section = section.toStdString()](const QString& key) {
        return ProfileValue(platform::profile::readString(file, section, key.toStdString()));
    };
}

// "Segment" values: five leading numbers and the shape, the sixth field up
// to the next comma; missing fields read as 0 (or an empty shape).
void ParseSegment(const QString& value, CCamSegment& segment) {
    const QStringList fields = value.split(',');
    const auto number = [&fields](int i) { return i < fields.size() ? LeadingInteger(fields[i]) : 0; };
    segment.m_nMasterStart = number(0);
    segment.m_nMasterEnd = number(1);
    segment.m_nSlaveStart = number(2);
    segment.m_nSlaveEnd = number(3);
    segment.m_nMasterStep = number(4);
    segment.m_strCurveShape = fields.size() > 5 ? fields[5] : QString();
}

// "Points" values into the table, at most the point count and 256 of them;
// why they do not stand for the table a save writes (a value per point,
// the first the slave start, the last the slave end), empty when they do.
QString ParsePoints(const QString& value, CCamSegment& segment) {
    const QStringList values = value.isEmpty() ? QStringList() : value.split(',');
    // Relies on the caller having set the point count to at least 1. Values that fit are copied
    // even when the list is then found faulty.
    const int count = std::min({static_cast<int>(values.size()), segment.m_nPointCount, kCamMaxPoints});
    for (int i = 0; i < count; ++i) segment.m_nPoints[static_cast<size_t>(i)] = LeadingInteger(values[i]);
    // This check has to come first: an empty list never matches a count of 1 or more, so first()
    // and last() below have a value to read.
    if (values.size() != segment.m_nPointCount)
        return QStringLiteral("its Points list does not hold one value per point");
    if (LeadingInteger(values.first()) != segment.m_nSlaveStart ||
        LeadingInteger(values.last()) != segment.m_nSlaveEnd)
        return QStringLiteral("its Points list does not run from its slave start to its slave end");
    return {};
}

QString PointsText(const CCamSegment& segment) {
    // The ends come from the segment's own fields and only the points between them from the table.
    // With 4 points in the table that is the slave start, points 1 and 2, and the slave end.
    QStringList values{QString::number(segment.m_nSlaveStart)};
    for (int i = 1; i + 1 < segment.PointsInTable(); ++i)
        values << QString::number(segment.m_nPoints[static_cast<size_t>(i)]);
    values << QString::number(segment.m_nSlaveEnd);
    return values.join(',');
}

QString SegmentText(const CCamSegment& s) {
    return QString::asprintf("%d,%d,%d,%d,%d,", s.m_nMasterStart, s.m_nMasterEnd, s.m_nSlaveStart,
                             s.m_nSlaveEnd, s.m_nMasterStep) +
           s.m_strCurveShape;
}

QString ProfileSection(const QString& number) {
    return QStringLiteral("Profile_") + number;
}

// The entries of [ECAM] Profiles, each the text up to its comma; nothing
// after the last comma is no entry.
QStringList ProfileList(const QString& path) {
    const QString list = ProfileValue(platform::profile::readString(FileOf(path), "ECAM", "Profiles"));
    QStringList entries = list.split(',');
    // Splitting gives at least one entry even for an empty text, so back() exists; an empty list
    // then loses its only entry. "1,3," gives "1" and "3".
    if (entries.back().isEmpty()) entries.removeLast();
    return entries;
}

void ReadProfileSection(const QString& path, const QString& section, CCamProfile& profile) {
    const CamKeyReader read = SectionReader(path, section);
    const QString download = read(QStringLiteral("Download"));
    // Only FALSE, in upper or lower case, turns the download off; other text, an empty one
    // included, leaves it on.
    profile.m_bDownload = download.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0;
    // No limit here, so a section with too many segments is read in full and CamProfileFault can
    // report it.
    ReadCamSegments(read, profile, -1);
}

}  // namespace

void ReadCamSegments(const CamKeyReader& read, CCamProfile& profile, int nMaxSegments) {
    for (int k = 1; nMaxSegments < 0 || k <= nMaxSegments; ++k) {
        const QString segmentText = read(QStringLiteral("Segment%1").arg(k));
        // The first empty key ends the profile: with Segment1 and Segment3 but no Segment2, one
        // segment is read.
        if (segmentText.isEmpty()) return;
        auto segment = std::make_unique<CCamSegment>();
        ParseSegment(segmentText, *segment);
        // Widened to 64 bits before subtracting, as the distance between two 32-bit ends may not
        // fit in 32 bits.
        const int64_t count =
            CamPointCount(int64_t{segment->m_nMasterEnd} - segment->m_nMasterStart, segment->m_nMasterStep);
        // A table never reaches past its entries, whatever the file says.
        segment->m_nPointCount = static_cast<int32_t>(std::clamp<int64_t>(count, 1, kCamPointEntries));
        const QString pointsText = read(QStringLiteral("Points%1").arg(k));
        // Must follow the point count above, which it checks the list against.
        const QString pointsFault = ParsePoints(pointsText, *segment);
        segment->m_strFault = CamSegmentFault(*segment);
        // A fault in the segment's own numbers takes precedence over one in its points.
        if (segment->m_strFault.isEmpty()) segment->m_strFault = pointsFault;
        if (!segment->m_strFault.isEmpty()) {
            // Both texts are kept even if only one is at fault, since CamSegmentEntries writes
            // them back as a pair.
            segment->m_strStoredSegment = segmentText;
            segment->m_strStoredPoints = pointsText;
        }
        profile.AppendSegment(std::move(segment));
    }
}

std::vector<std::pair<QString, QString>> CamSegmentEntries(const CCamProfile& profile) {
    std::vector<std::pair<QString, QString>> entries;
    // Keys are numbered by position from 1, without the gaps that would end a later read early.
    for (int k = 1; k <= profile.SegmentCount(); ++k) {
        const CCamSegment& segment = *profile.Segment(k - 1);
        const bool stored = !segment.m_strFault.isEmpty();
        entries.emplace_back(QStringLiteral("Segment%1").arg(k),
                             stored ? segment.m_strStoredSegment : SegmentText(segment));
        entries.emplace_back(QStringLiteral("Points%1").arg(k),
                             stored ? segment.m_strStoredPoints : PointsText(segment));
    }
    return entries;
}

void ReadCamProject(const QString& path, CamProfiles& profiles) {
    for (const QString& entry : ProfileList(path)) {
        CCamProfile* profile =
            InsertProfileSorted(profiles, LeadingInteger(entry), 0, std::make_unique<CCamProfile>());
        // The section is looked up by the entry's text as it stands, not by its number: an entry
        // "01" is read from Profile_01 even when it counts as number 1.
        ReadProfileSection(path, ProfileSection(entry), *profile);
    }
}

// Collects sections that a save would write although their entry was read from elsewhere. If entry
// "01" has number 1, ReadCamProject reads Profile_01 while WriteCamProject writes Profile_1; a
// Profile_1 that already holds keys is loaded here. Entries spelled just like their number are
// skipped.
void ReadCamSectionsASaveReplaces(const QString& path, CamProfiles& profiles) {
    for (const QString& entry : ProfileList(path)) {
        const int number = LeadingInteger(entry);
        const QString section = ProfileSection(QString::number(number));
        if (entry == QString::number(number) ||
            platform::profile::readKeyNames(FileOf(path), section.toStdString()).empty())
            continue;
        CCamProfile* profile = InsertProfileSorted(profiles, number, 0, std::make_unique<CCamProfile>());
        ReadProfileSection(path, section, *profile);
    }
}

// Needs the list in number order, so that equal numbers are neighbours. They would be written to
// one section name, which counts as a clash only if their download flag or entries differ; exact
// duplicates pass.
std::optional<int> CamNumberClash(const CamProfiles& profiles) {
    for (std::size_t i = 1; i < profiles.size(); ++i) {
        const CCamProfile& before = *profiles[i - 1];
        const CCamProfile& profile = *profiles[i];
        if (profile.m_nNumber == before.m_nNumber &&
            (profile.m_bDownload != before.m_bDownload ||
             CamSegmentEntries(profile) != CamSegmentEntries(before)))
            return profile.m_nNumber;
    }
    return std::nullopt;
}

bool WriteCamProject(const QString& path, const CamProfiles& profiles) {
    QString list;
    // Each number is followed by a comma, the last one too, as ProfileList expects: profiles 1 and
    // 3 give "1,3,".
    for (const auto& profile : profiles) list += QString::number(profile->m_nNumber) + ',';
    if (!WriteProfileSection(path, QStringLiteral("ECAM"), {{QStringLiteral("Profiles"), list}}))
        return false;
    for (const auto& profile : profiles) {
        ProfileEntries entries{{QStringLiteral("Download"), profile->m_bDownload ? "TRUE" : "FALSE"}};
        for (auto& entry : CamSegmentEntries(*profile)) entries.push_back(std::move(entry));
        // Stops at the first section that fails; the list and the sections before it have been
        // written by then.
        if (!WriteProfileSection(path, ProfileSection(QString::number(profile->m_nNumber)), entries))
            return false;
    }
    return true;
}

// The profile's number and download flag are not part of this file, only its segments. The whole
// text is put together first and handed over in one call.
bool WriteCamProfileFile(const QString& path, const CCamProfile& profile) {
    std::string text = "[Profile]\r\n";
    for (const auto& [key, value] : CamSegmentEntries(profile))
        text += (key + '=' + ProfileValueText(value)).toStdString() + "\r\n";
    std::error_code ec;
    return platform::files::writeFileAtomic(FileOf(path), text, ec);
}

void ReadCamProfileFile(const QString& path, CCamProfile& profile) {
    // Segments beyond the limit are not read. Those read are appended, so the profile must be
    // empty beforehand if they are to replace its old ones.
    ReadCamSegments(SectionReader(path, QStringLiteral("Profile")), profile, kCamMaxSegments);
}

QString CamProfileFault(const CCamProfile& profile) {
    // A profile still at its initial -1 fails here. Only the first fault found is returned.
    if (profile.m_nNumber < 1 || profile.m_nNumber > kCamMaxProfileNumber)
        return TranslateString("its number is outside 1 to 256");
    if (profile.SegmentCount() > kCamMaxSegments) return TranslateString("it has more than 16 segments");
    return {};
}

QStringList CamProfileFaults(const CCamProfile& profile) {
    QStringList lines;
    const QString number = QString::number(profile.m_nNumber);
    if (const QString fault = CamProfileFault(profile); !fault.isEmpty())
        lines << FormatText(TranslateString("Profile %s: %s"), {number, fault});
    for (int i = 0; i < profile.SegmentCount(); ++i)
        if (const QString& fault = profile.Segment(i)->m_strFault; !fault.isEmpty())
            lines << FormatText(TranslateString("Profile %s, segment %s: %s"),
                                {number, QString::number(i + 1), TranslateString(fault)});
    return lines;
}

QStringList CamFaultReport(const CamProfiles& profiles) {
    QStringList lines;
    for (const auto& profile : profiles) lines << CamProfileFaults(*profile);
    return lines;
}
