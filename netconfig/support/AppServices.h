#pragma once

// What QF-Net's application holds for its windows, which lie below it: the
// device catalogue and the middleware's network types read at the start,
// the middleware's folders, the shown project's flags, the lock poll, the
// busy state, the gateway service's folder and the VEXTOR NET data-link
// table dialog that the data-link editor's messages go to. The application
// object implements it.
//
// GUI thread only.

#include <QString>
#include <map>
#include <string>

class CDeviceCatalog;
class CWnd;

class IAppServices {
public:
    // The middleware's folder that its SYSTEM value `name` names, read now
    // (the middleware may have been installed since the start); empty when
    // the value cannot be read.
    static QString MiddlewareFolder(const char* name);

    // The middleware client started with the program (QF-Net runs without
    // one when it could not).
    virtual bool HasMiddlewareClient() const = 0;
    virtual const CDeviceCatalog& GetCatalog() const = 0;
    virtual const std::map<std::string, std::string>& GetNetworkTypes() const = 0;

    // The project shown is an automation client's open project, not a file.
    virtual bool IsMemoryProject() const = 0;
    // The project holds changes that have not been saved under a new name.
    virtual bool IsProjectUpdated() const = 0;
    virtual void SetProjectUpdated(bool updated) = 0;
    // The project's configuration or a device changed: modified and updated.
    virtual void ProjectChanged() = 0;
    virtual void AddToRecentFileList(const QString& path) = 0;

    // Starts or stops the poll of a locked PLC (every 2000 ms).
    virtual void SetLockPoll(bool poll) = 0;
    // The view's busy state: the wait cursor while it lasts.
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;
    // Empty when the gateway service is not installed.
    virtual QString GatewayFolder() const = 0;

    // The VEXTOR NET data-link table dialog while it runs (not owned).
    virtual void SetActiveTableDlg(CWnd* dialog) = 0;
    virtual CWnd* GetActiveTableDlg() const = 0;

protected:
    ~IAppServices() = default;
};

// The running application's; null before it is made and after it has gone.
IAppServices* AppServices();
