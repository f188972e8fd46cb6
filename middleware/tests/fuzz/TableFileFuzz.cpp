// Any bytes as a table file that a control's editor opens (routing tables
// .RT2, .RTG; data-link tables .TL3, .VLK ...): no character of it is lost
// (one that is no UTF-8 is a Windows-1252 one), and opened and saved as it
// stands it keeps its bytes. Edited (a line added, a line emptied, a
// character no code page has), it reads back as the text saved.

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "framework/modal/ModalScript.h"
#include "middleware/controls/ControlResources.h"
#include "middleware/controls/StandInEditor.h"
#include "middleware/controls/TableFileForm.h"
#include "testing/Fuzz.h"
#include "testing/FuzzApplication.h"

using kivo::testing::fuzzCheck;
using middleware::controls::CStandInEditor;
using middleware::controls::TableFileForm;

namespace {

// The text with its second line emptied, when it has one.
std::string SecondLineEmptied(const std::string& text) {
    const std::size_t first = text.find('\n');
    const std::size_t second = first == std::string::npos ? first : text.find('\n', first + 1);
    return second == std::string::npos ? text : text.substr(0, first + 1) + text.substr(second);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kivo::testing::fuzzApplication();
    const framework::ModalScript modals;

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path file = kivo::testing::fuzzFile(data, size, "TABLE.RT2");
    CStandInEditor editor("table");
    fuzzCheck(editor.LoadTable(file), "a table file does not open");
    const QString shown = editor.findChild<QPlainTextEdit*>()->toPlainText();
    fuzzCheck(!shown.contains(QChar::ReplacementCharacter) || bytes.find("\xEF\xBF\xBD") != std::string::npos,
              "a character of the file was lost");
    static_cast<QAbstractButton*>(editor.GetDlgItem(IDC_EDITOR_SAVE))->click();
    fuzzCheck(kivo::testing::fileBytes(file) == bytes, "open -> save changed the file");

    std::string text;
    const TableFileForm form = TableFileForm::Read(bytes, text);
    for (const std::string& edited : {text + "net 1\n", SecondLineEmptied(text), text + "\xE2\x84\xA6\n"}) {
        std::string back;
        TableFileForm::Read(form.Write(edited), back);
        fuzzCheck(back == edited, "an edited table does not read back as saved");
    }
    return 0;
}
