#pragma once

// CRlyapiApp: the library's application object, from load to unload. It
// keeps the client instances by thread and the open projects and PLCs of
// the process (handles are good on every thread), all under one lock, and
// runs the exports' implementations.
//
// Thread-safe: every look-up, entry and removal takes m_lock, which a thread
// may take again while it holds it.
//
// The tables are whole at every remote call and every wait. Other threads
// go on while a call waits for the server, and code of the program may run
// inside a call's wait on its own thread: a waiting command serves the
// thread's whole message queue (CCoreThread::WaitForEvent), a library
// dialog runs a modal loop, a wait that keeps the windows painting runs
// what Qt queued (not the program's postCall), and the library calls the
// program's procedures (an enumeration's, and those of replies and events
// that such a wait runs; one run while the thread pumps its own queue is
// outside every call, and may end the instance). Such code, or another
// thread, may close the PLC or the project in hand. So no remote call and
// no wait is made while an iterator of the tables, or a record found in
// them, is held, nor under m_lock (which would hold other threads up for
// the server): a call copies what it needs under the lock and looks its
// record up again after. A record is taken out of every table, whole,
// before it is closed, and the remote work of its close follows.
//
// The thread's instance outlives every call of its thread. Code run inside
// a call's wait may call the library again, nested in that call
// (CLibraryCall counts the calls in progress), but never ends the instance
// under it: RLYUninitialize answers 0x8007 and changes nothing when its
// count would end the instance while another call of the thread is in
// progress, as it does inside the RLYUninitialize that is ending it; it
// may count down a count taken above the last. So a call holds the
// thread's instance, looked up once, across its waits, and no call finds
// its instance ended under it. What such code may do is give the instance
// new server objects (a new server, CRLYInstance::Reconnect), which keeps
// the old ones to its end: a call that waits on a table or an object of the
// instance holds a reference of its own. While the calling thread waits on
// another program's dialog (CallShowingDialog), the call runs on a thread
// of its own with the call's own references to the project and the config
// object and copies of the type lists (ConfigCall), and touches nothing of
// the instance or the tables.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "frame/OpenProject.h"
#include "frame/ProjectUse.h"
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
    // call did; none when that fails (the next call tries again), and none
    // once the process ends.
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
    // opened it or, for a project another client opened, first opened a
    // PLC in it here (RecordedProject); other calls with such a project's
    // handle need no record. AddProject enters the calling thread's record
    // and books it there; a record that another thread's call entered for
    // the number while it was being opened here is closed, the PLCs opened
    // in it taken over. FreeProject takes the record out of the tables and
    // the number out of the books that hold it, whichever thread closes it,
    // and then closes the record and the PLCs opened in it meanwhile.
    void AddProject(uint16_t hProject, COpenProject* project);
    void FreeProject(uint16_t hProject);
    // The record only when this process already has one.
    COpenProject* FindProject(uint16_t hProject);
    // Records the PLC `hPLC`, opened at the server with the definition
    // `nameOrKey` of `project`, in the project's record; false when the
    // project has no record (any more). A PLC number has one record too: a
    // record the number still had in any project, of a PLC the server has
    // closed since, is dropped first.
    bool OpenDevice(middleware::IRLYProject& project, uint16_t hProject, uint16_t hPLC,
                    const std::string& nameOrKey, uint32_t mode);
    // Takes the PLC out of the tables, then marks its definition closed.
    void CloseDevice(uint16_t hPLC);
    CProjectItem* GetDevice(uint16_t hPLC);
    // A copy of the PLC or device definition `nameOrKey` of the project
    // `hProject`, whose project object the call holds: as its record has
    // it, or else read from the project, without the lock, and entered in
    // the record when there is one. Nothing when the project has none.
    std::optional<CProjectItem> DeviceDefinition(middleware::IRLYProject& project, uint16_t hProject,
                                                 const std::string& nameOrKey);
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
    // configuration; false when it gives none (the configuration stays).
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

    std::recursive_mutex m_lock;  // guards the tables below and m_mapHolders
    std::string m_strDeviceTypes = "V1_2";
    std::string m_strNetworkTypes;
    platform::queue::ThreadId m_dwMainThreadId = 0;
    std::map<uint16_t, uint16_t> m_mapOpenPLCs;  // hPLC -> hProject
    std::map<uint16_t, COpenProject*> m_mapProjects;
    std::map<platform::queue::ThreadId, CRLYInstance*> m_mapInstances;

    // A call's reference to the project `hProject` (CProjectUse) begins and
    // ends.
    void BeginUse(uint16_t hProject);
    void EndUse(uint16_t hProject);

private:
    // What of this process may still hold the server's project of a number:
    // its records being closed and the calls' references to it. Kept while
    // any is held, or the number closed here (its record taken out of the
    // tables) may still be open at the server through them.
    struct Holders {
        uint32_t closing = 0;
        uint32_t uses = 0;
        bool closed = false;
    };
    std::map<uint16_t, Holders> m_mapHolders;  // by project number, under m_lock
    // Whether the number was closed here while this process still holds
    // its project.
    bool StillHeld(uint16_t hProject);
    // A record of the number, out of the tables, has been closed.
    void RecordClosed(uint16_t hProject);
    // Forgets the number's holders once none is left.
    void Settle(uint16_t hProject);
    // Enters the record taken up for a project another client opened,
    // unless the number has a record by now (the record is closed, and that
    // one serves) or is StillHeld (false: the record is closed).
    bool AdoptProject(uint16_t hProject, COpenProject* project);
    // Closes what a record taken out of the tables holds: the PLCs that were
    // open in it (their numbers and definitions' keys) at the server, through
    // `comms` (none for a project lost with its server), then the record.
    static void CloseTaken(COpenProject* project, const std::map<uint16_t, std::string>& plcs,
                           const platform::com::ComPtr<middleware::IRLYComms>& comms);
    // Marks the definition `key` closed by the library in the project database.
    static void MarkClosed(middleware::IRLYProject& project, const std::string& key);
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
    RLYRESULT ProjectObject(uint16_t hProject, RLYRESULT missing, CProjectUse& project);
    // ProjectObject's result, for a call that needs no more than to know.
    RLYRESULT ProjectFound(uint16_t hProject, RLYRESULT missing);
    // ProjectObject, for a call that needs the project's record too (to
    // record a PLC opened in it): the record this process has, or, for a
    // project another client opened (and handed on), one entered now on the
    // calling thread's instance, which holds a reference of its own (ending
    // it ends only this process's use of the project). A number that this
    // process has begun to close, and whose project may still be open at the
    // server only through its own references (StillHeld), is not taken up
    // again: `missing`, as for a closed number, and the reference goes.
    // Later in the call, a record found gone means the same.
    RLYRESULT RecordedProject(uint16_t hProject, RLYRESULT missing, CProjectUse& project);
    // Opens a project through `open`, past the numbers of lost projects:
    // an open that got such a number is held while the next is made, so
    // that the server gives another, and let go after. The open's answer
    // with the project and its number; a failure when the server answers
    // success without a project, or cannot say its number (GetHandle's
    // failure): the project then goes with `project`.
    platform::com::HRESULT OpenProjectObject(
        const std::function<platform::com::HRESULT(middleware::IRLYProject**)>& open,
        platform::com::ComPtr<middleware::IRLYProject>& project, uint16_t& hProject);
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
    RLYRESULT WritableProject(uint16_t hProject, CProjectUse& project, bool& readOnly);
    platform::com::HRESULT ConfigDialog(bool device, middleware::IRLYProject* project, uint32_t mode,
                                        RLYITEM& item);
    // The calling thread's type lists, as the server's dialogs take them.
    struct TypeLists {
        std::u16string devices;
        std::u16string networks;
    };
    // Calls the calling thread's config object from a thread of its own
    // (CallShowingDialog), with the call's own reference to the object and
    // copies of the type lists: that thread touches nothing of the instance,
    // whose server objects a call run in the wait may replace (it started a
    // new server). RPC_E_DISCONNECTED when no server can be had.
    platform::com::HRESULT ConfigCall(
        const std::function<platform::com::HRESULT(middleware::IRLYConfig&, const TypeLists&)>& call);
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
    // The configuration string of the PLC definition `lpszPLC` (a name or
    // a "!" key): 0 with it; ProjectObject's failure (0x800F when the server
    // has no such project), or `unknown` when the project has no such
    // definition.
    RLYRESULT DefinitionConfig(uint16_t hProject, const char* lpszPLC, RLYRESULT unknown,
                               std::string& config);
};
