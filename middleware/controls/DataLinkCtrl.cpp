/*
 * Turns the dispatch ids of the data-link control into actions on one editor window. The three
 * ways to open a table each build a CStandInEditor, add the detail rows, give it a new or loaded
 * table and pass it to Open(). Questions about the window go through OpenWindow(), which may be
 * null.
 */
#include "middleware/controls/DataLinkCtrl.h"

#include "framework/resource/Translation.h"
#include "middleware/controls/PlcLookup.h"
#include "middleware/controls/StandInEditor.h"

namespace middleware::controls {
namespace {

// Each letter stands for one argument in order: Call reads an h with Short() and an s with Text().
// Id 4 is the one entry here without a case of its own in Call, so it reaches the default and
// closes the editor.
constexpr CStandInControl::Method kDataLinkMethods[] = {{2, ""},     {3, "hs"}, {4, ""}, {5, "h"},
                                                        {6, "hhhh"}, {7, "hs"}, {8, ""}};

// A link flag or kind: VEXTOR Link when set, Tessel Link otherwise.
QString LinkName(int16_t link) {
    return AfxTranslate(link ? "VEXTOR Link" : "Tessel Link");
}

// The files a new table of the link is saved in.
CStandInEditor::FileKind DataLinkFiles(int16_t link) {
    constexpr const char* filter =
        "Data Link Tables "
        "(*.tl3;*.tlk;*.tl2;*.vl3;*.vlk)|*.tl3;*.tlk;*.tl2;*.vl3;*.vlk;*.TL3;*.TLK;*.TL2;*.VL3;"
        "*.VLK||";
    return {filter, link ? "vlk" : "tlk"};
}

}  // namespace

CDataLinkCtrl::CDataLinkCtrl() : CStandInControl("DataLink", kDataLinkMethods) {}

bool CDataLinkCtrl::Call(platform::com::DispId id, const Args& args) {
    switch (id) {
        case 2:
            return OpenWindow() != nullptr;
        case 3:
            return linksData(args.Text(1));
        case 5:
            return OpenNew(args.Short(0));
        case 6:
            // Handles arrive as signed shorts, and the casts bring back values above 32767: -1
            // becomes 65535.
            return OpenOnline(static_cast<uint16_t>(args.Short(0)), static_cast<uint16_t>(args.Short(1)),
                              args.Short(2), args.Short(3));
        case 7:
            return OpenFile(args.Short(0), args.Text(1));
        case 8:
            return IsIdle();
        default:
            return Close();
    }
}

bool CDataLinkCtrl::IsIdle() const {
    // The cast holds because OpenNew, OpenOnline and OpenFile pass nothing but a CStandInEditor to
    // Open(). With no window open the control counts as idle.
    const auto* editor = static_cast<const CStandInEditor*>(OpenWindow());
    return !editor || !editor->IsBusy();
}

bool CDataLinkCtrl::OpenNew(int16_t kind) {
    // A new table takes only 0 or 1, whereas the other two ways to open one treat a nonzero link
    // as VEXTOR Link.
    if (kind != 0 && kind != 1) return false;
    auto* editor = new CStandInEditor(AfxTranslate("Data Link Table - Untitled (%1)").arg(LinkName(kind)));
    editor->AddDetail(AfxTranslate("Table kind:"), LinkName(kind));
    editor->NewTable(DataLinkFiles(kind));
    return Open(editor);
}

bool CDataLinkCtrl::OpenOnline(uint16_t hProject, uint16_t hPLC, int16_t link, int16_t unit) {
    // The PLC handle goes first here, the reverse of this method's own order. Both are uint16_t,
    // so the compiler would not notice a swap.
    const auto name = openPlcName(hPLC, hProject);
    if (!name) return false;
    const QString plc = QString::fromStdString(*name);
    auto* editor = new CStandInEditor(AfxTranslate("Data Link Table - %1").arg(plc));
    editor->AddDetail(AfxTranslate("PLC:"), plc);
    editor->AddDetail(AfxTranslate("Table kind:"), LinkName(link));
    editor->AddDetail(AfxTranslate("Unit:"), QString::number(unit));
    editor->NewTable(DataLinkFiles(link));
    return Open(editor);
}

bool CDataLinkCtrl::OpenFile(int16_t link, const std::string& path) {
    const std::filesystem::path file(path);
    auto* editor = new CStandInEditor(
        AfxTranslate("Data Link Table - %1").arg(QString::fromStdString(file.filename().string())));
    editor->AddDetail(AfxTranslate("File:"), QString::fromStdString(path));
    editor->AddDetail(AfxTranslate("Table kind:"), LinkName(link));
    // The editor belongs to this function until Open() gets it, so a file that fails to load has
    // to delete it here.
    if (!editor->LoadTable(file)) {
        delete editor;
        return false;
    }
    return Open(editor);
}

}  // namespace middleware::controls
