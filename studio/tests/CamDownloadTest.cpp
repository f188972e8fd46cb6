// Download Cam through the menu against the simulated drive: the profiles
// marked in the project reach the drive's cam table and are stored; the
// limits refuse before anything is sent; Cancel, a frame the drive refuses
// and a drive that goes silent each end the download without a store.

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include "framework/modal/ModalScript.h"
#include "studio/Resource.h"
#include "studio/app/MainFrame.h"
#include "studio/app/ProgressDlg.h"
#include "studio/documents/CamDoc.h"
#include "studio/documents/CamPoints.h"
#include "studio/link/DriveRequests.h"
#include "studio/tests/DriveLinkFixture.h"
#include "studio/tests/StudioTestApp.h"
#include "testing/AppTestMain.h"

using framework::ModalScript;
using namespace linktest;

namespace {

// The coded frames among `frames`, status polls left out.
QStringList Coded(const std::vector<std::string>& frames) {
    QStringList coded;
    for (const std::string& frame : frames)
        if (frame.rfind("N", 0) == 0 && frame != kStatusPoll) coded << QString::fromStdString(frame);
    return coded;
}

// A profile of straight segments rising by 10 per step, one per entry of
// `steps` (its point steps), master step 10.
std::unique_ptr<CCamProfile> Profile(const std::vector<int>& steps, bool download = true) {
    auto profile = std::make_unique<CCamProfile>();
    profile->m_bDownload = download;
    int start = 0;
    for (int n : steps) {
        auto segment = std::make_unique<CCamSegment>();
        segment->m_nMasterStart = start;
        segment->m_nMasterEnd = start + 10 * n;
        segment->m_nSlaveStart = start;
        segment->m_nSlaveEnd = start - 7 * n;
        segment->m_nMasterStep = 10;
        segment->m_strCurveShape = "Straight Line";
        GenerateSegmentPoints(*segment, nullptr);
        profile->AppendSegment(std::move(segment));
        start += 10 * n;
    }
    return profile;
}

// What the drive should hold for the marked profiles.
std::vector<drivesim::CamProfileTable> Expected(const CamProfiles& profiles) {
    std::vector<drivesim::CamProfileTable> tables;
    for (const auto& profile : profiles) {
        if (!profile->m_bDownload || profile->TotalPoints() == 0) continue;
        drivesim::CamProfileTable table{profile->m_nNumber, {}};
        for (const CCamSegment& segment : profile->Segments()) {
            drivesim::CamSegmentTable s{static_cast<uint32_t>(segment.m_nMasterEnd - segment.m_nMasterStart),
                                        static_cast<uint16_t>(segment.m_nMasterStep),
                                        {}};
            for (int k = 1; k < segment.m_nPointCount; ++k)
                s.steps.push_back(static_cast<int16_t>(segment.m_nPoints[static_cast<size_t>(k)] -
                                                       segment.m_nPoints[static_cast<size_t>(k - 1)]));
            table.segments.push_back(s);
        }
        tables.push_back(table);
    }
    return tables;
}

}  // namespace

class CamDownloadTest : public QObject {
    Q_OBJECT

private:
    DriveLinkFixture f;
    CMainFrame* frame = nullptr;
    std::unique_ptr<drivesim::DriveServer> drive;

    CTerminalDlg& Link() { return f.Link(); }
    CamProfiles& Profiles() { return frame->GetCamDoc()->m_arrProfiles; }
    bool Enabled(UINT nID) {
        frame->UpdateCmdUI();
        return frame->GetCommandAction(nID)->isEnabled();
    }
    bool LineIdle() { return Link().m_queue.empty() && Link().m_bLineFree; }
    std::vector<drivesim::CamProfileTable> Stored() {
        return drive->withDrive([](drivesim::Drive& d) { return d.model().camTable().stored(); });
    }
    int Stores() {
        return drive->withDrive([](drivesim::Drive& d) { return d.model().camTable().storeCount(); });
    }
    // On line with a fresh drive and a new project holding `profiles`.
    void Connect(std::vector<std::unique_ptr<CCamProfile>> profiles) {
        drive = f.StartDrive();
        QVERIFY(drive);
        QVERIFY(f.GoOnline(*drive));
        ModalScript script;
        QVERIFY(f.app.NewProject());
        QVERIFY(script.unexpected().empty());
        int number = 1;
        for (auto& profile : profiles)
            frame->GetCamDoc()->InsertProfileSorted(number++, 0, std::move(profile));
        drive->log().clear();
    }
    void StartDownload() {
        QVERIFY(Enabled(ID_DOWNLOAD_CAM));
        frame->GetCommandAction(ID_DOWNLOAD_CAM)->trigger();
    }
    void CheckEndedEarly() {
        QVERIFY(!frame->m_pProgressDlg);
        QVERIFY(frame->isEnabled());
        QVERIFY(!frame->m_bTransferring);
        QCOMPARE(frame->m_nRequest, int(REQ_IDLE));
        QCOMPARE(Stores(), 0);
        for (const QString& sent : Coded(ReceivedAfter(*drive, 0))) QVERIFY(sent.mid(5, 2) != "60");
    }

private slots:
    void initTestCase() {
        QVERIFY(f.Start());
        frame = f.frame;
    }

    void cleanup() {
        studiotest::CloseInfoBoxes(*frame);
        frame->GoOffline();
        frame->SetProjectModified(false);
        f.app.CloseProject();
        drive.reset();
    }

    // Four profiles of 256 point steps together, one of them in two
    // segments, and one not marked: the drive holds the marked ones once the
    // store is done, and the transfer lasts until it reports the store.
    void downloadStoresTheMarkedProfiles() {
        std::vector<std::unique_ptr<CCamProfile>> profiles;
        profiles.push_back(Profile({64}));
        profiles.push_back(Profile({30, 34}));
        profiles.push_back(Profile({5}, false));
        profiles.push_back(Profile({64}));
        profiles.push_back(Profile({64}));
        Connect(std::move(profiles));
        StartDownload();
        QVERIFY(frame->m_pProgressDlg);
        QVERIFY(!frame->isEnabled());
        QVERIFY(f.RunUntil([this] { return !frame->m_pProgressDlg && LineIdle(); }, 3000));
        QVERIFY(frame->isEnabled());
        const QStringList sent = Coded(ReceivedAfter(*drive, 0));
        QCOMPARE(sent.first().mid(5, 2), QString("7B"));
        QCOMPARE(sent.last().mid(5, 2), QString("60"));
        // 123, four profiles, five segments, 65 step frames, 127 and 96.
        QCOMPARE(sent.size(), 1 + 4 + 5 + 65 + 2);
        QVERIFY(Stored() == Expected(Profiles()));
        QCOMPARE(Stored().size(), std::size_t{4});
        QVERIFY(frame->m_bTransferring);
        QVERIFY(!Enabled(ID_DOWNLOAD_CAM));
        QVERIFY(f.Poll());
        QVERIFY(!frame->m_bTransferring);
        QVERIFY(Enabled(ID_DOWNLOAD_CAM));
    }

    // The limits are checked before anything is sent; nothing marked sends nothing.
    void limitsRefuseBeforeSending() {
        struct Case {
            std::vector<std::vector<int>> profiles;
            QString message;
        };
        const Case cases[] = {
            {{{64}, {64}, {64}, {64}, {1}}, "The number of profile for download exceeds 4"},
            {{{64}, {64}, {64}, {65}}, "The number of points exceeds 256"},
            {{{}}, ""},
        };
        for (const Case& c : cases) {
            std::vector<std::unique_ptr<CCamProfile>> profiles;
            for (const auto& steps : c.profiles) profiles.push_back(Profile(steps));
            Connect(std::move(profiles));
            ModalScript script;
            if (!c.message.isEmpty()) script.answerMessageBox(IDOK);
            StartDownload();
            QVERIFY(script.unexpected().empty());
            QCOMPARE(script.shown().empty() ? QString() : script.shown().back().text, c.message);
            QVERIFY(!frame->m_pProgressDlg);
            QVERIFY(!frame->m_bTransferring);
            QVERIFY(f.RunUntil([this] { return LineIdle(); }, 100));
            QVERIFY(Coded(ReceivedAfter(*drive, 0)).isEmpty());
            cleanup();
        }
    }

    // Cancel: nothing more of the table goes, and no store.
    void cancelStopsTheDownload() {
        std::vector<std::unique_ptr<CCamProfile>> profiles;
        profiles.push_back(Profile({200}));
        Connect(std::move(profiles));
        StartDownload();
        QVERIFY(f.RunUntil([this] { return Coded(ReceivedAfter(*drive, 0)).size() >= 6; }, 200));
        auto* cancel = qobject_cast<QPushButton*>(frame->m_pProgressDlg->GetDlgItem(IDCANCEL));
        QVERIFY(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(f.RunUntil([this] { return LineIdle(); }, 200));
        QVERIFY(Coded(ReceivedAfter(*drive, 0)).size() <= 8);
        CheckEndedEarly();
    }

    // A cam frame the drive refuses with an error of 35 to 46: the error is
    // shown, nothing more goes and the drive stores nothing.
    void refusedFrameEndsTheDownload() {
        std::vector<std::unique_ptr<CCamProfile>> profiles;
        profiles.push_back(Profile({40}));
        Connect(std::move(profiles));
        drive->withDrive([](drivesim::Drive& d) {
            d.faults().driveError.times(1);
            d.faults().driveErrorCode = 40;
            d.faults().driveErrorCommand = 126;
        });
        StartDownload();
        QVERIFY(f.RunUntil([this] { return !frame->m_pProgressDlg && LineIdle(); }, 500));
        QCOMPARE(Link().m_nLastError, 40);
        QCOMPARE(frame->m_infoBoxes.size(), std::size_t{1});
        // 123, 124, 125 and the refused 126.
        QCOMPARE(Coded(ReceivedAfter(*drive, 0)).size(), 4);
        CheckEndedEarly();
        QVERIFY(Enabled(ID_DOWNLOAD_CAM));
    }

    // A drive that stops answering: the resends, then off line, and the
    // transfer is over.
    void silentDriveEndsTheDownload() {
        std::vector<std::unique_ptr<CCamProfile>> profiles;
        profiles.push_back(Profile({200}));
        Connect(std::move(profiles));
        StartDownload();
        QVERIFY(f.RunUntil([this] { return Coded(ReceivedAfter(*drive, 0)).size() >= 4; }, 200));
        drive->withDrive([](drivesim::Drive& d) { d.faults().silence.always(); });
        f.Advance(20000);
        QVERIFY(QTest::qWaitFor([this] { return !Link().IsTicking(); }, kGuardMs));
        QVERIFY(!frame->m_bOnline);
        CheckEndedEarly();
    }

    void cleanupTestCase() { f.Finish(); }
};

KIVO_QTEST_APP_MAIN(CamDownloadTest)

#include "CamDownloadTest.moc"
