// Any bytes as a cam profile file and as a project's cam sections: read,
// written and read again to the same profiles, unless two profiles of one
// number differ, which refuses a project; a second write gives the same
// bytes.

#include <QStringList>
#include <cstddef>
#include <cstdint>

#include "studio/documents/CamSections.h"
#include "testing/Fuzz.h"

namespace {

QString PathOf(const std::string& text, const char* name) {
    const auto file =
        kivo::testing::fuzzFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), name);
    return QString::fromStdString(file.string());
}

// Everything of the profiles that the editors, the pages and Download Cam read.
QString Model(const CamProfiles& profiles) {
    QStringList lines;
    for (const auto& profile : profiles) {
        lines << QString("profile %1 %2 %3")
                     .arg(profile->m_nNumber)
                     .arg(profile->m_bDownload)
                     .arg(profile->TotalPoints());
        for (const CCamSegment& s : profile->Segments()) {
            QStringList table;
            for (int32_t point : s.m_nPoints) table << QString::number(point);
            lines << QString::asprintf("%d %d %d %d %d %d ", s.m_nMasterStart, s.m_nMasterEnd,
                                       s.m_nSlaveStart, s.m_nSlaveEnd, s.m_nMasterStep, s.m_nPointCount) +
                         s.m_strCurveShape + "|" + table.join(',') + "|" + s.m_strFault + "|" +
                         s.m_strStoredSegment + "|" + s.m_strStoredPoints;
        }
    }
    return lines.join('\n');
}

// The project's sections written into a file of their own, and its bytes.
std::string WrittenProject(const CamProfiles& profiles) {
    const QString path = PathOf({}, "p.KDR");
    kivo::testing::fuzzCheck(WriteCamProject(path, profiles), "cam sections could not be written");
    return kivo::testing::fileBytes(path.toStdString());
}

std::string WrittenFile(const CCamProfile& profile) {
    const QString path = PathOf({}, "p.KCP");
    kivo::testing::fuzzCheck(WriteCamProfileFile(path, profile), "a cam profile file could not be written");
    return kivo::testing::fileBytes(path.toStdString());
}

CamProfiles ReadProject(const std::string& text) {
    CamProfiles profiles;
    ReadCamProject(PathOf(text, "p.KDR"), profiles);
    return profiles;
}

CamProfiles ReadFile(const std::string& text) {
    CamProfiles profiles;
    profiles.push_back(std::make_unique<CCamProfile>());
    ReadCamProfileFile(PathOf(text, "p.KCP"), *profiles[0]);
    return profiles;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    const CamProfiles project = ReadProject(input);
    // Such a project is refused before it is opened.
    if (CamNumberClash(project)) return 0;
    const std::string projectText = WrittenProject(project);
    const CamProfiles projectAgain = ReadProject(projectText);
    kivo::testing::fuzzCheck(Model(projectAgain) == Model(project),
                             "read -> write -> read changed the project's profiles");
    kivo::testing::fuzzCheck(WrittenProject(projectAgain) == projectText,
                             "a second write changed the cam sections");

    const CamProfiles file = ReadFile(input);
    const std::string fileText = WrittenFile(*file[0]);
    const CamProfiles fileAgain = ReadFile(fileText);
    kivo::testing::fuzzCheck(Model(fileAgain) == Model(file),
                             "read -> write -> read changed the cam profile file");
    kivo::testing::fuzzCheck(WrittenFile(*fileAgain[0]) == fileText,
                             "a second write changed the cam profile file");
    return 0;
}
