/*
 * Serves the controls that differ only in their Kind: Call compares the id with the kind's three
 * ids and opens, answers or closes accordingly. An id that matches none returns false and leaves
 * the window alone.
 */
#include "middleware/controls/PlcEditorCtrl.h"

#include "framework/resource/Translation.h"
#include "middleware/controls/PlcLookup.h"
#include "middleware/controls/StandInEditor.h"

namespace middleware::controls {

// Only a reference to the kind is stored, so it must outlive the control.
CPlcEditorCtrl::CPlcEditorCtrl(const Kind& kind) : CStandInControl(kind.name, kind.methods), m_kind(kind) {}

bool CPlcEditorCtrl::Call(platform::com::DispId id, const Args& args) {
    if (id == m_kind.open) return OpenEditor(static_cast<uint16_t>(args.Short(0)), args.Text(1));
    if (id == m_kind.serves) return isPlc(args.Text(1));
    return id == m_kind.close && Close();
}

bool CPlcEditorCtrl::OpenEditor(uint16_t hPLC, const std::string& config) {
    const auto name = openPlcName(hPLC, projectOf(config));
    // The isPlc check also guarantees that deviceOfModel(config) below is not null.
    if (!name || !isPlc(config)) return false;
    const QString plc = QString::fromStdString(*name);
    auto* editor = new CStandInEditor(AfxTranslate(m_kind.title).arg(plc));
    editor->AddDetail(AfxTranslate("PLC:"), plc);
    editor->AddDetail(AfxTranslate("Device:"), QString::fromUtf8(deviceOfModel(config)->displayName));
    editor->AddDetail(AfxTranslate("Configuration:"), QString::fromStdString(config));
    return Open(editor);
}

}  // namespace middleware::controls
