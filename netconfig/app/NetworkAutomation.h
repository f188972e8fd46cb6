#pragma once

// QF-Net's automation object: what another program (KivoStudio, or any
// automation client) calls to make this QF-Net show a project. Each object
// is served by a QF-Net process of its own, started with -Embedding, which
// ends when its client releases the object or goes.
//
// Dispatch ids, all returning a boolean:
//   1 QfNetOpenFile(string path)  2 QfNetOpenMemory(short project handle)
//   3 Close()                     4 IsActive()       5 IsModified()
//
// Calls run on the GUI thread (the server hands them over through its queue).

#include <memory>

#include "platform/com/Guid.h"

namespace platform::com::remote {
class LocalServer;
}

inline constexpr platform::com::Guid CLSID_QfNet =
    platform::com::Guid::literal("{D63CA491-C849-11D0-A391-00A0244ED5DF}");
inline constexpr const char* kQfNetProgId = "Vantrel.Network.Configuration.Tool.Component";

// The registration of the class as a local server of its own per object.
bool RegisterQfNetAutomation();

// Serves the object to the client that started this process.
class CNetworkAutomationServer {
public:
    CNetworkAutomationServer();
    ~CNetworkAutomationServer();
    bool Start();

private:
    std::unique_ptr<platform::com::remote::LocalServer> m_pServer;
};
