#pragma once

// A program's application object: one per process, made before the event
// loop starts (a static object, or one a test makes).
//
//     class CTraceMonApp : public CWinApp {
//         bool InitInstance() override;
//     };
//     CTraceMonApp theApp;
//     int main(int argc, char** argv) { return AfxWinMain(argc, argv); }
//
// It keeps the program's document templates, its main window, its printer
// and its per-user settings in the registry profile under HKEY_CURRENT_USER
// "Software\<registry key>\<profile name>\<section>". It serves the
// framework's File New, File Open, Print Setup and Exit commands. While
// Run() runs, SIGTERM closes the main window exactly as its close box does,
// and the main window is announced to the suite's other programs.
//
// GUI thread only.

#include <QString>
#include <memory>
#include <vector>

#include "framework/app/CommandLineInfo.h"
#include "framework/command/CmdTarget.h"

class CDocTemplate;
class CFrameWnd;
class CWnd;
class QPrinter;
class QSocketNotifier;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const QString& appName = QString());
    ~CWinApp() override;

    virtual bool InitInstance();
    // Closes every document; the program's exit code.
    virtual int ExitInstance();
    // The event loop, while the main window lives; then ExitInstance().
    int Run();

    // --- Profile -------------------------------------------------------------------
    void SetRegistryKey(const QString& key);
    QString GetProfileString(const QString& section, const QString& entry,
                             const QString& defaultValue = QString()) const;
    int GetProfileInt(const QString& section, const QString& entry, int defaultValue) const;
    bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
    bool WriteProfileInt(const QString& section, const QString& entry, int value);

    // --- Documents -------------------------------------------------------------
    void AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate);
    CDocTemplate* GetFirstDocTemplate() const;
    void ParseCommandLine(CCommandLineInfo& info) const;
    bool ProcessShellCommand(const CCommandLineInfo& info);
    QPrinter& GetPrinter();

    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();

    // Frames report here.
    void OnFrameDestroyed(CFrameWnd* pFrame);
    void OnMainWindowTitleChanged(CFrameWnd* pFrame);

    QString m_strAppName;
    QString m_strRegistryKey;
    QString m_strProfileName;  // the application's name unless set
    CWnd* m_pMainWnd = nullptr;

private:
    void InstallCloseSignal();
    void Announce();
    QString ProfileKey(const QString& section) const;

    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<QPrinter> m_pPrinter;
    QSocketNotifier* m_pCloseSignal = nullptr;
    bool m_bRunning = false;
};

// The application object, or null.
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// Makes the QApplication, installs the message-queue pump, and runs the
// application object: InitInstance, then Run. The exit code.
int AfxWinMain(int argc, char** argv);
