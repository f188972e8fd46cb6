/*
 * Serves the routing-table members by building a table editor for a PLC, a file or a new table, or
 * by telling whether a model is served. Call picks the action by dispatch id, and the three
 * opening methods fill an editor completely before they hand it to Open. A request refused before
 * that point leaves the editor already open as it is.
 */
#include "middleware/controls/RoutingTableCtrl.h"

#include "framework/resource/Translation.h"
#include "middleware/controls/PlcLookup.h"
#include "middleware/controls/StandInEditor.h"

namespace middleware::controls {
namespace {

// Call reads its arguments by position, so each list must match the Short and Text indexes used
// there.
constexpr CStandInControl::Method kRoutingMethods[] = {{1, "hs"}, {2, "s"}, {3, "h"}, {6, "hs"}, {9, ""}};

// The kinds of a new table, by the network it routes on.
struct TableKind {
    int16_t kind;
    const char* name;
};
constexpr TableKind kKinds[] = {{2, "FINS Local"}, {4, "FINS Network"}, {8, "VEXTOR NET"}};

constexpr CStandInEditor::FileKind kRoutingFiles = {
    "Routing Tables (*.rt2;*.rt3;*.rtg)|*.rt2;*.rt3;*.rtg;*.RT2;*.RT3;*.RTG||", "rt2"};

}  // namespace

CRoutingTableCtrl::CRoutingTableCtrl() : CStandInControl("RoutingTable", kRoutingMethods) {}

bool CRoutingTableCtrl::Call(platform::com::DispId id, const Args& args) {
    switch (id) {
        case 1:
            // The handle arrives as a signed short, and the cast restores its upper half: -32767
            // becomes 32769.
            return OpenOnline(static_cast<uint16_t>(args.Short(0)), args.Text(1));
        case 2:
            return OpenFile(args.Text(0));
        case 3:
            return OpenNew(args.Short(0));
        case 6:
            return routesNetworks(args.Text(1));
        // Only 9 gets here, as Invoke turns away ids that are not in the table.
        default:
            return Close();
    }
}

// Without an open PLC, the table of the configuration off line.
bool CRoutingTableCtrl::OpenOnline(uint16_t hPLC, const std::string& config) {
    const auto name = hPLC ? openPlcName(hPLC, projectOf(config)) : std::optional<std::string>();
    // A missing name means off line only for handle 0; with any other handle it means that no such
    // PLC is open, and the call fails.
    if (!routesNetworks(config) || (hPLC && !name)) return false;
    const QString plc = name ? QString::fromStdString(*name) : AfxTranslate("(off line)");
    auto* editor = new CStandInEditor(AfxTranslate("Routing Table - %1").arg(plc));
    editor->AddDetail(AfxTranslate("PLC:"), plc);
    editor->AddDetail(AfxTranslate("Configuration:"), QString::fromStdString(config));
    editor->NewTable(kRoutingFiles);
    return Open(editor);
}

bool CRoutingTableCtrl::OpenFile(const std::string& path) {
    const std::filesystem::path file(path);
    auto* editor = new CStandInEditor(
        AfxTranslate("Routing Table - %1").arg(QString::fromStdString(file.filename().string())));
    editor->AddDetail(AfxTranslate("File:"), QString::fromStdString(path));
    if (!editor->LoadTable(file)) {
        // Open has not taken the editor yet, so it is deleted here.
        delete editor;
        return false;
    }
    return Open(editor);
}

// Kind 4 opens "Untitled (FINS Network)"; a kind outside the table, such as 3, opens nothing and
// returns false.
bool CRoutingTableCtrl::OpenNew(int16_t kind) {
    for (const TableKind& k : kKinds) {
        if (k.kind != kind) continue;
        const QString name = AfxTranslate(k.name);
        auto* editor = new CStandInEditor(AfxTranslate("Routing Table - Untitled (%1)").arg(name));
        editor->AddDetail(AfxTranslate("Table kind:"), name);
        editor->NewTable(kRoutingFiles);
        return Open(editor);
    }
    return false;
}

}  // namespace middleware::controls
