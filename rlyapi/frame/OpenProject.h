#pragma once

// The library's record of an open project: its project object, the event
// sink that keeps its item tables current, its project procedure, and its
// PLC and device items by name, by key and (while open) by PLC handle.
//
// The item tables are changed and read under the application object's lock,
// and never asked of the server: what they lack is read from the project
// without the lock (CRlyapiApp::DeviceDefinition) and entered after.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/ComPtr.h"
#include "platform/com/IConnectionPoint.h"
#include "protocol/IRLYProject.h"
#include "rlyapi.h"

struct CProjectItem {
    uint16_t hPLC = 0;  // while open as a PLC
    std::string strName;
    std::string strKey;
    std::string strConfig;
    int32_t nMode = -1;  // the PLC's last known operating mode
};

class CProjectEvents;

class COpenProject {
public:
    // The record of the project object `project`, whose number the server
    // gave as `number`.
    COpenProject(platform::com::ComPtr<middleware::IRLYProject> project, uint16_t number);
    ~COpenProject();
    COpenProject(const COpenProject&) = delete;
    COpenProject& operator=(const COpenProject&) = delete;

    // Connects the event sink (a project whose events cannot be had stays
    // open without them), before the record is entered in the application's
    // table (CRlyapiApp::AddProject). From then on another thread may close
    // the project's number and so delete the record: the caller reads
    // nothing of it after, unless it holds the application's lock.
    void Connect(RLYPROJECTPROC lpfnProjectProc, intptr_t lParam);
    // Disconnects the sink and deletes the record, which is in no table of
    // the application any more. Remote: made without the application's lock.
    void Close();

    // The project procedure's call for the item `key`, made under the
    // application's lock and run after it: it holds nothing of the record,
    // which another thread's close may delete meanwhile.
    std::function<void()> Callback(const std::string& key) const;
    void AddItem(const RLYITEM& item);
    void ChangeItem(const RLYITEM& item);
    void DeleteItem(const RLYITEM& item);

    // By key ("!...") or name, as the tables have it.
    CProjectItem* FindDevice(const std::string& nameOrKey);
    CProjectItem* GetDevice(uint16_t hPLC);
    // Reads the definition `nameOrKey` from `project`; false when it cannot.
    // Remote: made without the application's lock.
    static bool ReadDefinition(middleware::IRLYProject& project, const std::string& nameOrKey, RLYITEM& item);
    // Records the PLC `hPLC` open with the definition (entered first when
    // the tables have not heard of it).
    void OpenDevice(uint16_t hPLC, const CProjectItem& definition, uint32_t mode);
    // Forgets an open PLC, telling the server nothing; the key of its
    // definition (empty when it was not open here).
    std::string DropDevice(uint16_t hPLC);
    // Takes over the open PLCs of another record of the same project.
    void TakeOpenDevices(const COpenProject& other);
    std::vector<uint16_t> OpenHandles() const;

    uint32_t dwCookie = 0;
    uint16_t hProject = 0;
    platform::com::ComPtr<middleware::IRLYProject> spProject;
    platform::com::ComPtr<CProjectEvents> spEvents;
    RLYPROJECTPROC lpfnProjectProc = nullptr;
    intptr_t lParam = 0;
    std::map<std::string, CProjectItem*> mapByName;
    std::map<std::string, std::unique_ptr<CProjectItem>> mapByKey;  // owns the items
    std::map<uint16_t, CProjectItem*> mapOpen;

private:
    void Enter(const std::string& key, const std::string& name, const std::string& config);
    platform::com::ComPtr<platform::com::IConnectionPoint> EventPoint() const;
};
