/*
 * Fills a dialog request with the modes the component enumerates, shows it and turns the chosen
 * row back into a mode value. Without a component or modes the dialog still appears, with an empty
 * list, and can only end in IDCANCEL.
 */
#include "frame/SetPLCModeDlg.h"

#include <string>

#include "frame/FrameShared.h"
#include "frame/Strings.h"
#include "frame/TextOut.h"
#include "platform/modal/PlcDialogs.h"

namespace {

namespace com = platform::com;

}  // namespace

CSetPLCModeDlg::CSetPLCModeDlg(middleware::IRLYItem* component, uint16_t wCurrentMode)
    : m_spComponent(com::ComPtr<middleware::IRLYItem>(component)), m_wCurrentMode(wCurrentMode) {}

int CSetPLCModeDlg::DoModal() {
    platform::modal::PlcModeDialogRequest request;
    request.caption = rlyapi::LoadString(rlyapi::IDS_SET_PLC_MODE);
    request.group = rlyapi::LoadString(rlyapi::IDS_PLC_MODE);
    // Runs parallel to request.modes: the row the dialog returns is an index into both.
    std::vector<uint16_t> values;
    com::ComPtr<middleware::IRLYEnumItemInfo> modes;
    if (m_spComponent && com::succeeded(m_spComponent->EnumInfo(middleware::kInfoMode, u"", modes.put())) &&
        modes) {
        RLYITEMINFO entry{};
        uint32_t fetched = 0;
        while (modes->Next(1, &entry, &fetched) == com::S_OK && fetched == 1) {
            request.modes.push_back(rlyapi::Narrow(middleware::fieldText(entry.szDescription)));
            values.push_back(static_cast<uint16_t>(entry.dwValue));
            // If several entries carry the current mode, the last one is preselected.
            if (values.back() == m_wCurrentMode) {
                m_nCurrentIndex = static_cast<uint16_t>(values.size() - 1);
                request.current = m_nCurrentIndex;
            }
        }
    }
    const std::optional<std::size_t> chosen = platform::modal::showPlcModeDialog(request);
    // On cancel m_wMode keeps its earlier value.
    if (!chosen || *chosen >= values.size()) return IDCANCEL;
    m_wMode = values[*chosen];
    return IDOK;
}
