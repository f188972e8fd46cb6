#pragma once

// QF-Net as a program: start-up and shut-down with every call that starts
// and ends the middleware client, the command line, the registration of its
// two file types and its automation object, the splash window and the lock
// poll on the framework's timers, the About box, and the flags through which
// an automation client takes a QF-Net over.
//
// GUI thread only: QF-Net calls the middleware client on this thread alone.

#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "framework/app/WinApp.h"
#include "framework/clock/Clock.h"
#include "plc/DeviceCatalog.h"
#include "support/AppServices.h"

class CMainFrame;
class CNetworkAutomationServer;
class CNetView;
class CSplashWnd;

class CNetworkApp : public CWinApp, public IAppServices {
public:
    CNetworkApp();
    ~CNetworkApp() override;

    bool InitInstance() override;
    int ExitInstance() override;
    // Help Contents and Help Index: the help file is a Windows help file.
    void WinHelp(uintptr_t dwData, UINT nCmd = HELP_CONTEXT) override;
    void AddToRecentFileList(const QString& path) override;

    // The Exit command's own part, before the frame closes: false when the
    // data-link editor keeps QF-Net from going, or a tool's user kept its
    // editor open when it asked about its changes.
    bool PrepareExit();

    // Automation: the first file or project a client hands over is shown.
    bool QfNetOpenFile(const QString& path);
    bool QfNetOpenMemory(int16_t hProject);
    bool Close();
    bool IsActive() const { return m_bActivated; }
    bool IsModified() const { return m_bModified; }

    static int32_t EnumNetworkHelper(const char* name, const char* description, intptr_t lParam);

    CMainFrame* GetMainFrame() const;
    CNetView* GetNetView() const;

    // What the windows ask of the application (IAppServices).
    bool HasMiddlewareClient() const override { return m_bInitialized; }
    const CDeviceCatalog& GetCatalog() const override { return m_catalog; }
    const std::map<std::string, std::string>& GetNetworkTypes() const override { return m_networkTypes; }
    bool IsMemoryProject() const override { return m_bMemoryProject; }
    bool IsProjectUpdated() const override { return m_bProjectUpdated; }
    void SetProjectUpdated(bool updated) override { m_bProjectUpdated = updated; }
    void ProjectChanged() override { m_bModified = m_bProjectUpdated = true; }
    void SetLockPoll(bool poll) override;
    void BeginBusy() override;
    void EndBusy() override;
    QString GatewayFolder() const override { return m_strGatewayFolder; }
    void SetActiveTableDlg(CWnd* dialog) override { m_pActiveTableDlg = dialog; }
    CWnd* GetActiveTableDlg() const override { return m_pActiveTableDlg; }

    bool IsLockPolling() const { return m_bLockPoll; }
    int GetBusyCount() const { return m_nBusy; }

    bool m_bInitialized = false;
    bool m_bActivated = false;
    bool m_bModified = false;
    bool m_bMemoryProject = false;
    bool m_bProjectUpdated = false;
    QString m_strCurrentFile;
    QString m_strMiddlewareFolder;
    QString m_strRoutingFolder;
    QString m_strDataLinkFolder;
    QString m_strRegistrationFolder;
    QString m_strGatewayFolder;
    QString m_strVersion;
    // The VEXTOR NET data-link table dialog while it runs (not owned): the
    // main frame passes the data-link editor's messages on to it.
    CWnd* m_pActiveTableDlg = nullptr;

private:
    bool ActivateForAutomation();
    void EndMiddlewareClient();
    void ReadFolders();
    void RegisterFileTypes() const;
    bool RegisterAutomation() const;
    bool StartAutomationServer();
    void ShowSplash();
    void EndSplash();
    void OnAppAbout();

    CDeviceCatalog m_catalog;
    std::map<std::string, std::string> m_networkTypes;
    std::unique_ptr<CSplashWnd> m_pSplash;
    std::unique_ptr<CNetworkAutomationServer> m_pAutomation;
    framework::Clock::TimerId m_splashTimer = 0;
    framework::Clock::TimerId m_lockTimer = 0;
    bool m_bLockPoll = false;
    int m_nBusy = 0;
    bool m_bStarted = false;
    int m_nStartFailure = 1;  // the exit code of a start that ends at once
};

CNetworkApp* GetNetworkApp();
