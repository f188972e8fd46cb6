// CRlyapiApp: the implementations of the project exports.

#include <cstring>
#include <filesystem>
#include <optional>

#include "common/trace/Trace.h"
#include "common/util/StringRoutines.h"
#include "common/util/SystemResources.h"
#include "frame/FrameShared.h"
#include "frame/LibraryResults.h"
#include "frame/RlyapiApp.h"
#include "frame/Strings.h"
#include "platform/com/Creation.h"
#include "platform/com/TaskMemory.h"
#include "platform/modal/FileDialogs.h"
#include "platform/text/Text.h"
#include "protocol/IRLYItemFactory.h"
#include "protocol/ServerIds.h"

namespace {

namespace com = platform::com;
using platform::text::toUtf16;
using platform::text::toUtf8;
using rlyapi::kBadArgument;
using rlyapi::kDbBadArgument;
using rlyapi::kDbDone;
using rlyapi::kDialogCancelled;
using rlyapi::kInitFail;
using rlyapi::kNoProject;
using rlyapi::kNoProjectObject;
using rlyapi::kNoServer;
using rlyapi::kOverflow;
using rlyapi::kPlcNotOpen;
using rlyapi::kProjectMissing;

constexpr RLYRESULT kBadName = RLY_RESULT(RLY_ERROR, RLY_C_ROUTING, RLY_E_INVALID_NAME);
constexpr RLYRESULT kBadProjectAccess = RLY_RESULT(RLY_ERROR, RLY_C_ROUTING, RLY_E_INVALID_PARM);
constexpr RLYRESULT kTitleTooLong = RLY_RESULT(RLY_ERROR, RLY_C_DBMS, RLY_E_INVALID_NAME);
constexpr RLYRESULT kDefinitionRefused = RLY_RESULT(RLY_ERROR, RLY_C_CONFIGURATOR, RLY_E_INVALID_PLC);
constexpr RLYRESULT kPlcClosed = RLY_RESULT(RLY_SUCCESS, RLY_C_MANAGER, RLY_S_OK);

// Both constants are bits of OpenProjectEx's wMode. kMemory selects a new project without a file
// and is tested before anything else; kCreate only turns the file dialog from opening to creating
// here, and goes on to the server within wMode.
constexpr uint16_t kCreate = 0x4;
constexpr uint16_t kMemory = 0x100;
// The bytes of a project name, without its NUL: the caller's buffer holds
// 1025, and the full path is copied back into it.
constexpr std::size_t kProjectPathMax = 1024;
// Counted in characters by CharCount, unlike the path and name limits, which are bytes. A title of
// 33 characters passes and one of 34 is refused.
constexpr int kTitleMax = 33;
// Bytes without the NUL, so the buffer given to GetProjectName must hold 256.
constexpr std::size_t kProjectNameMax = 255;

// OFN_ flags of the project file dialogs.
constexpr uint32_t OFN_OVERWRITEPROMPT = 0x2;
constexpr uint32_t OFN_HIDEREADONLY = 0x4;
constexpr uint32_t OFN_SHOWHELP = 0x10;
constexpr uint32_t OFN_NOREADONLYRETURN = 0x8000;
constexpr uint32_t OFN_PATHMUSTEXIST = 0x800;
constexpr uint32_t OFN_FILEMUSTEXIST = 0x1000;

// The name part of a path without its folder and extension.
std::string fileTitle(const std::string& path) {
    // Only the last extension goes: "/work/line.a.rly" gives "line.a".
    return std::filesystem::path(path).stem().string();
}

bool titleTooLong(const std::string& path) {
    return rly::CharCount(fileTitle(path)) > kTitleMax;
}

std::string workingFolder() {
    // The error_code overload keeps a missing or unreadable working folder from throwing; the
    // dialog then gets an empty folder.
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
}

// Copies `text` with its NUL into `buffer`, cut at a character boundary to
// `max` bytes; false when it had to be cut.
bool copyText(char* buffer, const std::string& text, std::size_t max) {
    // `max` leaves out the NUL, so the buffer must hold max + 1 bytes. The cut text is written
    // even when the result is false, so a caller that refuses a cut name has already changed the
    // buffer.
    const std::string_view cut = platform::text::truncateUtf8(text, max);
    std::memcpy(buffer, cut.data(), cut.size());
    buffer[cut.size()] = '\0';
    return cut.size() == text.size();
}

// Takes over a string that the server allocated: the text is converted and then freed, so the
// pointer must not be used afterwards. A null pointer gives an empty string.
std::string taskString(char16_t* text) {
    std::string out = text ? toUtf8(text) : std::string();
    com::taskFree(text);
    return out;
}

}  // namespace

// Asks the server for the object behind a project number and leaves it in `project`, whose
// reference lasts as long as the caller's holder. Returns 0 on success; on failure the holder is
// empty and the result is kNoServer or the caller's own `missing` code, which lets each export
// report an unknown project in its own way.
RLYRESULT CRlyapiApp::ProjectObject(uint16_t hProject, RLYRESULT missing, CProjectUse& project) {
    project.reset();
    CRLYInstance* instance = ProjectInstance(hProject);
    if (!instance) return kNoServer;
    // Entered before the server is asked, so that the number already counts as in use while
    // GetProject runs.
    project.Use(hProject);
    com::ComPtr<middleware::IRLYProject> found;
    const com::HRESULT hr = instance->m_spDbms->GetProject(hProject, found.put());
    // The object decides, not hr: an answer that brought a project counts as found. A success
    // without an object falls through to the failure below.
    if (found) {
        project.Take(std::move(found));
        return 0;
    }
    // Takes back the use entered above. Below, a failure outside FACILITY_ITF is read as the
    // server being gone, while an interface-specific failure or a success without an object gives
    // `missing`.
    project.reset();
    // A server that ended during the call has lost the project with it.
    return com::failed(hr) && com::facilityOf(hr) != com::FACILITY_ITF ? kNoServer : missing;
}

// A mere existence test: the holder is local, so the reference taken for the question goes when
// the method returns.
RLYRESULT CRlyapiApp::ProjectFound(uint16_t hProject, RLYRESULT missing) {
    CProjectUse project;
    return ProjectObject(hProject, missing, project);
}

// The reference the call takes may be what keeps the server's project open
// after another thread (or a handler run in a wait) closed its number here:
// that project is not taken up again.
RLYRESULT CRlyapiApp::RecordedProject(uint16_t hProject, RLYRESULT missing, CProjectUse& project) {
    if (const RLYRESULT failure = ProjectObject(hProject, missing, project)) return failure;
    // The usual case: the number has its record here already, and the object fetched above is all
    // the caller needs.
    if (FindProject(hProject)) return 0;
    if (!StillHeld(hProject)) {
        rly::TraceSystem("CRlyapiApp::AdoptProject[%d]\n", hProject);
        // The server knows the project but there is no record of it here, so one is made from the
        // fetched object, with no callback. If AdoptProject turns it down, the call ends with
        // `missing` like that of an unknown project.
        auto* record = new COpenProject(project, hProject);
        record->Connect(nullptr, 0);
        if (AdoptProject(hProject, record)) return 0;
    }
    project.reset();
    return missing;
}

// Runs `open` until the server gives a project whose number is not marked lost here, and returns
// the object with its number. The open step is passed in because new, storage and file projects
// differ only in that call. Success is judged by the mapped code, as in the exports, so a result
// that maps to code 0 goes on to the numbering.
com::HRESULT CRlyapiApp::OpenProjectObject(const std::function<com::HRESULT(middleware::IRLYProject**)>& open,
                                           com::ComPtr<middleware::IRLYProject>& project,
                                           uint16_t& hProject) {
    // One try more than there are recorded projects: with three records there are at most four
    // tries. This bounds the loop even if each of the recorded numbers turns out to be lost. The
    // lock covers just the count and is released before the server is called.
    std::size_t tries = 0;
    {
        std::lock_guard lock(m_lock);
        tries = m_mapProjects.size() + 1;
    }
    std::vector<com::ComPtr<middleware::IRLYProject>> held;
    for (; tries > 0; --tries) {
        project.reset();
        const com::HRESULT hr = open(project.put());
        if (RLY_CODE(MapServerResult(hr)) != 0) return hr;
        // A project the server answered without, or cannot number (it
        // stopped answering meanwhile), is not open here: what it gave goes
        // with the call's reference.
        if (!project) return com::E_FAIL;
        const com::HRESULT numbered = project->GetHandle(&hProject);
        if (RLY_CODE(MapServerResult(numbered)) != 0) return numbered;
        // The result of the open itself is returned, not that of GetHandle, so that OpenProjectEx
        // can pass on what the server said about opening.
        if (!IsLostProject(hProject)) return hr;
        // A project with a lost number is kept until the method returns. Released at once, it
        // could come back with the same number on the next try.
        held.push_back(std::move(project));
    }
    // Reached when the tries are used up and each gave a lost number.
    return com::E_FAIL;
}

// Indexes 0 to 2 are answered with 0 without asking the server, 3 to 5 are translated to the
// server's own kinds, and higher ones are refused. The server must be there even for the fixed
// answers, because that is checked first.
RLYRESULT CRlyapiApp::GetSystemConfig(uint16_t wIndex, uint32_t* lpdzConfig) {
    middleware::IRLYDbms* dbms = GetDbms();
    if (!dbms) return kNoServer;
    if (!lpdzConfig) return kDbBadArgument;
    static constexpr uint32_t kKinds[] = {4, 2, 3};  // for the indexes 3, 4 and 5
    if (wIndex <= 2) {
        *lpdzConfig = 0;
        return kDbDone;
    }
    // Keeps the subscript below within the three entries: index 4 reads kKinds[1], which is 2, and
    // index 5 reads kKinds[2], which is 3.
    if (wIndex > 5) return kDbBadArgument;
    try {
        return MapServerResult(dbms->GetSystemConfig(kKinds[wIndex - 3], lpdzConfig));
    } catch (...) {
        rly::TraceError("Caught exception from GetSystemConfig\n");
        return kInitFail;
    }
}

RLYRESULT CRlyapiApp::GetSystemPath(char* lpszPath, uint16_t wBufLen) {
    if (!HasInstance()) return kNoServer;
    std::string path = rly::MiddlewareSetting("PATH");
    // An empty setting stays empty rather than becoming "/", which would name the root folder.
    if (!path.empty() && path.back() != '/') path += '/';
    // The comparison leaves room for the NUL: "/a/b" becomes "/a/b/", 5 bytes, and needs a wBufLen
    // of at least 6. A null buffer gets the same result as one that is too small.
    if (!lpszPath || path.size() >= wBufLen) return kOverflow;
    std::memcpy(lpszPath, path.c_str(), path.size() + 1);
    return kDbDone;
}

// Has the item factory check the configuration of each device in the project, and stops at the
// first one it refuses. Where the components or the list cannot be had, the project is accepted
// unchecked, so true does not prove that a check took place.
bool CRlyapiApp::DefinitionsAccepted(middleware::IRLYProject* project) {
    com::ComPtr<middleware::IRLYData> data;
    com::ComPtr<middleware::IRLYEnumItems> items;
    com::ComPtr<middleware::IRLYItemFactory> factory;
    if (com::failed(com::createInstance(middleware::CLSID_RLYData, data)) ||
        com::failed(project->EnumItems(middleware::kItemDevice, u"!NOGWPARAMETERS!", nullptr, items.put())) ||
        !items || com::failed(com::createInstance(middleware::CLSID_RLYItemFactory, factory)))
        return true;
    uint32_t state = 0;
    RLYITEM item{};
    uint32_t fetched = 0;
    while (items->Next(1, &item, &fetched) == com::S_OK && fetched == 1)
        if (factory->CheckConfiguration(&state, item.szConfig) != 0) return false;
    // Also the answer for a project without devices, where the loop body never runs.
    return true;
}

// Opens or creates a project from one of three sources, tested in this order: memory, the caller's
// storage, a file. The number is then entered here, the full path handed back and the device
// definitions checked. A refusal after the entry has to go through CloseProject, since the record
// exists by then.
RLYRESULT CRlyapiApp::OpenProjectEx(void* lpStorage, char* lpszProjectName, uint16_t wMode,
                                    uint16_t* lphProject, RLYPROJECTPROC lpProjectProc, intptr_t lParam) {
    CRLYInstance* instance = GetInstance();
    if (!instance) return kNoServer;
    // Exactly one of the two access bits must be set; both or neither is refused.
    if (((wMode & rlyapi::kOpenReadWrite) != 0) == ((wMode & rlyapi::kOpenReadOnly) != 0))
        return kBadProjectAccess;
    const std::string given = lpszProjectName ? lpszProjectName : "";
    if (given.size() > kProjectPathMax) return kBadName;
    // Done before the sources are told apart, so the limit on the title holds for storage and
    // memory projects too.
    if (!given.empty() && titleTooLong(given)) return kTitleTooLong;

    com::ComPtr<middleware::IRLYProject> opened;
    uint16_t hProject = 0;
    com::HRESULT hr = com::S_OK;
    try {
        if (wMode & kMemory) {
            hr = OpenProjectObject([&](auto** out) { return instance->m_spDbms->NewProject(out); }, opened,
                                   hProject);
        } else if (lpStorage) {
            hr = OpenProjectObject(
                [&](auto** out) {
                    return instance->m_spDbms->OpenStorage(static_cast<com::IUnknown*>(lpStorage),
                                                           toUtf16(given).c_str(), wMode, out);
                },
                opened, hProject);
        } else {
            // MakeFullPath is called only for a name that was given. Without one the string stays
            // empty, which is what brings up the dialog.
            std::string name = given.empty() ? std::string() : MakeFullPath(given);
            if (name.empty()) {
                platform::modal::FileDialogRequest dialog;
                dialog.open = !(wMode & kCreate);
                dialog.title =
                    rlyapi::LoadString(dialog.open ? rlyapi::IDS_OPEN_PROJECT : rlyapi::IDS_CREATE_PROJECT);
                dialog.fileName = "*.rly";
                dialog.defaultExt = "RLY";
                dialog.filter = rlyapi::LoadString(rlyapi::IDS_PROJECT_FILTER);
                dialog.folder = workingFolder();
                // An existing file is demanded only when opening; a project to be created may name
                // a new one.
                dialog.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                               OFN_NOREADONLYRETURN | (dialog.open ? OFN_FILEMUSTEXIST : 0);
                const std::optional<std::string> chosen = platform::modal::showFileDialog(dialog);
                if (!chosen) return kDialogCancelled;
                // A title chosen in the dialog is held to the same 33 characters, but gives
                // kBadName where a title passed by the caller gives kTitleTooLong.
                if (titleTooLong(*chosen)) return kBadName;
                name = *chosen;
            }
            // The full path comes back in the caller's buffer: it must fit there.
            if (name.empty() || name.size() > kProjectPathMax) return kBadName;
            hr = OpenProjectObject(
                [&](auto** out) { return instance->m_spDbms->OpenFile(toUtf16(name).c_str(), wMode, out); },
                opened, hProject);
        }
    } catch (...) {
        rly::TraceError("Caught exception from OpenProject\n");
        return kInitFail;
    }
    const RLYRESULT result = MapServerResult(hr);
    if (RLY_CODE(result) != 0) return result;

    // Another thread's close of the number may delete the record once it is
    // entered: the call's reference counts as a use of the number from then
    // on.
    auto* open = new COpenProject(opened, hProject);
    CProjectUse project;
    project.Use(hProject);
    project.Take(std::move(opened));
    // The callback is connected before AddProject, so that the record is complete once other
    // threads can find it.
    open->Connect(lpProjectProc, lParam);
    AddProject(hProject, open);
    // Written before the path and the definitions are checked. The caller must go by the result,
    // because a refusal below closes this number again.
    if (lphProject) *lphProject = hProject;
    if (lpszProjectName) {
        char16_t* path = nullptr;
        // The result is not looked at: if no path comes back, the pointer stays null, `full` is
        // empty and the caller's name is left as it was.
        project->GetFilePath(&path);
        const std::string full = taskString(path);
        if (!full.empty() && !copyText(lpszProjectName, full, kProjectPathMax)) {
            CloseProject(hProject);
            return kBadName;
        }
    }
    // Comes last because the check needs the opened project. `project` still holds its own
    // reference while CloseProject removes the record.
    if (!DefinitionsAccepted(project.get())) {
        CloseProject(hProject);
        return kDefinitionRefused;
    }
    return result;
}

// Closes the connection on the server first and the record here second. A PLC already marked lost
// skips the server and needs only its record removed, which counts as success.
RLYRESULT CRlyapiApp::ClosePLC(uint16_t hPLC) {
    if (IsLostPLC(hPLC)) {
        CloseDevice(hPLC);
        return kPlcClosed;
    }
    middleware::IRLYComms* comms = GetComms();
    if (!comms) return kNoServer;
    RLYRESULT result = kInitFail;
    try {
        result = MapServerResult(comms->ClosePLC(hPLC));
    } catch (...) {
        rly::TraceError("Caught exception from close PLC\n");
        return kInitFail;
    }
    // A server that cannot be reached has taken the connection with it. One
    // that has no such PLC had it closed already: a second close of its
    // number, made while it was being opened here, reaches the server before
    // the opener enters its record.
    if (RLY_CODE(result) == 0 || result == kNoServer || result == kPlcNotOpen) CloseDevice(hPLC);
    return result;
}

// Closes the project's PLCs one by one and then the project. A lost project is looked up through
// FindInstance, the others through GetInstance.
RLYRESULT CRlyapiApp::CloseProject(uint16_t hProject) {
    CRLYInstance* instance = IsLostProject(hProject) ? FindInstance() : GetInstance();
    if (!instance) return kNoServer;
    std::vector<uint16_t> open;
    {
        // The numbers are copied under the lock, which is then released, because ClosePLC calls
        // the server and changes the records that `project` points into.
        std::lock_guard lock(m_lock);
        const COpenProject* project = FindProject(hProject);
        if (!project) return kNoProject;
        open = project->OpenHandles();
    }
    // A server that has gone took its PLCs with it, and a PLC it no longer
    // has open is closed already: the project closes all the same.
    for (uint16_t hPLC : open)
        if (const RLYRESULT r = ClosePLC(hPLC); RLY_CODE(r) != 0 && r != kNoServer && r != kPlcNotOpen)
            return r;
    FreeProject(hProject);
    return kDbDone;
}

// Saves into the caller's storage or under a file name, asking for the name when none is given.
// `name` is filled only on the file path, so a save to storage never writes to the caller's
// buffer.
RLYRESULT CRlyapiApp::SaveProjectAs(uint16_t hProject, void* lpStorage, char* lpszProjectName) {
    CRLYInstance* instance = ProjectInstance(hProject);
    if (!instance) return kNoServer;
    com::HRESULT hr = com::S_OK;
    std::string name;
    try {
        if (lpStorage) {
            hr = instance->m_spDbms->SaveToStorage(hProject, static_cast<com::IUnknown*>(lpStorage),
                                                   toUtf16(lpszProjectName ? lpszProjectName : "").c_str());
        } else {
            name = lpszProjectName ? lpszProjectName : "";
            if (name.empty()) {
                platform::modal::FileDialogRequest dialog;
                dialog.open = false;
                dialog.title = rlyapi::LoadString(rlyapi::IDS_SAVE_PROJECT_AS);
                dialog.defaultExt = "RLY";
                dialog.filter = rlyapi::LoadString(rlyapi::IDS_PROJECT_FILTER);
                dialog.folder = workingFolder();
                dialog.flags = OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_SHOWHELP;
                const std::optional<std::string> chosen = platform::modal::showFileDialog(dialog);
                if (!chosen) return kDialogCancelled;
                name = *chosen;
            }
            // Applies to a typed and to a chosen name alike, so the length test below sees the
            // path that would be copied back.
            name = MakeFullPath(name);
            // The full path comes back in the caller's buffer: it must fit there.
            if (name.size() > kProjectPathMax) return kBadName;
            hr = instance->m_spDbms->SaveAs(hProject, toUtf16(name).c_str());
        }
    } catch (...) {
        rly::TraceError("Caught exception from SaveProjectAs\n");
        return kInitFail;
    }
    if (com::failed(hr)) return MapServerResult(hr);
    // Reached only after a save that did not fail, so a cancelled or failed one leaves the
    // caller's text alone. The length was tested above and nothing is cut here; the buffer must
    // hold 1025 bytes whatever the length of the name passed in.
    if (lpszProjectName && !name.empty()) copyText(lpszProjectName, name, kProjectPathMax);
    return MapServerResult(hr);
}

RLYRESULT CRlyapiApp::ConfigProject(uint16_t hProject, uint16_t wFlags) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kNoProjectObject, project)) return failure;
    // The lambda borrows `project` and `wFlags` by reference, so ConfigCall must be finished with
    // it before this method returns.
    ConfigCall([&](middleware::IRLYConfig& config, const TypeLists& types) {
        return config.ConfigureProject(project.get(), wFlags, types.devices.c_str(), types.networks.c_str());
    });
    return 0;
}

RLYRESULT CRlyapiApp::GetProjectConfig(uint16_t hProject, uint16_t wIndex, uint32_t* lpdwConfig) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kProjectMissing, project)) return failure;
    // Tested after the project, so an unknown number with a null pointer reports kProjectMissing.
    if (!lpdwConfig) return kDbBadArgument;
    try {
        return MapServerResult(project->GetConfig(wIndex, lpdwConfig));
    } catch (...) {
        rly::TraceError("Caught exception from GetProjectConfig\n");
        return kInitFail;
    }
}

RLYRESULT CRlyapiApp::GetProjectName(uint16_t hProject, char* lpszName) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kProjectMissing, project)) return failure;
    char16_t* path = nullptr;
    RLYRESULT result = kInitFail;
    try {
        result = MapServerResult(project->GetFilePath(&path));
    } catch (...) {
        rly::TraceError("Caught exception from GetProjectName\n");
        return kInitFail;
    }
    // Taken over before the result is tested, so that a string which came with a failure is freed
    // as well.
    const std::string full = taskString(path);
    if (RLY_CODE(result) != 0) return result;
    if (!lpszName) return kBadArgument;
    // The name with its extension: "/work/line.rly" gives "line.rly". A name over 255 bytes is cut
    // without an error, unlike the path in OpenProjectEx.
    copyText(lpszName, std::filesystem::path(full).filename().string(), kProjectNameMax);
    return result;
}

// Translates in either direction: of the two buffers the filled one is the question and the empty
// one takes the answer. wBuflen is the size of the buffer that takes the answer.
RLYRESULT CRlyapiApp::KeyTranslate(uint16_t hProject, char* lpszKey, char* lpszName, uint16_t wBuflen,
                                   uint16_t wType) {
    if (!HasInstance()) return kNoServer;
    CProjectUse project;
    if (const RLYRESULT failure = ProjectObject(hProject, kProjectMissing, project)) return failure;
    // Both pointers are needed, and exactly one text must be non-empty, since that alone tells the
    // direction.
    if (!lpszKey || !lpszName || (!*lpszKey && !*lpszName) || (*lpszKey && *lpszName)) return kDbBadArgument;
    const bool fromKey = *lpszKey != '\0';
    char16_t* first = nullptr;
    char16_t* second = nullptr;
    RLYRESULT result = kInitFail;
    try {
        result = MapServerResult(
            project->Translate(toUtf16(fromKey ? lpszKey : lpszName).c_str(), &first, &second, wType));
    } catch (...) {
        rly::TraceError("Caught exception from KeyTranslate\n");
        return kInitFail;
    }
    // Both strings are taken over here, ahead of the returns below, so that neither is left
    // unfreed.
    const std::string translated = taskString(first), spelt = taskString(second);
    if (RLY_FAILED(result)) return result;
    // An answer of 8 bytes needs a wBuflen of 9 for its NUL. On overflow neither buffer has been
    // changed yet.
    if (translated.size() >= wBuflen) return kOverflow;
    std::memcpy(fromKey ? lpszName : lpszKey, translated.c_str(), translated.size() + 1);
    // The given text as the project spells it, where it fits into what the
    // caller's buffer held.
    char* given = fromKey ? lpszKey : lpszName;
    // The size of this buffer is not known, only that it held the given text: a text of 5 bytes
    // can be replaced by a spelling of up to 5 bytes, and a longer spelling is dropped.
    if (spelt.size() <= std::strlen(given)) std::memcpy(given, spelt.c_str(), spelt.size() + 1);
    return result;
}
