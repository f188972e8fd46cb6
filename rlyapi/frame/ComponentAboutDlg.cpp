/*
 * Finds the middleware's files and shows them with their versions in a modal dialog. The
 * constructor reads the library's version, the folders and the category tree once, and the list
 * methods work from these members without changing them. Two fixed tables drive the system file
 * and PLC tool rows, each turned into a path and then into a pair of file and version or date;
 * driver rows start from the class ids of the category tree instead. The files are looked up anew
 * for each list, so a list shows the disk as it is when the user picks it.
 */
#include "frame/ComponentAboutDlg.h"

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <functional>
#include <set>

#include "common/trace/Trace.h"
#include "common/util/SystemResources.h"
#include "frame/FrameShared.h"
#include "frame/Strings.h"
#include "frame/TextOut.h"
#include "platform/clipboard/Clipboard.h"
#include "platform/com/Creation.h"
#include "platform/com/Registration.h"
#include "platform/loader/FileVersion.h"
#include "platform/text/Text.h"
#include "protocol/IRLYCategoryManager.h"
#include "protocol/ServerIds.h"
#include "rlyapi.h"

namespace {

namespace fs = std::filesystem;
namespace com = platform::com;
using rlyapi::IDS_NOT_FOUND;
using rlyapi::LoadString;

// A root is walked at depth 0 and a call at depth 17 returns at once, so categories are recorded
// down to 17 levels below a root and a tree without an end still stops the recursion.
constexpr int kMaxDepth = 16;
// Starting points of the walk; the roots themselves get no entry in m_categories, just what lies
// below them.
const char* const kRoots[] = {"COMPONENTS", "GROUPS", "NETWORKS", "PROTOCOLS"};

using Row = CComponentAboutDlg::TableRow;
using Location = CComponentAboutDlg::Location;

// The middleware installation's files.
constexpr Row kFileTable[] = {
    {"RLY API", "librlyapi32.so", "", Location::kClientFolder, false},
    {"QF-Server", "kivo-middleware", "", Location::kMiddleware, false},
    {"QF-Server Statistics", "kivo-middleware-stats", "", Location::kMiddleware, false},
    {"QF-Server Configuration", "kivo-middleware-config", "", Location::kMiddleware, false},
    {"Framework", "libframework.so", "", Location::kPlatformFolder, false},
    {"PLC Data File", "PLCData.dat", "", Location::kPlcDataFile, true},
};

// Its PLC tools: the network tool's automation object.
constexpr Row kComponentTable[] = {
    {"Vantrel.Network.Configuration.Tool.Component", "qfnet", "LocalServer32", Location::kRegistered, false},
};

// Every part of the path as the file system has it; nullopt when a part is missing.
std::optional<std::string> longForm(const fs::path& path) {
    // With an error code, canonical does not throw for a missing file, which is an ordinary case
    // here. It also resolves symbolic links, so two paths to one file give the same text, and
    // DeviceDrivers relies on that to drop duplicates.
    std::error_code ec;
    const fs::path found = fs::canonical(path, ec);
    return ec ? std::nullopt : std::optional<std::string>(found.string());
}

// "a.b.c.d" from the version the build wrote into the file ("a, b, c, d").
std::string versionOf(const fs::path& file) {
    const std::optional<std::string> text = platform::loader::readFileVersion(file);
    if (!text) return LoadString(IDS_NOT_FOUND);
    std::string version;
    for (char c : *text)
        if (c != ' ') version += c == ',' ? '.' : c;
    return version;
}

// The file's last-write date in the user's short form.
std::string dateOf(const fs::path& file) {
    std::error_code ec;
    // A missing file gets the not-found text, while one that exists but whose time cannot be read
    // gets an empty date and a trace line.
    if (!fs::exists(file, ec)) return LoadString(IDS_NOT_FOUND);
    const fs::file_time_type written = fs::last_write_time(file, ec);
    if (ec) {
        rly::TraceError("failed to open data file\n");
        return {};
    }
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(written));
    // localtime_r fills this local tm, so dialogs opened on several threads share no buffer.
    std::tm local{};
    localtime_r(&t, &local);
    char text[64] = {};
    std::strftime(text, sizeof text, "%x", &local);
    return text;
}

std::string folderOf(const void* address) {
    return com::modulePathOf(address).parent_path().string();
}

std::string text(char16_t* taskText) {
    return rlyapi::TakeTaskText(taskText);
}

}  // namespace

CComponentAboutDlg::CComponentAboutDlg() {
    uint32_t version = 0;
    // The high 16 bits come before the dot and the low 16 after it: 0x00020005 gives 2.5. When the
    // call fails, the version stays empty.
    if (RLYVersion(&version) == 0)
        m_strVersion = std::to_string(version >> 16) + "." + std::to_string(version & 0xFFFF);
    ReadCategories();
    // A function's address stands for the library that holds it, so both folders follow the loaded
    // modules and not a setting.
    m_strClientFolder = folderOf(reinterpret_cast<const void*>(&RLYVersion));
    m_strPlatformFolder = folderOf(reinterpret_cast<const void*>(&platform::loader::readFileVersion));
    m_strMiddlewareFolder = rly::MiddlewareSetting("PATH");
    // Drops slashes at the end, so /opt/qf// becomes /opt/qf. The size check keeps a lone / and
    // keeps back() from being called on an empty setting.
    while (m_strMiddlewareFolder.size() > 1 && m_strMiddlewareFolder.back() == '/')
        m_strMiddlewareFolder.pop_back();
    m_strPlcDataFile = rly::MiddlewareSetting("PLCDATAFILE");
}

// The manager's tree, depth first from each root.
void CComponentAboutDlg::ReadCategories() {
    com::ComPtr<middleware::IRLYCategoryManager> manager;
    m_bCategoryManager =
        com::succeeded(com::createInstance(middleware::CLSID_RLYCategoryManager, manager)) && manager;
    if (!m_bCategoryManager) return;
    // A std::function, because the lambda has to call itself by name through its reference
    // capture.
    std::function<void(const std::string&, int)> walk = [&](const std::string& parent, int depth) {
        char16_t* names = nullptr;
        // An enumeration that fails ends this branch alone; the siblings and the other roots are
        // still walked.
        if (depth > kMaxDepth ||
            com::failed(manager->EnumChildren(rlyapi::Wide(parent.c_str()).c_str(), &names)))
            return;
        const std::string children = text(names);
        // The names come as one text, each ended by a newline: A and B below GROUPS give the paths
        // GROUPS\A and GROUPS\B. An empty text ends the loop at once.
        for (std::size_t at = 0, end; (end = children.find('\n', at)) != std::string::npos; at = end + 1) {
            const std::string path = parent + "\\" + children.substr(at, end - at);
            const std::u16string wide = rlyapi::Wide(path.c_str());
            // The getters' results are not looked at, so the pointers start as null: a getter that
            // writes nothing leaves null and not an indeterminate address.
            char16_t *name = nullptr, *description = nullptr, *classId = nullptr;
            manager->GetName(wide.c_str(), &name);
            manager->GetDescription(wide.c_str(), &description);
            manager->GetClassId(wide.c_str(), &classId);
            // Recorded before its children are walked, so a parent precedes them, and the driver
            // list follows this order.
            m_categories.push_back({text(name), text(description), text(classId)});
            walk(path, depth + 1);
        }
    };
    for (const char* root : kRoots) walk(root, 0);
}

std::pair<std::string, std::string> CComponentAboutDlg::RowOf(const TableRow& row) const {
    const fs::path path = PathOf(row);
    // Without a path the row shows the display name. With a path to a missing file it shows the
    // table's file name, because longForm then has no answer.
    if (path.empty()) return {row.display, LoadString(IDS_NOT_FOUND)};
    return {longForm(path).value_or(row.file), row.date ? dateOf(path) : versionOf(path)};
}

// Where the row's file should be; empty when no path can be made (a class
// or a folder the registry does not name).
fs::path CComponentAboutDlg::PathOf(const TableRow& row) const {
    // An unknown folder must give an empty path: joined with the file name it would become a
    // relative path, looked up in the current directory.
    const auto in = [&](const std::string& folder) {
        return folder.empty() ? fs::path() : fs::path(folder) / row.file;
    };
    switch (row.location) {
        // Here the display text is the program id to look up. A sub-key other than InprocServer32
        // counts as a local server.
        case Location::kRegistered: {
            com::Guid id;
            const com::ServerKind kind = std::strcmp(row.subKey, "InprocServer32") == 0
                                             ? com::ServerKind::InProcess
                                             : com::ServerKind::LocalServer;
            if (com::classIdFromProgId(row.display, id) != com::S_OK) return {};
            return com::registeredServer(id, kind).value_or(fs::path());
        }
        case Location::kClientFolder:
            return in(m_strClientFolder);
        case Location::kMiddleware:
            return in(m_strMiddlewareFolder);
        case Location::kPlatformFolder:
            return in(m_strPlatformFolder);
        case Location::kPlcDataFile:
            // The setting is the whole path, so the table's file name serves this row just as
            // RowOf's fallback text.
            return m_strPlcDataFile;
    }
    return {};
}

CComponentAboutDlg::List CComponentAboutDlg::SystemFiles() const {
    List list{LoadString(rlyapi::IDS_SYSTEM_FILES_TITLE), {}};
    for (const Row& row : kFileTable) list.rows.push_back(RowOf(row));
    return list;
}

CComponentAboutDlg::List CComponentAboutDlg::PlcTools() const {
    List list{LoadString(rlyapi::IDS_PLC_TOOLS_TITLE), {}};
    for (const Row& row : kComponentTable) list.rows.push_back(RowOf(row));
    return list;
}

// Each server file once, however many categories it serves.
CComponentAboutDlg::List CComponentAboutDlg::DeviceDrivers() const {
    List list{LoadString(rlyapi::IDS_DEVICE_DRIVERS_TITLE), {}};
    std::set<std::string> listed;
    for (const Category& category : m_categories) {
        const std::optional<com::Guid> id = com::Guid::parse(category.classId);
        // A category without a usable class id has no server to look for and gets no row.
        if (!id || *id == com::Guid{}) continue;
        std::optional<fs::path> server = com::registeredServer(*id, com::ServerKind::InProcess);
        if (!server) server = com::registeredServer(*id, com::ServerKind::LocalServer);
        const std::string file = server ? longForm(*server).value_or(LoadString(rlyapi::IDS_UNKNOWN))
                                        : LoadString(rlyapi::IDS_UNKNOWN);
        // insert answers false for a text already listed. Classes without a server, or whose
        // server file is missing, share the unknown text and so take one row together.
        if (!listed.insert(file).second) continue;
        list.rows.push_back({file, versionOf(file)});
    }
    return list;
}

CComponentAboutDlg::List CComponentAboutDlg::AllFiles() const {
    List list{LoadString(rlyapi::IDS_ALL_FILES_TITLE), {}};
    // The parts are built anew here and joined in the order of the dialog's choices; a file found
    // in two parts is listed twice.
    for (const List& part : {SystemFiles(), PlcTools(), DeviceDrivers()})
        list.rows.insert(list.rows.end(), part.rows.begin(), part.rows.end());
    return list;
}

// The rows as text: the two columns joined by a tab, rows by CR LF.
void CComponentAboutDlg::CopyList(const List& list) {
    std::string text;
    // The separator goes before a row and is left out for the first, so no line end follows the
    // last row. After one row the text holds at least a tab and is no longer empty.
    for (const auto& [file, version] : list.rows)
        text += (text.empty() ? "" : "\r\n") + file + "\t" + version;
    namespace clip = platform::clipboard;
    // The extra byte holds the closing NUL, by which readers of CF_TEXT find the end.
    clip::HGLOBAL block = clip::globalAlloc(clip::GMEM_MOVEABLE, text.size() + 1);
    if (!block) return;
    std::memcpy(clip::globalLock(block), text.c_str(), text.size() + 1);
    clip::globalUnlock(block);
    // Once the clipboard accepts the block it owns it, and freeing it here would pull it away from
    // later readers; after a refusal it is still ours to free.
    if (!clip::setClipboardData(clip::CF_TEXT, block)) clip::globalFree(block);
}

int CComponentAboutDlg::DoModal() {
    platform::modal::AboutDialogRequest request;
    request.caption = "About Vantrel QF-Server";
    request.heading = "QF-Server Version";
    request.subheading = "QF-Server - Communications Middleware";
    request.version = m_strVersion;
    request.choiceLabel = "Show version information for:";
    // The order is tied to the switch below, which receives the index of the choice.
    request.choices = {LoadString(rlyapi::IDS_SYSTEM_FILES), LoadString(rlyapi::IDS_PLC_TOOLS),
                       LoadString(rlyapi::IDS_DEVICE_DRIVERS), LoadString(rlyapi::IDS_ALL_FILES)};
    request.valueTitle = LoadString(rlyapi::IDS_VERSION);
    request.copyLabel = "&Copy List";
    // Without the manager m_categories is empty and the driver list has no rows, so the user is
    // told at the start.
    if (!m_bCategoryManager) request.startMessage = LoadString(rlyapi::IDS_NO_CATEGORY_MANAGER);
    // Runs when the dialog asks for a list, and uses this object, which must therefore outlive the
    // dialog.
    request.list = [this](std::size_t choice) {
        switch (choice) {
            case 0:
                return SystemFiles();
            case 1:
                return PlcTools();
            case 2:
                return DeviceDrivers();
            default:
                return AllFiles();
        }
    };
    request.copy = &CopyList;
    return platform::modal::showAboutDialog(request) ? IDOK : IDCANCEL;
}
