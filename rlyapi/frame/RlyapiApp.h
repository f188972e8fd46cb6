#pragma once

// CRlyapiApp: the library's application object, from load to unload. It
// keeps the client instances by thread and the open projects and PLCs of
// the process (handles are good on every thread), all under one lock, and
// runs the exports' implementations.
//
// Thread-safe: every look-up, entry and removal takes m_lock, which a thread
// may take again while it holds it.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "frame/OpenProject.h"
#include "frame/RLYInstance.h"
#include "middleware/protocol/RlyPointEntry.h"
#include "platform/com/Result.h"
#include "platform/queue/MessageQueue.h"
#include "rlyapi.h"

class CRlyapiApp {
public:
    CRlyapiApp();
    ~CRlyapiApp();
    CRlyapiApp(const CRlyapiApp&) = delete;
    CRlyapiApp& operator=(const CRlyapiApp&) = delete;

    static CRlyapiApp& Get();

    // --- Client instances
    RLYRESULT InitializeInstance();
    RLYRESULT UninitializeInstance();
    CRLYInstance* GetInstance();
    bool HasInstance() { return GetInstance() != nullptr; }
    middleware::IRLYDbms* GetDbms();
    middleware::IRLYConfig* GetConfig();
    middleware::IRLYComms* GetComms();
    middleware::IRLYData* GetData();

    // An HRESULT of the server: its low word when it is of the interface
    // facility, 0x8107 otherwise.
    static RLYRESULT MapServerResult(platform::com::HRESULT hr);
    // `name` when it has a folder; otherwise the working folder and `name`.
    static std::string MakeFullPath(const std::string& name);

    // --- Open projects and PLCs
    void AddProject(uint16_t hProject, COpenProject* project);
    void FreeProject(uint16_t hProject);
    COpenProject* GetProject(uint16_t hProject);
    void OpenDevice(uint16_t hProject, uint16_t hPLC, const std::string& nameOrKey, uint32_t mode);
    void CloseDevice(uint16_t hPLC);
    CProjectItem* GetDevice(uint16_t hPLC);
    CProjectItem* GetDevice(uint16_t hProject, const std::string& nameOrKey);
    bool IsDeviceOpen(uint16_t hProject, const std::string& key);
    // The mode a report gave for an open PLC (nothing when it is not open).
    void SetDeviceMode(uint16_t hPLC, int32_t mode);
    int BuildPointsList(uint16_t hProject, const char* pointList, RLYPOINTENTRY** ppEntries);
    void DeletePointsList(int count, RLYPOINTENTRY* entries);

    // --- Implementations of the exports
    RLYRESULT GetSystemConfig(uint16_t wIndex, uint32_t* lpdzConfig);
    RLYRESULT GetSystemPath(char* lpszPath, uint16_t wBufLen);
    RLYRESULT OpenProjectEx(void* lpStorage, char* lpszProjectName, uint16_t wMode, uint16_t* lphProject,
                            RLYPROJECTPROC lpProjectProc, intptr_t lParam);
    RLYRESULT CloseProject(uint16_t hProject);
    RLYRESULT ClosePLC(uint16_t hPLC);
    RLYRESULT SaveProjectAs(uint16_t hProject, void* lpStorage, char* lpszProjectName);
    RLYRESULT ConfigProject(uint16_t hProject, uint16_t wFlags);
    RLYRESULT GetProjectConfig(uint16_t hProject, uint16_t wIndex, uint32_t* lpdwConfig);
    RLYRESULT GetProjectName(uint16_t hProject, char* lpszName);
    RLYRESULT KeyTranslate(uint16_t hProject, char* lpszKey, char* lpszName, uint16_t wBuflen,
                           uint16_t wType);

    std::recursive_mutex m_lock;  // guards the three tables below
    std::string m_strDeviceTypes = "V1_2";
    std::string m_strNetworkTypes;
    platform::queue::ThreadId m_dwMainThreadId = 0;
    std::map<uint16_t, uint16_t> m_mapOpenPLCs;  // hPLC -> hProject
    std::map<uint16_t, COpenProject*> m_mapProjects;
    std::map<platform::queue::ThreadId, CRLYInstance*> m_mapInstances;

private:
    // The project object of a handle, through the calling thread's instance.
    platform::com::ComPtr<middleware::IRLYProject> ProjectObject(uint16_t hProject);
    bool DefinitionsAccepted(middleware::IRLYProject* project);
};
