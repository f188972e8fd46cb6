#pragma once

// CRlyapiApp: the library's application object, from load to unload. It
// keeps the client instances by thread and the open projects and PLCs of
// the process (handles are good on every thread), all under one lock, and
// runs the exports' implementations.
//
// Thread-safe: every look-up, entry and removal takes m_lock, which a thread
// may take again while it holds it.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "frame/OpenProject.h"
#include "frame/RLYInstance.h"
#include "platform/com/Result.h"
#include "platform/queue/MessageQueue.h"
#include "protocol/RlyItemInfo.h"
#include "protocol/RlyPointEntry.h"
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
    // The calling thread's instance. When its server has gone, the instance
    // makes new server objects first, starting a new server as its first
    // call did; none when that fails (the next call tries again).
    CRLYInstance* GetInstance();
    // The calling thread's instance as it is, starting no server: for
    // callers that hold m_lock, which no other thread should wait on for a
    // server's start.
    CRLYInstance* FindInstance();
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
    //
    // A record is entered only once it is whole. Any thread may close a
    // number, and so delete the record it names: a record found here is
    // good only while m_lock is held.
    //
    // A number has one record, and is in the books (m_setProjects) of the
    // one instance that closes it as it ends: that of the thread that
    // opened it or, for a project another client opened, first used it
    // here. AddProject enters the calling thread's record and books it
    // there; a record that another thread's call entered for the number
    // while it was being opened here is closed, the PLCs opened in it
    // taken over. FreeProject closes the record and takes the number out
    // of the books that hold it, whichever thread closes it.
    void AddProject(uint16_t hProject, COpenProject* project);
    void FreeProject(uint16_t hProject);
    // The record of a project this process uses. A handle another client
    // opened (clients may hand theirs on) is recorded when first used here,
    // on the calling thread's instance, so that PLCs opened in it are known;
    // closing that record ends only this process's use of the project.
    COpenProject* GetProject(uint16_t hProject);
    // The record only when this process already has one.
    COpenProject* FindProject(uint16_t hProject);
    // A PLC number has one record too: a record the number still had in
    // any project, of a PLC the server has closed since, is dropped first.
    void OpenDevice(uint16_t hProject, uint16_t hPLC, const std::string& nameOrKey, uint32_t mode);
    void CloseDevice(uint16_t hPLC);
    CProjectItem* GetDevice(uint16_t hPLC);
    CProjectItem* GetDevice(uint16_t hProject, const std::string& nameOrKey);
    bool IsDeviceOpen(uint16_t hProject, const std::string& key);
    // The mode a report gave for an open PLC (nothing when it is not open).
    void SetDeviceMode(uint16_t hPLC, int32_t mode);
    // Projects and PLCs open in a server that has gone are lost with it: a
    // call with one of their handles answers 0x8107, as that server would
    // have, and never reaches the server that replaced it; closing one
    // answers as a close does, without a server. The new server numbers its
    // projects and PLCs afresh: a number that a lost handle still holds is
    // passed over (OpenProjectObject, OpenServerPLC), so that the program's
    // old handle never names what it opened since.
    //
    // The calling thread's instance for a call with the project `hProject`
    // or the PLC `hPLC`: none, as for 0x8107, when no server can be had or
    // the handle was lost. The one look-up of a handle's loss.
    CRLYInstance* ProjectInstance(uint16_t hProject);
    CRLYInstance* PlcInstance(uint16_t hPLC);
    // Opens a PLC at the server, past the numbers of lost PLCs, as
    // OpenProjectObject does.
    RLYRESULT OpenServerPLC(middleware::IRLYComms& comms, const std::string& config, uint16_t wMode,
                            uint16_t* lphPLC);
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

    // PLC connections, commands and modes.
    RLYRESULT OpenPLC(uint16_t hProject, char* lpszPLCName, uint16_t wMode, uint16_t* lphPLC);
    RLYRESULT OpenPLCEx(uint16_t hProject, char* lpszPLCName, uint16_t wMode, uint16_t* lphPLC,
                        uint32_t* lpdwRunMode, char* lpszConfiguration);
    RLYRESULT ChangePLCNode(uint16_t hPLC, uint16_t wNode, uint32_t* lpdwRunMode, char* lpszConfiguration);
    RLYRESULT ChangePLCOnline(uint16_t hPLC, const char* lpszNewConfig, char* lpszOldConfig,
                              uint16_t wNewMode, uint16_t* lpwOldMode);
    RLYRESULT PLCCommand(uint16_t hPLC, uint16_t wCommand, RLYPARAMETERBLOCK* lpParameters,
                         RLYCOMMANDPROC lpCommandProc, intptr_t lParam);
    // RLYPLCCommandEx: sends the command and waits for its reply, at most
    // for ReplyLimit (then 0x8107: the server stopped answering).
    RLYRESULT WaitingCommand(uint16_t hPLC, uint16_t wCommand, RLYPARAMETERBLOCK* lpParameters,
                             RLYPARAMETERBLOCK** lppResults);
    std::chrono::milliseconds ReplyLimit(uint16_t hPLC);
    RLYRESULT GetPLCMode(uint16_t hPLC, uint32_t* lpdwMode, RLYPLCMODEPROC lpfnPLCModeProc, intptr_t lParam);
    RLYRESULT SetPLCMode(uint16_t hPLC, uint16_t wMode);

    // PLC and device definitions (`device`: the device twin of a PLC export).
    RLYRESULT AddDefinition(bool device, uint16_t hProject, char* lpszName, char* lpszConfig,
                            char* lpszComment, char* lpszKey);
    RLYRESULT ChangeDefinition(bool device, uint16_t hProject, const char* lpszKey, char* lpszNewName,
                               char* lpszNewConfig, char* lpszComment);
    RLYRESULT ChangePLCEx(uint16_t hProject, const char* lpszKey, char* lpszNewName, char* lpszNewConfig,
                          char* lpszComment, uint16_t wFlags);
    RLYRESULT ConfigDefinition(bool device, uint16_t hProject, const char* lpszKey, char* lpszConfig,
                               uint16_t wFlags);
    RLYRESULT DeleteDefinition(uint16_t hProject, const char* lpszName);
    RLYRESULT ConfigDeviceProject(uint16_t hProject, uint16_t wFlags);
    RLYRESULT RegisterTypes(bool devices, char* lpszList);

    // PLC information, status and validation; physical addresses.
    RLYRESULT GetOpenPLCInfo(uint16_t hPLC, uint16_t* lphProject, char* lpszKey);
    RLYRESULT GetPLCInfo(uint16_t hProject, const char* lpszKey, char* lpszName, char* lpszConfig,
                         char* lpszComment);
    RLYRESULT GetPLCStatus(uint16_t hProject, const char* lpszPLC, uint16_t* lpwStatus);
    RLYRESULT ValidateAddress(uint16_t hProject, char* lpszPhysAddr);
    RLYRESULT ValidateCommand(uint16_t hPLC, uint16_t wCommand);
    RLYRESULT ValidateLogical(uint16_t hProject, const char* lpszLogName, uint16_t wType);
    RLYRESULT MakePhysicalAddress(const char* lpszPLCName, const char* lpszModifier,
                                  const char* lpszDataLocation, uint16_t wElements,
                                  uint16_t wInternalDataType, char* lpszAddress);
    RLYRESULT SplitPhysicalAddress(const char* lpszAddress, char* lpszPLCName, char* lpszModifier,
                                   char* lpszDataLocation, uint16_t* lpwElements,
                                   uint16_t* lpwInternalDataType, uint16_t* lpwExternalDataType);

    // Groups, points and item names.
    RLYRESULT AddGroup(uint16_t hProject, char* lpszGroupName, char* lpszKey);
    RLYRESULT SelectGroup(uint16_t hProject, char* lpszGroupName, uint16_t wFlags);
    RLYRESULT DeleteGroup(uint16_t hProject, const char* lpszGroupName);
    RLYRESULT ChangeGroup(uint16_t hProject, const char* lpszOldGroupName, char* lpszNewGroupName);
    RLYRESULT AddPoint(uint16_t hProject, char* lpszLogName, char* lpszPhysAddr, char* lpszLogComment,
                       char* lpszKey);
    RLYRESULT ChangePoint(uint16_t hProject, const char* lpszKey, char* lpszLogName, char* lpszPhysAddr,
                          char* lpszLogComment);
    RLYRESULT DeletePoint(uint16_t hProject, char* lpszPointList);
    RLYRESULT GetPhysicalAddress(uint16_t hProject, char* lpszPointList, char* lpszPhysAddr,
                                 uint16_t wBufLen);
    RLYRESULT GetPointInfo(uint16_t hProject, const char* lpszKey, char* lpszLogName, char* lpszPhysAddr,
                           char* lpszLogComment, char* lpszPhysComment);
    RLYRESULT GetPointStatus(uint16_t hProject, const char* lpszPoint, uint16_t* lpwStatus);
    RLYRESULT SelectPoints(uint16_t hProject, char* lpszPointList, uint16_t wBufLen, uint16_t wFlags);
    RLYRESULT ChangeName(uint16_t hProject, const char* lpszKey, char* lpszNewName);

    // Enumerations.
    RLYRESULT EnumPLCs(uint16_t hProject, RLYPLCSENUMPROC proc, intptr_t lParam);
    RLYRESULT EnumPoints(uint16_t hProject, const char* lpszFilter, RLYPOINTSENUMPROC proc, intptr_t lParam);
    RLYRESULT EnumNetworkTypes(RLYNETWORKENUMPROC proc, intptr_t lParam, const char* lpszDevice);
    RLYRESULT EnumPLCDeviceTypes(RLYDEVENUMPROC proc, intptr_t lParam);
    RLYRESULT EnumPLCModes(RLYPLCMODEENUMPROC proc, intptr_t lParam, const char* lpszDevice);
    RLYRESULT EnumDataTypes(uint16_t hProject, const char* lpszPLC, const char* lpszDataLocation,
                            RLYDATATYPEENUMPROC proc, intptr_t lParam);
    RLYRESULT EnumModifiers(uint16_t hProject, const char* lpszPLC, const char* lpszDataLocation,
                            RLYADDRMODIFIERENUMPROC proc, intptr_t lParam);
    RLYRESULT EnumDeviceData(uint16_t hPLC, const char* lpszDevice, const char* lpszFilter, uint16_t wFlags,
                             RLYDEVICEDATAENUMPROC proc, intptr_t lParam);

    // Memory and program transfer (`upload`: the upload twin of a download
    // export).
    RLYRESULT TransferMemory(bool upload, uint16_t hPLC, const char* lpszStartAddress,
                             const char* lpszFilename, uint8_t* lpbData, int32_t lOffset, int32_t lLength,
                             RLYTRANSFERPROC lpfnProc, intptr_t lParam);
    RLYRESULT TransferProgram(bool upload, uint16_t hPLC, const char* lpszSrcFilename,
                              const char* lpszDestFilename, uint8_t* lpEndmask, uint16_t wMasklen,
                              RLYTRANSFERPROC lpfnProc, intptr_t lParam);
    // Whether the address is in the DM area of a PLC of the family with
    // expansion memory (the component's device type tells).
    static bool NeedsEMDetection(const RLYLOCATIONINFO& location, middleware::IRLYItem& component);
    // Asks the PLC how many EM banks it has and writes the answer into the
    // configuration; false only when the question could not be sent.
    bool DetectEMBanks(uint16_t hPLC, std::string& configuration);

    // Middleware information and statistics.
    RLYRESULT ShowInfo();
    RLYRESULT ShowStatistics(bool fShow);

    // Data exchange.
    RLYRESULT GetData(uint16_t hProject, const char* lpszPointList, uint16_t wInterval, uint16_t wAccess,
                      RLYDATAPROC lpDataProc, intptr_t lParam);
    RLYRESULT SetData(uint16_t hProject, RLYDATA* lpData, RLYDATAPROC lpDataProc, intptr_t lParam);
    // The bytes of a value to write: elements times the type's size, or a
    // block's whole size; 0 for a type without one.
    static std::size_t SetDataSize(const RLYDATA& data);

    std::recursive_mutex m_lock;  // guards the three tables below
    std::string m_strDeviceTypes = "V1_2";
    std::string m_strNetworkTypes;
    platform::queue::ThreadId m_dwMainThreadId = 0;
    std::map<uint16_t, uint16_t> m_mapOpenPLCs;  // hPLC -> hProject
    std::map<uint16_t, COpenProject*> m_mapProjects;
    std::map<platform::queue::ThreadId, CRLYInstance*> m_mapInstances;

private:
    COpenProject* AdoptProject(uint16_t hProject);
    void Unlist(uint16_t hProject);
    static bool IsLost(const COpenProject& project);
    bool IsLostProject(uint16_t hProject);
    bool IsLostPLC(uint16_t hPLC);

    // How an enumeration finds the component of a device it is given.
    enum class DeviceLookup {
        Strict,        // a configuration's cached component; none ends the call
        Cached,        // a configuration's cached component, or none
        NewForConfig,  // a new component for a configuration, or none
    };

    // The project object of a handle, through the calling thread's
    // instance: 0 with the object; 0x8107 when no server can be had or the
    // project was lost, `missing` when the server has no such project.
    RLYRESULT ProjectObject(uint16_t hProject, RLYRESULT missing,
                            platform::com::ComPtr<middleware::IRLYProject>& project);
    // ProjectObject's result, for a call that needs no more than to know.
    RLYRESULT ProjectFound(uint16_t hProject, RLYRESULT missing);
    // Opens a project through `open`, past the numbers of lost projects:
    // an open that got such a number is held while the next is made, so
    // that the server gives another, and let go after.
    platform::com::HRESULT OpenProjectObject(
        const std::function<platform::com::HRESULT(middleware::IRLYProject**)>& open,
        platform::com::ComPtr<middleware::IRLYProject>& project);
    bool DefinitionsAccepted(middleware::IRLYProject* project);

    RLYRESULT OpenPLCSteps(uint16_t hPLC, uint32_t* lpdwRunMode, char* lpszConfiguration);
    RLYRESULT ReadOnlineConfig(uint16_t hPLC, std::string& config);
    RLYRESULT ApplyOnlineConfig(uint16_t hPLC, const std::string& config);
    RLYRESULT ChangeOnline(uint16_t hPLC, const std::string& config, uint32_t mode, std::string* oldConfig,
                           uint32_t* oldMode);
    static bool ListsMode(middleware::IRLYItem& component, uint16_t wMode);

    // The project object and whether it may be changed: ProjectObject's
    // answer (0x800F when the server has no such project), or 0x800F when
    // the access cannot be read.
    RLYRESULT WritableProject(uint16_t hProject, platform::com::ComPtr<middleware::IRLYProject>& project,
                              bool& readOnly);
    platform::com::HRESULT ConfigDialog(bool device, middleware::IRLYProject* project, uint32_t mode,
                                        RLYITEM& item);
    RLYRESULT PrepareChange(middleware::IRLYProject& project, const char* lpszKey, const char* lpszNewName,
                            const char* lpszNewConfig, const char* lpszComment, RLYITEM& item, bool& open);

    // 0 when the project may be changed, 0x8016 when not, `failure` when
    // its access flags cannot be read.
    RLYRESULT AccessOf(middleware::IRLYProject& project, RLYRESULT failure);
    RLYRESULT PointAddress(uint16_t hProject, char* lpszPhysAddr, RLYITEM& item);

    // The open PLC's component with the start address checked for a
    // transfer of lLength bytes; fills the location record.
    RLYRESULT CheckTransferAddress(uint16_t hPLC, const char* lpszStartAddress, int32_t lLength,
                                   RLYLOCATIONINFO& location);
    RLYRESULT SendTransfer(uint16_t hPLC, uint16_t wCommand, void* block, RLYCALLBACKINFO record,
                           uint8_t* lpbCopies, uint32_t dwCopiesSize);

    bool ComponentByDevice(const char* lpszDevice, uint32_t recordKind, DeviceLookup lookup,
                           platform::com::ComPtr<middleware::IRLYItem>& component, RLYRESULT& result);
    bool DefinitionConfig(uint16_t hProject, const char* lpszPLC, std::string& config);
};
