// Any bytes as a table file that a control's editor opens (routing tables
// .RT2, .RTG; data-link tables .TL3, .VLK ...): no character of it is lost
// (one that is no UTF-8 is a Windows-1252 one), and opened, saved as it
// stands and opened again, it shows the same table.

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "framework/modal/ModalScript.h"
#include "middleware/controls/ControlResources.h"
#include "middleware/controls/StandInEditor.h"
#include "testing/Fuzz.h"
#include "testing/FuzzApplication.h"

using kivo::testing::fuzzCheck;
using middleware::controls::CStandInEditor;

namespace {

// The table an editor shows for the file; nullopt when it cannot open it.
std::optional<QString> shown(CStandInEditor& editor, const std::filesystem::path& file) {
    if (!editor.LoadTable(file)) return std::nullopt;
    return editor.findChild<QPlainTextEdit*>()->toPlainText();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivo::testing::fuzzApplication();
    const framework::ModalScript modals;

    const std::filesystem::path file = kivo::testing::fuzzFile(data, size, "TABLE.RT2");
    CStandInEditor editor("table");
    const std::optional<QString> read = shown(editor, file);
    fuzzCheck(read.has_value(), "a table file does not open");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    fuzzCheck(!read->contains(QChar::ReplacementCharacter) || bytes.find("\xEF\xBF\xBD") != std::string::npos,
              "a character of the file was lost");
    static_cast<QAbstractButton*>(editor.GetDlgItem(IDC_EDITOR_SAVE))->click();
    CStandInEditor again("table");
    fuzzCheck(shown(again, file) == read, "open -> save -> open changed the table");
    return 0;
}
