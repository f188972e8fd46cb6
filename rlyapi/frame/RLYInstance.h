#pragma once

// CRLYInstance: the client instance of one thread, counted by RLYInitialize
// and RLYUninitialize, and ended by the last RLYUninitialize only while no
// other call of its thread is in progress: that thread's four server
// objects, its callback object and the requests outstanding with it, its
// type lists, and the projects it opened or took up (closed as it ends,
// before it goes, unless another thread closed them before:
// CRlyapiApp::UninitializeInstance).
//
// When the link to the server breaks, every outstanding command request is
// answered with 0x8107 on the instance's thread (when it next pumps, or waits
// in the library), so that nobody waits for a reply that will never come;
// every mode watch hears a last mode of 0xFFFFFFFF. The thread's next call
// that needs the server makes new server objects (Reconnect), which starts
// a new server as the first call did.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "frame/QFSCallback.h"
#include "frame/RequestTable.h"
#include "platform/com/ComPtr.h"
#include "platform/queue/MessageQueue.h"
#include "protocol/IRLYComms.h"
#include "protocol/IRLYConfig.h"
#include "protocol/IRLYData.h"
#include "protocol/IRLYDbms.h"
#include "protocol/IRLYItem.h"

class CRLYInstance {
public:
    CRLYInstance(const std::string& deviceTypes, const std::string& networkTypes);
    virtual ~CRLYInstance();
    CRLYInstance(const CRLYInstance&) = delete;
    CRLYInstance& operator=(const CRLYInstance&) = delete;

    // Makes the server objects (starting the server when needed) and hands
    // the server the callback object. False at the first object that
    // cannot be had.
    bool Initialise();
    // Whether the server objects went with their server (or could not all
    // be had again).
    bool ServerGone() const;
    // Lets the gone server's objects go and makes new ones (Initialise);
    // false, at once, for a call made while it does so, and once the
    // process ends (exit()).
    bool Reconnect();

    // A request record for the server; the instance keeps it until its last reply.
    RLYCALLBACKINFO* NewRequest(const RLYCALLBACKINFO& record);
    // The table new requests go into. A call whose wait serves the thread's
    // messages holds the table it used across it: a handler run there may
    // give the instance new server objects, and with them a new table
    // (Reconnect).
    std::shared_ptr<CRequestTable> Requests() const { return m_requests; }
    // A request that will have no (more) replies: a reply that still comes finds nothing.
    void EndRequest(const RLYCALLBACKINFO* record) { m_requests->End(record); }
    void EndRequests(uint32_t kind, uint16_t hPLC) { m_requests->EndFor(kind, hPLC); }
    // The server has gone: every request still outstanding is answered as
    // failed now, on this thread (command procedures with 0x8107, transfer
    // procedures with its error word, mode procedures with 0xFFFFFFFF), as
    // a reply would be.
    void FailOutstanding() { FailRequests(*m_requests); }

    platform::com::ComPtr<CQFSCallback> m_pCallback;
    platform::com::ComPtr<middleware::IRLYDbms> m_spDbms;
    platform::com::ComPtr<middleware::IRLYConfig> m_spConfig;
    platform::com::ComPtr<middleware::IRLYComms> m_spComms;
    platform::com::ComPtr<middleware::IRLYData> m_spData;
    std::string m_strDeviceTypes;
    std::string m_strNetworkTypes;
    // Device configuration components by configuration text.
    std::map<std::string, platform::com::ComPtr<middleware::IRLYItem>> m_mapComponents;
    int32_t m_nRefs = 1;
    // Kept under the application's lock, which enters and takes out its
    // numbers (CRlyapiApp::AddProject, FreeProject).
    std::set<uint16_t> m_setProjects;

private:
    static void FailRequests(CRequestTable& requests);

    std::shared_ptr<CRequestTable> m_requests = std::make_shared<CRequestTable>();
    uint64_t m_linkWatch = 0;
    bool m_bReconnecting = false;
    // The objects of servers that have gone, kept to the instance's end: a
    // caller further up this thread may still hold one of them (they answer
    // RPC_E_DISCONNECTED).
    std::vector<platform::com::ComPtr<platform::com::IUnknown>> m_goneObjects;
    // Their requests, closed with the instance: a gone link's notice that
    // comes later answers nobody.
    std::vector<std::shared_ptr<CRequestTable>> m_goneRequests;
};
