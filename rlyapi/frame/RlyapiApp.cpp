#include "frame/RlyapiApp.h"

#include <unistd.h>

#include <filesystem>

#include "common/trace/Trace.h"
#include "frame/FrameShared.h"
#include "frame/LibraryResults.h"
#include "frame/ServerDataView.h"
#include "frame/WaitSet.h"
#include "platform/com/remote/Proxy.h"

namespace {

namespace com = platform::com;
using rlyapi::kInitFail;
using rlyapi::kNoServer;

constexpr RLYRESULT kDone = 0;

}  // namespace

CRlyapiApp::CRlyapiApp() {
    rly::TraceSystem("CRlyapiApp::InitInstance(%08lX)\n", rlyapi::TraceThread());
    m_dwMainThreadId = platform::queue::currentThreadId();
}

// The tables are emptied without deleting what they still hold: a program
// that unloads the library with instances open leaves their server objects
// to the end of the process.
CRlyapiApp::~CRlyapiApp() {
    rly::TraceSystem("CRlyapiApp::ExitInstance(%08lX)\n", rlyapi::TraceThread());
    FreeServerData();
    std::lock_guard lock(m_lock);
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
    std::lock_guard lock(m_lock);
    m_mapInstances[platform::queue::currentThreadId()] = instance;
    return kDone;
}

RLYRESULT CRlyapiApp::UninitializeInstance() {
    std::lock_guard lock(m_lock);
    const auto it = m_mapInstances.find(platform::queue::currentThreadId());
    if (it == m_mapInstances.end()) return kInitFail;
    CRLYInstance* instance = it->second;
    if (--instance->m_nRefs > 0) return kDone;
    instance->m_mapComponents.clear();
    delete instance;
    m_mapInstances.erase(platform::queue::currentThreadId());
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
    std::lock_guard lock(m_lock);
    if (COpenProject* taken = std::exchange(m_mapProjects[hProject], project)) {
        project->TakeOpenDevices(*taken);
        Unlist(hProject);
        taken->Close();
    }
    if (CRLYInstance* instance = FindInstance()) instance->m_setProjects.insert(hProject);
}

void CRlyapiApp::FreeProject(uint16_t hProject) {
    rly::TraceSystem("CRlyapiApp::FreeProject[%d]\n", hProject);
    std::lock_guard lock(m_lock);
    const auto it = m_mapProjects.find(hProject);
    if (it == m_mapProjects.end()) return;
    COpenProject* project = it->second;
    m_mapProjects.erase(it);
    Unlist(hProject);
    // A PLC another thread opened in the project while it was being closed
    // leaves the books with it.
    for (uint16_t hPLC : project->OpenHandles()) m_mapOpenPLCs.erase(hPLC);
    project->Close();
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

COpenProject* CRlyapiApp::GetProject(uint16_t hProject) {
    std::lock_guard lock(m_lock);
    if (COpenProject* project = FindProject(hProject)) return project;
    return AdoptProject(hProject);
}

// The record holds a reference of its own to the server's project: ending
// it (RLYCloseProject or RLYUninitialize here) ends this process's use of
// the project and its PLCs, never the owner's. Only a project of a server
// that still runs can be adopted.
COpenProject* CRlyapiApp::AdoptProject(uint16_t hProject) {
    CRLYInstance* instance = FindInstance();
    if (!instance || !instance->m_spDbms || hProject == 0) return nullptr;
    com::ComPtr<middleware::IRLYProject> project;
    if (com::failed(instance->m_spDbms->GetProject(hProject, project.put())) || !project) return nullptr;
    rly::TraceSystem("CRlyapiApp::AdoptProject[%d]\n", hProject);
    auto* open = new COpenProject(std::move(project));
    open->Initialise(nullptr, 0);
    return open;
}

void CRlyapiApp::OpenDevice(uint16_t hProject, uint16_t hPLC, const std::string& nameOrKey, uint32_t mode) {
    rly::TraceSystem("CRlyapiApp::OpenDevice[%d](%d, %s)\n", hProject, hPLC, nameOrKey.c_str());
    std::lock_guard lock(m_lock);
    // The server gives a number again only once it has closed what had it:
    // a record of that (closed by another thread's second close while it was
    // being opened, or with the instance that opened it) would close the
    // new PLC with its project.
    if (const auto it = m_mapOpenPLCs.find(hPLC); it != m_mapOpenPLCs.end()) {
        if (COpenProject* holder = FindProject(it->second)) holder->DropDevice(hPLC);
        m_mapOpenPLCs.erase(it);
    }
    COpenProject* project = GetProject(hProject);
    if (!project) return;
    project->OpenDevice(hPLC, nameOrKey, mode);
    m_mapOpenPLCs[hPLC] = hProject;
}

void CRlyapiApp::CloseDevice(uint16_t hPLC) {
    rly::TraceSystem("CRlyapiApp::CloseDevice[%d]\n", hPLC);
    std::lock_guard lock(m_lock);
    const auto it = m_mapOpenPLCs.find(hPLC);
    if (it == m_mapOpenPLCs.end()) return;
    if (COpenProject* project = FindProject(it->second)) project->CloseDevice(hPLC);
    m_mapOpenPLCs.erase(it);
}

CProjectItem* CRlyapiApp::GetDevice(uint16_t hPLC) {
    std::lock_guard lock(m_lock);
    const auto it = m_mapOpenPLCs.find(hPLC);
    if (it == m_mapOpenPLCs.end()) return nullptr;
    COpenProject* project = FindProject(it->second);
    return project ? project->GetDevice(hPLC) : nullptr;
}

CProjectItem* CRlyapiApp::GetDevice(uint16_t hProject, const std::string& nameOrKey) {
    std::lock_guard lock(m_lock);
    COpenProject* project = GetProject(hProject);
    return project ? project->GetDevice(nameOrKey) : nullptr;
}

bool CRlyapiApp::IsDeviceOpen(uint16_t hProject, const std::string& key) {
    std::lock_guard lock(m_lock);
    COpenProject* project = GetProject(hProject);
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
