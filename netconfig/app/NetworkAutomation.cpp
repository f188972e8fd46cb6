/*
 * Connects the application's automation methods to COM. A client's call arrives at a class object
 * put in the process's class table, which makes a dispatch object; that object turns names into
 * ids and ids into calls on the one application instance. Registration writes down how to launch
 * this program, while the server class does the serving once it has been launched.
 */
#include "app/NetworkAutomation.h"

#include <QCoreApplication>

#include "app/NetworkApp.h"
#include "platform/com/ClassTable.h"
#include "platform/com/IDispatch.h"
#include "platform/com/Implements.h"
#include "platform/com/ObjectFactory.h"
#include "platform/com/Registration.h"
#include "platform/com/remote/LocalServer.h"

namespace com = platform::com;

namespace {

// Shared by the class factory and the objects it makes, each object holding one count for as long
// as it lives.
com::ModuleCount g_module;

// The ids follow the order of kNames below, starting at 1. A new method must be added at the same
// place in both, and the range check in Invoke ends at the last one.
enum DispatchId : com::DispId { kOpenFile = 1, kOpenMemory, kClose, kIsActive, kIsModified };

class CNetworkAutomation final : public com::Implements<com::IDispatch> {
public:
    com::HRESULT GetIDsOfNames(std::span<const std::string_view> names, com::DispId* ids) override {
        static constexpr std::string_view kNames[] = {"QfNetOpenFile", "QfNetOpenMemory", "Close", "IsActive",
                                                      "IsModified"};
        com::HRESULT hr = com::S_OK;
        for (std::size_t i = 0; i < names.size(); ++i) {
            ids[i] = com::DISPID_UNKNOWN;
            // Only the first name is a method; COM passes argument names after it. Those get
            // DISPID_UNKNOWN, and one of them is enough to make the whole call return
            // DISP_E_UNKNOWNNAME, though ids[0] may be valid.
            for (std::size_t n = 0; i == 0 && n < std::size(kNames); ++n)
                if (names[i] == kNames[n]) ids[i] = static_cast<com::DispId>(n + 1);
            if (ids[i] == com::DISPID_UNKNOWN) hr = com::DISP_E_UNKNOWNNAME;
        }
        return hr;
    }

    // Checks the call kind and id, then the argument count, then the argument's type, so a bad
    // call never reaches the application. A method that answers false is still a successful call.
    com::HRESULT Invoke(com::DispId member, com::InvokeKind kind, std::span<const com::Variant> args,
                        com::Variant* result, com::ErrorInfo*) override {
        CNetworkApp* app = GetNetworkApp();
        if (kind != com::InvokeKind::Method || !app || member < kOpenFile || member > kIsModified)
            return com::DISP_E_MEMBERNOTFOUND;
        const std::size_t wanted = member == kOpenFile || member == kOpenMemory ? 1 : 0;
        if (args.size() != wanted) return com::DISP_E_BADPARAMCOUNT;
        bool answer = false;
        switch (member) {
            case kOpenFile: {
                std::string path;
                if (args[0].toString(path) != com::S_OK) return com::DISP_E_TYPEMISMATCH;
                answer = app->QfNetOpenFile(QString::fromStdString(path));
                break;
            }
            case kOpenMemory: {
                int16_t handle = 0;
                if (args[0].toInt16(handle) != com::S_OK) return com::DISP_E_TYPEMISMATCH;
                answer = app->QfNetOpenMemory(handle);
                break;
            }
            case kClose:
                answer = app->Close();
                break;
            case kIsActive:
                answer = app->IsActive();
                break;
            default:
                answer = app->IsModified();
        }
        // A caller that does not want the answer passes no result.
        if (result) *result = com::Variant(answer);
        return com::S_OK;
    }

private:
    com::ModuleCount::Hold m_hold{g_module};
};

}  // namespace

bool RegisterQfNetAutomation() {
    com::ClassRegistration registration;
    registration.classId = CLSID_QfNet;
    registration.progId = kQfNetProgId;
    registration.name = "QF-Net Network Configuration Tool";
    registration.server = QCoreApplication::applicationFilePath().toStdString();
    registration.kind = com::ServerKind::LocalServer;
    registration.instancing = com::Instancing::PerObject;
    return com::registerClass(registration) == com::S_OK;
}

CNetworkAutomationServer::CNetworkAutomationServer() = default;

CNetworkAutomationServer::~CNetworkAutomationServer() {
    // Without a server Start has not run, and there is no class object to withdraw.
    if (!m_pServer) return;
    // Calls are stopped before the class object goes.
    m_pServer->stop();
    com::revokeClassObject(CLSID_QfNet);
}

bool CNetworkAutomationServer::Start() {
    auto* factory = new com::ObjectFactory<CNetworkAutomation>(g_module);
    com::registerClassObject(CLSID_QfNet, factory);
    // Gives up the reference held since new, leaving the class table's own to keep the factory
    // alive.
    factory->Release();
    m_pServer = std::make_unique<com::remote::LocalServer>();
    com::remote::LocalServer::Options options;
    options.instancing = com::Instancing::PerObject;
    options.program = QCoreApplication::applicationFilePath().toStdString();
    return m_pServer->start(options);
}
