#include "frame/RlyapiApp.h"

#include <unistd.h>

#include <filesystem>
#include <set>
#include <vector>

#include "common/trace/Trace.h"
#include "frame/FrameShared.h"
#include "frame/LibraryCall.h"
#include "frame/LibraryModule.h"
#include "frame/LibraryResults.h"
#include "frame/ServerDataView.h"
#include "frame/WaitSet.h"
#include "platform/com/remote/Proxy.h"
#include "platform/process/ProcessEnd.h"
#include "platform/text/Text.h"
#include "protocol/RlyItem.h"

namespace {

namespace com = platform::com;
using rlyapi::kInitFail;
using rlyapi::kNoServer;

constexpr RLYRESULT kDone = 0;

// What the library leaves to the end of the process (see ~CRlyapiApp):
// kept where a leak check finds it, as it is kept, not lost.
std::vector<const void*>& LeftToTheEnd() {
    static auto* left = new std::vector<const void*>;
    return *left;
}

}  // namespace

CRlyapiApp::CRlyapiApp() {
    rly::TraceSystem("CRlyapiApp::InitInstance(%08lX)\n", rlyapi::TraceThread());
    m_dwMainThreadId = platform::queue::currentThreadId();
}

// The tables are emptied without deleting what they still hold: a program
// that unloads the library with instances or projects open (which the
// library's first instance prevents where it can: KeepLoaded) leaves them
// and their server objects to the end of the process. (The process's end leaves
// the whole object in place: see LibraryState.)
CRlyapiApp::~CRlyapiApp() {
    rly::TraceSystem("CRlyapiApp::ExitInstance(%08lX)\n", rlyapi::TraceThread());
    FreeServerData();
    std::lock_guard lock(m_lock);
    for (const auto& [thread, instance] : m_mapInstances) LeftToTheEnd().push_back(instance);
    for (const auto& [hProject, project] : m_mapProjects) LeftToTheEnd().push_back(project);
    m_mapInstances.clear();
    m_mapProjects.clear();
    m_mapOpenPLCs.clear();
}

RLYRESULT CRlyapiApp::InitializeInstance() {
    if (CRLYInstance* instance = FindInstance()) {
        std::lock_guard lock(m_lock);
        ++instance->m_nRefs;
        return kDone;
    }
    // Once the process ends no server is reached anew: as if none could start.
    if (platform::process::ending()) return kInitFail;
    rlyapi::KeepLoaded();
    CRLYInstance* instance = nullptr;
    try {
        std::lock_guard lock(m_lock);
        instance = new CRLYInstance(m_strDeviceTypes, m_strNetworkTypes);
    } catch (...) {
        rly::TraceError("Could not create new instance object\n");
        return kInitFail;
    }
    // Made outside the lock: starting the server takes a while, and other
    // threads' calls go on meanwhile.
    if (!instance->Initialise()) {
        delete instance;
        return kInitFail;
    }
    {
        std::lock_guard lock(m_lock);
        CRLYInstance*& entered = m_mapInstances[platform::queue::currentThreadId()];
        if (!entered) {
            entered = instance;
            return kDone;
        }
        // Code of the program run in the start's wait initialised the
        // library on this thread meanwhile: that instance, which may have
        // opened projects since, serves, counted once more.
        ++entered->m_nRefs;
    }
    delete instance;
    return kDone;
}

// The instance's projects are closed while it is still the thread's
// instance (their closes need its server objects); then it leaves the table,
// and goes with its server objects without the lock. Code of the program
// that the closes' waits run may end it again (answered as for no
// instance) or initialise the library again on this thread (it stays).
RLYRESULT CRlyapiApp::UninitializeInstance() {
    CRLYInstance* instance = nullptr;
    {
        std::lock_guard lock(m_lock);
        instance = FindInstance();
        if (!instance || instance->m_nRefs <= 0) return kInitFail;
        // The last count would end the instance under a call further up this
        // thread (this RLYUninitialize, itself a call in progress, runs
        // inside that call's wait), which still uses it: it stays, counted
        // as it was.
        if (instance->m_nRefs == 1 && CLibraryCall::InProgress() > 1) return kInitFail;
        if (--instance->m_nRefs > 0) return kDone;
    }
    std::set<uint16_t> closed;
    for (;;) {
        std::vector<uint16_t> open;
        {
            std::lock_guard lock(m_lock);
            if (instance->m_nRefs > 0) return kDone;
            for (uint16_t hProject : instance->m_setProjects)
                if (!closed.contains(hProject)) open.push_back(hProject);
            if (open.empty()) {
                m_mapInstances.erase(platform::queue::currentThreadId());
                break;
            }
        }
        for (uint16_t hProject : open) {
            CloseProject(hProject);
            closed.insert(hProject);
        }
    }
    delete instance;
    // The library ends on this thread: so do the descriptors its waits kept.
    CWaitSet::ReleaseFree();
    return kDone;
}

CRLYInstance* CRlyapiApp::FindInstance() {
    std::lock_guard lock(m_lock);
    const auto it = m_mapInstances.find(platform::queue::currentThreadId());
    return it == m_mapInstances.end() ? nullptr : it->second;
}

// Not while the instance ends: closing what it had needs no new server.
CRLYInstance* CRlyapiApp::GetInstance() {
    CRLYInstance* instance = FindInstance();
    if (instance && instance->m_nRefs > 0 && instance->ServerGone() && !instance->Reconnect()) return nullptr;
    return instance;
}

middleware::IRLYDbms* CRlyapiApp::GetDbms() {
    CRLYInstance* instance = GetInstance();
    return instance ? instance->m_spDbms.get() : nullptr;
}

middleware::IRLYConfig* CRlyapiApp::GetConfig() {
    CRLYInstance* instance = GetInstance();
    return instance ? instance->m_spConfig.get() : nullptr;
}

middleware::IRLYComms* CRlyapiApp::GetComms() {
    CRLYInstance* instance = GetInstance();
    return instance ? instance->m_spComms.get() : nullptr;
}

middleware::IRLYData* CRlyapiApp::GetData() {
    CRLYInstance* instance = GetInstance();
    return instance ? instance->m_spData.get() : nullptr;
}

RLYRESULT CRlyapiApp::MapServerResult(com::HRESULT hr) {
    return com::facilityOf(hr) == com::FACILITY_ITF ? static_cast<RLYRESULT>(com::codeOf(hr)) : kNoServer;
}

std::string CRlyapiApp::MakeFullPath(const std::string& name) {
    if (name.find_first_of("/\\") != std::string::npos) return name;
    std::error_code ec;
    std::string folder = std::filesystem::current_path(ec).string();
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder + name;
}

// --- Open projects and PLCs

void CRlyapiApp::AddProject(uint16_t hProject, COpenProject* project) {
    rly::TraceSystem("CRlyapiApp::AddProject[%08X]\n", rlyapi::TraceAddress(project));
    // The server gives no number that is open in it, and none that a lost
    // project holds is taken (OpenProjectObject). A record found here was
    // entered by another thread's call that took up the number at the
    // server while it was being opened here: the opener's record, whose
    // events come to the opener's thread, takes its open PLCs over, and the
    // number moves into the opener's books.
    COpenProject* taken = nullptr;
    {
        std::lock_guard lock(m_lock);
        taken = std::exchange(m_mapProjects[hProject], project);
        if (taken) {
            project->TakeOpenDevices(*taken);
            Unlist(hProject);
            ++m_mapHolders[hProject].closing;
        }
        if (CRLYInstance* instance = FindInstance()) instance->m_setProjects.insert(hProject);
    }
    if (!taken) return;
    taken->Close();
    RecordClosed(hProject);
}

bool CRlyapiApp::AdoptProject(uint16_t hProject, COpenProject* project) {
    bool entered = false, serves = false;
    {
        std::lock_guard lock(m_lock);
        const bool held = StillHeld(hProject);
        serves = !held && FindProject(hProject);
        if (!held && !serves) {
            m_mapProjects[hProject] = project;
            if (CRLYInstance* instance = FindInstance()) instance->m_setProjects.insert(hProject);
            entered = true;
        }
    }
    if (!entered) project->Close();
    return entered || serves;
}

void CRlyapiApp::FreeProject(uint16_t hProject) {
    rly::TraceSystem("CRlyapiApp::FreeProject[%d]\n", hProject);
    COpenProject* project = nullptr;
    std::map<uint16_t, std::string> plcs;
    com::ComPtr<middleware::IRLYComms> comms;
    {
        std::lock_guard lock(m_lock);
        const auto it = m_mapProjects.find(hProject);
        if (it == m_mapProjects.end()) return;
        project = it->second;
        m_mapProjects.erase(it);
        Unlist(hProject);
        // A PLC another thread opened in the project while it was being
        // closed goes with it.
        for (uint16_t hPLC : project->OpenHandles()) {
            plcs[hPLC] = project->DropDevice(hPLC);
            m_mapOpenPLCs.erase(hPLC);
        }
        Holders& holders = m_mapHolders[hProject];
        holders.closed = true;
        ++holders.closing;
        if (CRLYInstance* instance = FindInstance(); instance && !IsLost(*project))
            comms = instance->m_spComms;
    }
    CloseTaken(project, plcs, comms);
    RecordClosed(hProject);
}

void CRlyapiApp::CloseTaken(COpenProject* project, const std::map<uint16_t, std::string>& plcs,
                            const com::ComPtr<middleware::IRLYComms>& comms) {
    for (const auto& [hPLC, key] : plcs) {
        if (!comms) break;
        comms->ClosePLC(hPLC);
        if (!key.empty()) MarkClosed(*project->spProject, key);
    }
    project->Close();
}

void CRlyapiApp::MarkClosed(middleware::IRLYProject& project, const std::string& key) {
    RLYITEM record{};
    record.dwType = middleware::kItemDevice;
    middleware::setField(record.szKey, platform::text::toUtf16(key));
    record.dwFlags = middleware::kItemClosedByLibrary;
    project.WriteItem(&record);
}

void CRlyapiApp::BeginUse(uint16_t hProject) {
    std::lock_guard lock(m_lock);
    ++m_mapHolders[hProject].uses;
}

void CRlyapiApp::EndUse(uint16_t hProject) {
    std::lock_guard lock(m_lock);
    --m_mapHolders[hProject].uses;
    Settle(hProject);
}

void CRlyapiApp::RecordClosed(uint16_t hProject) {
    std::lock_guard lock(m_lock);
    --m_mapHolders[hProject].closing;
    Settle(hProject);
}

void CRlyapiApp::Settle(uint16_t hProject) {
    const auto it = m_mapHolders.find(hProject);
    if (it != m_mapHolders.end() && it->second.closing == 0 && it->second.uses == 0) m_mapHolders.erase(it);
}

bool CRlyapiApp::StillHeld(uint16_t hProject) {
    std::lock_guard lock(m_lock);
    const auto it = m_mapHolders.find(hProject);
    return it != m_mapHolders.end() && it->second.closed;
}

// A number is in the books of the instance that opened or took it up,
// whichever thread closes it: one list holds it, and each is looked at.
void CRlyapiApp::Unlist(uint16_t hProject) {
    for (const auto& [thread, instance] : m_mapInstances) instance->m_setProjects.erase(hProject);
}

COpenProject* CRlyapiApp::FindProject(uint16_t hProject) {
    std::lock_guard lock(m_lock);
    const auto it = m_mapProjects.find(hProject);
    return it == m_mapProjects.end() ? nullptr : it->second;
}

bool CRlyapiApp::OpenDevice(middleware::IRLYProject& project, uint16_t hProject, uint16_t hPLC,
                            const std::string& nameOrKey, uint32_t mode) {
    rly::TraceSystem("CRlyapiApp::OpenDevice[%d](%d, %s)\n", hProject, hPLC, nameOrKey.c_str());
    const std::optional<CProjectItem> definition = DeviceDefinition(project, hProject, nameOrKey);
    std::lock_guard lock(m_lock);
    // The server gives a number again only once it has closed what had it:
    // a record of that (closed by another thread's second close while it was
    // being opened, or with the instance that opened it) would close the
    // new PLC with its project.
    if (const auto it = m_mapOpenPLCs.find(hPLC); it != m_mapOpenPLCs.end()) {
        if (COpenProject* holder = FindProject(it->second)) holder->DropDevice(hPLC);
        m_mapOpenPLCs.erase(it);
    }
    COpenProject* record = FindProject(hProject);
    if (!record) return false;
    if (definition) record->OpenDevice(hPLC, *definition, mode);
    m_mapOpenPLCs[hPLC] = hProject;
    return true;
}

void CRlyapiApp::CloseDevice(uint16_t hPLC) {
    rly::TraceSystem("CRlyapiApp::CloseDevice[%d]\n", hPLC);
    std::string key;
    CProjectUse project;
    {
        std::lock_guard lock(m_lock);
        const auto it = m_mapOpenPLCs.find(hPLC);
        if (it == m_mapOpenPLCs.end()) return;
        if (COpenProject* holder = FindProject(it->second)) {
            key = holder->DropDevice(hPLC);
            project.Use(it->second);
            project.Take(holder->spProject);
        }
        m_mapOpenPLCs.erase(it);
    }
    if (project && !key.empty()) MarkClosed(*project, key);
}

CProjectItem* CRlyapiApp::GetDevice(uint16_t hPLC) {
    std::lock_guard lock(m_lock);
    const auto it = m_mapOpenPLCs.find(hPLC);
    if (it == m_mapOpenPLCs.end()) return nullptr;
    COpenProject* project = FindProject(it->second);
    return project ? project->GetDevice(hPLC) : nullptr;
}

// While the call holds its project object, the server gives the number to
// no other project: a record the number has is of that project, whichever
// thread entered it meanwhile.
std::optional<CProjectItem> CRlyapiApp::DeviceDefinition(middleware::IRLYProject& project, uint16_t hProject,
                                                         const std::string& nameOrKey) {
    if (nameOrKey.empty()) return std::nullopt;
    {
        std::lock_guard lock(m_lock);
        if (COpenProject* record = FindProject(hProject))
            if (const CProjectItem* item = record->FindDevice(nameOrKey)) return *item;
    }
    RLYITEM item{};
    if (!COpenProject::ReadDefinition(project, nameOrKey, item)) return std::nullopt;
    const std::string key = platform::text::toUtf8(middleware::fieldText(item.szKey));
    std::lock_guard lock(m_lock);
    COpenProject* record = FindProject(hProject);
    if (!record)
        return CProjectItem{0, platform::text::toUtf8(middleware::fieldText(item.szName)), key,
                            platform::text::toUtf8(middleware::fieldText(item.szConfig))};
    record->AddItem(item);
    const CProjectItem* entered = record->FindDevice(key);
    return entered ? std::optional<CProjectItem>(*entered) : std::nullopt;
}

bool CRlyapiApp::IsDeviceOpen(uint16_t hProject, const std::string& key) {
    std::lock_guard lock(m_lock);
    COpenProject* project = FindProject(hProject);
    if (!project) return false;
    for (const auto& [h, item] : project->mapOpen)
        if (item->strKey == key) return true;
    return false;
}

void CRlyapiApp::SetDeviceMode(uint16_t hPLC, int32_t mode) {
    std::lock_guard lock(m_lock);
    if (CProjectItem* item = GetDevice(hPLC)) item->nMode = mode;
}

bool CRlyapiApp::IsLost(const COpenProject& project) {
    return project.spProject && !com::remote::linkIsOpen(project.spProject.get());
}

bool CRlyapiApp::IsLostProject(uint16_t hProject) {
    std::lock_guard lock(m_lock);
    const COpenProject* project = FindProject(hProject);
    return project && IsLost(*project);
}

bool CRlyapiApp::IsLostPLC(uint16_t hPLC) {
    std::lock_guard lock(m_lock);
    const auto it = m_mapOpenPLCs.find(hPLC);
    return it != m_mapOpenPLCs.end() && IsLostProject(it->second);
}

// The server is replaced first when it has gone: a project or PLC found
// lost only then is asked nothing of the new one.
CRLYInstance* CRlyapiApp::ProjectInstance(uint16_t hProject) {
    CRLYInstance* instance = GetInstance();
    return instance && !IsLostProject(hProject) ? instance : nullptr;
}

CRLYInstance* CRlyapiApp::PlcInstance(uint16_t hPLC) {
    CRLYInstance* instance = GetInstance();
    return instance && !IsLostPLC(hPLC) ? instance : nullptr;
}
