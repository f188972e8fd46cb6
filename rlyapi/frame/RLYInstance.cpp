#include "frame/RLYInstance.h"

#include "common/trace/Trace.h"
#include "frame/FrameShared.h"
#include "frame/LibraryResults.h"
#include "frame/LibraryState.h"
#include "frame/ServerDataView.h"
#include "platform/com/Creation.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/remote/Proxy.h"
#include "platform/process/ProcessEnd.h"
#include "platform/text/Text.h"
#include "protocol/Remoting.h"
#include "protocol/ServerIds.h"

namespace {

namespace com = platform::com;

template <typename T>
bool make(const com::Guid& classId, com::ComPtr<T>& object, const char* what) {
    const com::HRESULT hr = com::createInstance(classId, object);
    if (com::succeeded(hr)) return true;
    rly::TraceError("Could not create the middleware's %s object (%08X)\n", what, static_cast<unsigned>(hr));
    return false;
}

template <typename T>
void release(com::ComPtr<T>& object, const char* what) {
    try {
        object.reset();
    } catch (...) {
        rly::TraceError("caught exception releasing %s\n", what);
    }
}

}  // namespace

CRLYInstance::CRLYInstance(const std::string& deviceTypes, const std::string& networkTypes)
    : m_strDeviceTypes(deviceTypes), m_strNetworkTypes(networkTypes) {
    rly::TraceSystem("CRLYInstance::CRLYInstance(%08lX)\n", rlyapi::TraceThread());
    rlyapi::SystemResources().Acquire();
}

CRLYInstance::~CRLYInstance() {
    rly::TraceSystem("CRLYInstance::~CRLYInstance(%08lX)\n", rlyapi::TraceThread());
    if (m_spComms) com::remote::unwatchLink(m_spComms.get(), m_linkWatch);
    m_requests->Close();
    for (const auto& requests : m_goneRequests) requests->Close();
    m_mapComponents.clear();
    release(m_spComms, "comms");
    release(m_spConfig, "config");
    release(m_spDbms, "dbms");
    release(m_spData, "data");
    m_pCallback.reset();
    rlyapi::SystemResources().Release();
}

bool CRLYInstance::Initialise() {
    rly::TraceSystem("CRLYInstance::Initialise(%08lX)\n", rlyapi::TraceThread());
    middleware::registerRemoteInterfaces();
    if (!make(middleware::CLSID_RLYData, m_spData, "data") ||
        !make(middleware::CLSID_RLYDbms, m_spDbms, "dbms") ||
        !make(middleware::CLSID_RLYConfig, m_spConfig, "config") ||
        !make(middleware::CLSID_RLYComms, m_spComms, "comms"))
        return false;
    m_pCallback = com::ComPtr<CQFSCallback>::adopt(new CQFSCallback(m_requests));
    OpenServerData();
    m_spComms->RegisterCallback(m_pCallback.get(), static_cast<uint32_t>(GetServerDataBase()));
    // Replies that can no longer come are answered here, on this thread.
    m_linkWatch = com::remote::watchLink(m_spComms.get(), [requests = m_requests] {
        rly::TraceError("The middleware server has gone\n");
        FailRequests(*requests);
    });
    char16_t* accepted = nullptr;
    char16_t* refused = nullptr;
    m_spData->RegisterTypes(rlyapi::kDeviceTypes, platform::text::toUtf16(m_strDeviceTypes).c_str(),
                            &accepted, &refused);
    if (accepted) m_strDeviceTypes = platform::text::toUtf8(accepted);
    com::taskFree(accepted);
    com::taskFree(refused);
    return true;
}

bool CRLYInstance::ServerGone() const {
    return !m_spComms || !com::remote::linkIsOpen(m_spComms.get());
}

bool CRLYInstance::Reconnect() {
    // A procedure called meanwhile (a failed request's, or one that the
    // waits below run) may call the library: it finds no server yet. Nor
    // does a call once the process ends: it starts nothing then.
    if (platform::process::ending() || std::exchange(m_bReconnecting, true)) return false;
    const struct Done {
        bool& reconnecting;
        ~Done() { reconnecting = false; }
    } done{m_bReconnecting};
    rly::TraceSystem("CRLYInstance::Reconnect(%08lX)\n", rlyapi::TraceThread());
    // What was outstanding with the gone server is answered now, as a call
    // that waits answers it; the gone link's notice, which may still wait
    // in this thread's queue, then finds nothing, and never sees the new
    // server's requests, which go into a table of their own. (Without its
    // objects, from a try that failed, there was no server to ask.)
    if (m_spComms) {
        m_goneRequests.push_back(std::exchange(m_requests, std::make_shared<CRequestTable>()));
        FailRequests(*m_goneRequests.back());
    }
    m_linkWatch = 0;
    const auto keep = [this](auto& object) {
        if (object) m_goneObjects.push_back(com::ComPtr<com::IUnknown>::adopt(object.detach()));
    };
    for (auto& [config, component] : m_mapComponents) keep(component);
    m_mapComponents.clear();
    keep(m_spComms);
    keep(m_spConfig);
    keep(m_spDbms);
    keep(m_spData);
    keep(m_pCallback);
    return Initialise();
}

void CRLYInstance::FailRequests(CRequestTable& requests) {
    for (const RLYCALLBACKINFO& request : requests.TakeAll()) {
        if (request.dwKind == kReplyCommand) CQFSCallback::FailCommand(request, rlyapi::kNoServer);
        if (request.dwKind == kReplyMode) CQFSCallback::EndModeWatch(request);
        if ((request.dwKind == kReplyDownload || request.dwKind == kReplyUpload) && request.lpfnProc)
            reinterpret_cast<RLYTRANSFERPROC>(request.lpfnProc)(0xC0000000u | rlyapi::kNoServer,
                                                                request.lParam);
    }
}

RLYCALLBACKINFO* CRLYInstance::NewRequest(const RLYCALLBACKINFO& record) {
    return m_requests->Add(record);
}
