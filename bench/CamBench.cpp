// The electronic cam: computing a full profile's tables against a bare loop
// that computes the same values into an array; an edit in the segment
// editor of a 16-segment profile against a bare regeneration of its tables
// (under a frame, 16 ms); and Download Cam of four profiles of 256 point
// steps together against the simulated drive, against its floor (one
// frame per 10 ms tick of the drive link).

#include <benchmark/benchmark.h>

#include <QStringList>
#include <array>
#include <cmath>
#include <vector>

#include "bench/OnLineStudio.h"
#include "bench/ShortRun.h"
#include "framework/grid/GridCtrl.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/documents/CamDoc.h"
#include "studio/documents/CamDownload.h"
#include "studio/documents/CamPoints.h"
#include "studio/documents/DocumentResource.h"
#include "studio/documents/ElectronicCamDlg.h"
#include "studio/link/TerminalDlg.h"

namespace {

using benchstudio::Clock;
using benchstudio::kGuard;
using benchstudio::OnLineStudio;
using benchstudio::Seconds;

constexpr int kSegments = 16;
constexpr int kSteps = 255;  // 256 points a segment
constexpr int kStep = 10;

// Segment k of the full profile: every shape in turn.
CCamSegment FullSegment(int k) {
    CCamSegment segment;
    segment.m_nMasterStart = k * kSteps * kStep;
    segment.m_nMasterEnd = (k + 1) * kSteps * kStep;
    segment.m_nSlaveStart = k * 100000;
    segment.m_nSlaveEnd = (k + 1) * 100000;
    segment.m_nMasterStep = kStep;
    segment.m_strCurveShape = kCamShapeNames[k % kCamShapeCount];
    return segment;
}

std::array<int32_t, kCamPointEntries> GivenPoints() {
    std::array<int32_t, kCamPointEntries> given{};
    for (int i = 0; i < kCamPointEntries; ++i) given[static_cast<size_t>(i)] = i * 300;
    return given;
}

void BM_GenerateFullProfile(benchmark::State& state) {
    std::vector<CCamSegment> segments;
    for (int k = 0; k < kSegments; ++k) segments.push_back(FullSegment(k));
    const auto given = GivenPoints();
    for (auto _ : state)
        for (CCamSegment& segment : segments)
            benchmark::DoNotOptimize(GenerateSegmentPoints(segment, given.data()));
}
BENCHMARK(BM_GenerateFullProfile);

// The table of segment k of the full profile, straight into an array: the
// formulas of GenerateSegmentPoints in the same extended precision, without
// its checks. The loop is the benchmark's baseline, so its speed must not
// depend on where the linker puts it: it lies in a function of its own at
// the start of a cache line, and it truncates with SSE3's fisttp, which
// gives the same integers as the x87 conversion of the plain build without
// that conversion's two loads of the x87 control word. Those are
// microcoded, and one that straddles a cache line makes the loop about six
// times slower.
__attribute__((noinline, aligned(64), target("sse3"))) void BareTable(int k, const CCamSegment& s,
                                                                      const int32_t* given, int32_t* table) {
    constexpr long double kPi = 3.1415926535L;
    const long double width = s.m_nMasterEnd - s.m_nMasterStart;
    const long double rise = int64_t{s.m_nSlaveEnd} - s.m_nSlaveStart;
    const double slope = static_cast<double>(rise / width);
    for (int i = 0; i < kSteps; ++i) {
        const long double m = s.m_nMasterStep * i;
        long double v = 0;
        switch (k % kCamShapeCount) {
            case 0:
                v = std::floor(static_cast<double>(m * slope + s.m_nSlaveStart));
                break;
            case 1:
                v = given[i];
                break;
            case 2:
                v = (std::sin(static_cast<double>(-kPi / 2 + m * kPi / width)) + 1.0L) * rise / 2 +
                    s.m_nSlaveStart;
                break;
            case 3:
                v = std::sin(static_cast<double>(m * kPi / 2 / width)) * rise + s.m_nSlaveStart;
                break;
            default:
                v = (std::sin(static_cast<double>(-kPi / 2 + m * kPi / 2 / width)) + 1.0L) * rise +
                    s.m_nSlaveStart;
        }
        table[i] = static_cast<int32_t>(v);
    }
    table[kSteps] = s.m_nSlaveEnd;
}

void BM_BareLoopFullProfile(benchmark::State& state) {
    if (!__builtin_cpu_supports("sse3")) return state.SkipWithError("the processor has no SSE3");
    std::vector<CCamSegment> segments;
    for (int k = 0; k < kSegments; ++k) segments.push_back(FullSegment(k));
    std::vector<std::array<int32_t, kCamPointEntries>> tables(kSegments);
    const auto given = GivenPoints();
    for (auto _ : state)
        for (int k = 0; k < kSegments; ++k) {
            auto& table = tables[static_cast<size_t>(k)];
            BareTable(k, segments[static_cast<size_t>(k)], given.data(), table.data());
            benchmark::DoNotOptimize(table.data());
        }
    // A baseline of other values would measure something else.
    for (int k = 0; k < kSegments; ++k) {
        CCamSegment& segment = segments[static_cast<size_t>(k)];
        GenerateSegmentPoints(segment, given.data());
        if (segment.m_nPoints != tables[static_cast<size_t>(k)])
            return state.SkipWithError("the bare loop's values are not the profile's");
    }
}
BENCHMARK(BM_BareLoopFullProfile);

// Four profiles of 64 point steps each, every one marked.
void AddProfiles(CCamDoc& doc) {
    for (int number = 1; number <= 4; ++number) {
        auto profile = std::make_unique<CCamProfile>();
        auto segment = std::make_unique<CCamSegment>(FullSegment(0));
        segment->m_nMasterEnd = 64 * kStep;
        segment->m_nSlaveEnd = 6400;
        segment->m_strCurveShape = "Straight Line";
        GenerateSegmentPoints(*segment, nullptr);
        profile->AppendSegment(std::move(segment));
        doc.InsertProfileSorted(number, 0, std::move(profile));
    }
}

// A profile of 16 straight segments of 256 points, each rising by 2550.
std::unique_ptr<CCamProfile> FullStraightProfile() {
    auto profile = std::make_unique<CCamProfile>();
    for (int k = 0; k < kSegments; ++k) {
        auto segment = std::make_unique<CCamSegment>(FullSegment(k));
        segment->m_nSlaveStart = k * 2550;
        segment->m_nSlaveEnd = (k + 1) * 2550;
        segment->m_strCurveShape = "Straight Line";
        GenerateSegmentPoints(*segment, nullptr);
        profile->AppendSegment(std::move(segment));
    }
    return profile;
}

// An accepted edit of row 1's Master End in the segment editor (the checks,
// the row into the profile, the next row carried on, the rest shifted),
// arg 0; the same edit with the Data List and Data Graph pages filled
// again, as when the user turns to them, arg 2; a bare computation of the
// same 16 tables, arg 1.
void BM_EditMasterEnd(benchmark::State& state) {
    OnLineStudio studio;
    if (const std::string error = studio.Start(false); !error.empty())
        return state.SkipWithError(error.c_str());
    if (!studio.App().NewProject()) return state.SkipWithError("no project");
    CCamDoc& doc = *studio.Frame().GetCamDoc();
    doc.InsertProfileSorted(1, 0, FullStraightProfile());
    framework::ModalScript script;
    script.runDialog(IDD_ELECTRONIC_CAM, [&](CDialog& dialog) {
        auto& cam = dynamic_cast<CElectronicCamDlg&>(dialog);
        CGridCtrl& grid = *cam.m_sheet.m_pagePositionSetting.GetGrid();
        std::vector<CCamSegment> bare;
        for (const CCamSegment& segment : cam.m_pProfile->Segments()) bare.push_back(segment);
        int end = kSteps * kStep;
        for (auto _ : state) {
            if (state.range(0) != 1) {
                end = end == kSteps * kStep ? kSteps * kStep - 5 : kSteps * kStep;
                grid.SetRow(1);
                grid.SetCol(CAM_COL_MASTER_END);
                grid.EditCell();
                grid.SetEditText(QString::number(end));
                grid.SetRow(1);  // ends the edit, which is kept
                if (state.range(0) == 2) cam.m_sheet.RefreshPages();
            } else {
                for (CCamSegment& segment : bare)
                    benchmark::DoNotOptimize(GenerateSegmentPoints(segment, nullptr));
            }
        }
        if (cam.m_pProfile->Segment(15)->m_nMasterStart == 15 * kSteps * kStep && state.range(0) != 1 &&
            end != kSteps * kStep)
            state.SkipWithError("the edit did not carry on");
        dialog.EndDialog(IDOK);
    });
    CElectronicCamDlg dialog;
    dialog.DoModal();
    // Closing asks nothing about the edits.
    studio.Frame().SetProjectModified(false);
    const char* labels[] = {"edit", "bare regeneration", "edit, data pages filled"};
    state.SetLabel(labels[state.range(0)]);
}
BENCHMARK(BM_EditMasterEnd)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_DownloadCam(benchmark::State& state) {
    OnLineStudio studio;
    if (const std::string error = studio.Start(); !error.empty()) return state.SkipWithError(error.c_str());
    if (!studio.App().NewProject()) return state.SkipWithError("no project");
    CMainFrame& frame = studio.Frame();
    AddProfiles(*frame.GetCamDoc());
    const auto frames =
        static_cast<double>(PlanCamDownload(frame.GetCamDoc()->m_arrProfiles).requests.size());
    double seconds = 0;
    for (auto _ : state) {
        if (!OnLineStudio::RunUntil([&] { return studio.LinkIdle() && !frame.m_bTransferring; }, kGuard))
            return state.SkipWithError("the link did not go idle");
        const auto start = Clock::now();
        frame.DownloadCam();
        if (!OnLineStudio::RunUntil([&] { return !frame.m_pProgressDlg && studio.LinkIdle(); }, kGuard))
            return state.SkipWithError("the download did not end");
        const double run = Seconds(Clock::now() - start).count();
        state.SetIterationTime(run);
        seconds += run;
        // The store ends at the next status poll.
        frame.m_bTransferring = false;
    }
    const double floor = frames * kTerminalTickMs / 1000.0;
    state.counters["frames"] = frames;
    state.counters["floor_ms"] = floor * 1000;
    state.counters["of_floor"] = seconds / static_cast<double>(state.iterations()) / floor;
}
BENCHMARK(BM_DownloadCam)
    ->UseManualTime()
    ->Iterations(kivo::bench::FullOrShort(5, 1))
    ->Unit(benchmark::kMillisecond);

}  // namespace
