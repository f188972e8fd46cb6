/*
 * Lists a project's device definitions in the program's modal dialog and opens the PLC of the row
 * the user picks. DoModal drives it: Fill reads the definitions from the project object, a sort
 * fixes the display order, and request.open leads back into OpenRow, which opens through the
 * application object and passes m_lphPLC on for the handle. The dialog speaks in display positions
 * while the rows stay in the project's order, so the order table translates between the two.
 */
#include "frame/OpenPLCDlg.h"

#include <algorithm>

#include "common/util/StringRoutines.h"
#include "frame/DeviceComponents.h"
#include "frame/FrameShared.h"
#include "frame/RlyapiApp.h"
#include "frame/Strings.h"
#include "frame/TextOut.h"
#include "platform/modal/PlcDialogs.h"

namespace {

namespace com = platform::com;

// The record starts zeroed with only the kind set, so a component that fills in nothing yields an
// empty text.
std::string infoName(middleware::IRLYItem& component, uint32_t kind, bool description) {
    RLYITEMINFO record{};
    record.dwKind = kind;
    component.GetInfo(&record);
    return rlyapi::Narrow(description ? middleware::fieldText(record.szDescription)
                                      : middleware::fieldText(record.szName));
}

}  // namespace

// The comms object must not be null, since OpenRow dereferences it unchecked; a null project only
// gives an empty list. lphPLC must stay valid until DoModal returns.
COpenPLCDlg::COpenPLCDlg(uint16_t hProject, uint16_t wMode, uint16_t* lphPLC,
                         middleware::IRLYProject* project, middleware::IRLYComms* comms)
    : m_hProject(hProject),
      m_wMode(wMode),
      m_lphPLC(lphPLC),
      m_spProject(com::ComPtr<middleware::IRLYProject>(project)),
      m_spComms(com::ComPtr<middleware::IRLYComms>(comms)) {}

std::vector<COpenPLCDlg::Row> COpenPLCDlg::Fill(std::vector<std::string>& devices,
                                                std::vector<std::string>& networks, std::vector<bool>& marked,
                                                std::vector<bool>& open) {
    std::vector<Row> rows;
    com::ComPtr<middleware::IRLYEnumItems> items;
    if (!m_spProject ||
        com::failed(m_spProject->EnumItems(middleware::kItemDevice, u"", nullptr, items.put())) || !items)
        return rows;
    RLYITEM item{};
    uint32_t fetched = 0;
    while (items->Next(1, &item, &fetched) == com::S_OK && fetched == 1) {
        Row row{rlyapi::ItemText(item.szName), {}};
        // A definition whose component cannot be made is skipped before anything is pushed, so
        // that rows and the four lists keep the same length and index.
        if (com::failed(CreateDeviceConfigurationComponent(rlyapi::ItemText(item.szConfig), row.component)) ||
            !row.component)
            continue;
        const std::string route = infoName(*row.component, middleware::kInfoRoute, false);
        devices.push_back(infoName(*row.component, middleware::kInfoDevice, true));
        // A route takes the place of the network's description: route "A" shows as "[A]", an empty
        // one falls back to the network.
        networks.push_back(route.empty() ? infoName(*row.component, middleware::kInfoNetwork, true)
                                         : "[" + route + "]");
        marked.push_back(item.dwFlags & rlyapi::kItemSpecialState);
        open.push_back(CRlyapiApp::Get().IsDeviceOpen(m_hProject, rlyapi::ItemText(item.szKey)));
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string COpenPLCDlg::OpenRow(const Row& row) {
    char16_t* config = nullptr;
    row.component->GetConfiguration(&config);
    const std::string text = rlyapi::TakeTaskText(config);
    const RLYRESULT result = CRlyapiApp::Get().OpenServerPLC(*m_spComms, text, m_wMode, m_lphPLC);
    // Only the code part of the result decides, whatever component answered: 0x0500 has code 0 and
    // counts as opened.
    switch (RLY_CODE(result)) {
        case RLY_S_OK:
            return {};
        case RLY_E_LOCKED:
            return rlyapi::LoadString(rlyapi::IDS_PLC_LOCKED);
        case RLY_E_BUSY:
            return rlyapi::LoadString(rlyapi::IDS_PLC_BUSY);
        default:
            return rlyapi::LoadString(rlyapi::IDS_PLC_NOT_OPENED);
    }
}

int COpenPLCDlg::DoModal() {
    platform::modal::OpenPlcDialogRequest request;
    std::string access;
    // Read-only is tested first, so a mode with both bits (0x3) is captioned read-only; with
    // neither bit the access text stays empty.
    if (m_wMode & rlyapi::kOpenReadOnly)
        access = rlyapi::LoadString(rlyapi::IDS_READ_ONLY);
    else if (m_wMode & rlyapi::kOpenReadWrite)
        access = rlyapi::LoadString(rlyapi::IDS_READ_WRITE);
    rly::FormatText(request.caption, rlyapi::LoadString(rlyapi::IDS_OPEN_PLC_CAPTION).c_str(),
                    access.c_str());
    request.columns = {rlyapi::LoadString(rlyapi::IDS_COLUMN_NAME),
                       rlyapi::LoadString(rlyapi::IDS_COLUMN_DEVICE),
                       rlyapi::LoadString(rlyapi::IDS_COLUMN_NETWORK)};
    std::vector<std::string> devices, networks;
    std::vector<bool> marked, open;
    std::vector<Row> rows = Fill(devices, networks, marked, open);
    // Sorted by name, as the list starts.
    std::vector<std::size_t> order(rows.size());
    // Sorting indices leaves rows and the parallel lists untouched: names "B", "A" give order {1,
    // 0}, so display row 0 is rows[1].
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return rows[a].name < rows[b].name; });
    for (std::size_t i : order)
        request.rows.push_back({rows[i].name, devices[i], networks[i], marked[i], open[i]});
    request.open = [&](std::size_t row) {
        return row < order.size() ? OpenRow(rows[order[row]]) : std::string();
    };
    const std::optional<std::size_t> chosen = platform::modal::showOpenPlcDialog(request);
    if (!chosen || *chosen >= order.size()) return IDCANCEL;
    m_strName = rows[order[*chosen]].name;
    return IDOK;
}
