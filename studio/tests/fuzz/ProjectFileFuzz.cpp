// Any bytes as a KivoStudio project file, opened by the program as the Open
// Project command does: refused, or opened, saved and opened again to the
// same project, and saved again to the same bytes. Every message the program
// shows on the way is answered as a user's OK or Cancel would be.

#include <QApplication>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "framework/modal/ModalScript.h"
#include "studio/app/MainFrame.h"
#include "studio/app/PVLApp.h"
#include "studio/tests/StudioTestApp.h"
#include "testing/Fuzz.h"

namespace {

// The program, started once for every input.
struct Studio {
    int argc = 1;
    char name[16] = "project_fuzz";
    char* argv[2] = {name, nullptr};
    QApplication qt{argc, argv};
    CPVLApp app;
    CMainFrame* frame = studiotest::StartAtNewestVersion(app);
};

Studio& TheStudio() {
    // Never ended: the thread's message queue, which its windows use, goes
    // with the thread before anything static, so the process ends with the
    // program still standing.
    static Studio* studio = new Studio;
    kivo::testing::fuzzCheck(studio->frame != nullptr, "KivoStudio did not start");
    return *studio;
}

// The project opened from `text` and saved; the saved bytes, or none when
// the program refused the file.
std::optional<std::string> OpenedAndSaved(Studio& studio, const std::string& text) {
    const auto file =
        kivo::testing::fuzzFile(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "p.KDR");
    const auto saved = file.parent_path() / "saved.KDR";
    framework::ModalScript script;
    if (!studio.app.OpenProject(QString::fromStdString(file.string()))) return std::nullopt;
    kivo::testing::fuzzCheck(studio.frame->WriteProjectFile(QString::fromStdString(saved.string())),
                             "an opened project could not be saved");
    studio.frame->SetProjectModified(false);
    studio.app.CloseProject();
    return kivo::testing::fileBytes(saved);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Studio& studio = TheStudio();
    const std::optional<std::string> first =
        OpenedAndSaved(studio, std::string(reinterpret_cast<const char*>(data), size));
    if (!first) return 0;
    const std::optional<std::string> second = OpenedAndSaved(studio, *first);
    kivo::testing::fuzzCheck(second.has_value(), "a project the program saved is refused");
    kivo::testing::fuzzCheck(*second == *first, "read -> write -> read changed the project");
    return 0;
}
