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
// It keeps the program's document templates, its main window, its printer,
// its recent-file list and its per-user settings in the registry profile
// under HKEY_CURRENT_USER "Software\<registry key>\<profile name>\<section>".
// It serves the framework's File New, File Open, recent-file, Print Setup
// and Exit commands. While Run() runs, a close signal (SIGTERM, or SIGINT
// and SIGHUP: a terminal's Ctrl+C and its end) closes the main window
// exactly as its close box does, with the program's questions, SIGUSR1
// shows it (restored and in front), the main window is announced to the
// suite's other programs, and whenever the event loop falls idle OnIdle()
// brings the main window's menus and bars up to date. A close signal while
// the program shows modals (message boxes, dialogs) or waits ends them one
// level at a time as their Cancel would, and closes the main window once
// the code that showed them has gone on (framework/modal/ModalRun.h): a
// change's handler that shows a box before it records the change has
// recorded it by then, and the close asks about it. A close signal while
// the main window's close asks its questions leaves them to their answer.
// From InstallCloseSignal() on (AfxWinMain calls it before InitInstance),
// a close signal that comes while the program starts answers what it
// shows then and afterwards (a start-up message) as its Cancel would, and
// closes the main window as soon as Run() runs.
//
// GUI thread only.

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <memory>
#include <vector>

#include "framework/app/CommandLineInfo.h"
#include "framework/command/CmdTarget.h"

class CDocTemplate;
class CDocument;
class CFrameWnd;
class CRecentFileList;
class CWnd;
class QPrinter;
class QSocketNotifier;

class CWinApp : public CCmdTarget {
public:
    explicit CWinApp(const QString& appName = QString());
    ~CWinApp() override;

    virtual bool InitInstance();
    // SIGTERM, SIGINT, SIGHUP and SIGUSR1 are taken from now on, also
    // inside the waits of the program (ModalWait); once, later calls do
    // nothing.
    void InstallCloseSignal();
    // Closes every document; the program's exit code.
    virtual int ExitInstance();
    // The event loop, while the main window lives; then ExitInstance().
    int Run();
    // The event loop has nothing more to do; the default updates the main
    // window's commands. True asks for another call before the loop waits.
    virtual bool OnIdle(long lCount);

    // --- Profile -------------------------------------------------------------------
    void SetRegistryKey(const QString& key);
    QString GetProfileString(const QString& section, const QString& entry,
                             const QString& defaultValue = QString()) const;
    int GetProfileInt(const QString& section, const QString& entry, int defaultValue) const;
    bool WriteProfileString(const QString& section, const QString& entry, const QString& value);
    bool WriteProfileInt(const QString& section, const QString& entry, int value);
    // Deletes the entry.
    bool WriteProfileString(const QString& section, const QString& entry, std::nullptr_t);
    QByteArray GetProfileBinary(const QString& section, const QString& entry) const;
    bool WriteProfileBinary(const QString& section, const QString& entry, const QByteArray& value);
    // Reads the recent-file list of nMaxMRU entries (none for 0).
    void LoadStdProfileSettings(UINT nMaxMRU = 4);
    // Writes it; ExitInstance() does.
    void SaveStdProfileSettings();

    // --- Documents -------------------------------------------------------------
    void AddDocTemplate(std::unique_ptr<CDocTemplate> pTemplate);
    CDocTemplate* GetFirstDocTemplate() const;
    // The templates in the order they were added.
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& rPos) const;
    // The file in a new document of the first template; null when that failed.
    virtual CDocument* OpenDocumentFile(const QString& path);
    virtual void AddToRecentFileList(const QString& path);
    // Asks every modified document whether to save it; false when the user
    // cancelled.
    bool SaveAllModified();
    void ParseCommandLine(CCommandLineInfo& info) const;
    bool ProcessShellCommand(const CCommandLineInfo& info);
    QPrinter& GetPrinter();

    void OnFileNew();
    void OnFileOpen();
    void OnFilePrintSetup();
    void OnAppExit();
    // Opens recent-file entry nID - ID_FILE_MRU_FILE1; an entry that fails
    // to open leaves the list.
    void OnOpenRecentFile(UINT nID);
    // Enabled while the entry holds a file.
    void OnUpdateRecentFileMenu(CCmdUI* pCmdUI);

    // Help: Windows help files are not opened here; a program overrides it.
    virtual void WinHelp(uintptr_t dwData, UINT nCmd = HELP_CONTEXT);

    // Frames report here.
    void OnFrameDestroyed(CFrameWnd* pFrame);
    void OnMainWindowTitleChanged(CFrameWnd* pFrame);

    QString m_strAppName;
    QString m_strRegistryKey;
    QString m_strProfileName;  // the application's name unless set
    QString m_strHelpFilePath;
    CWnd* m_pMainWnd = nullptr;
    std::unique_ptr<CRecentFileList> m_pRecentFileList;

private:
    // A close signal's close: the close box's path once running, else at its start.
    void OnCloseRequest();
    void ShowMainWindow();
    void Announce();
    QString ProfileKey(const QString& section) const;

    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    std::unique_ptr<QPrinter> m_pPrinter;
    // Parented to the Qt application, which may go first; goes with this object.
    QPointer<QSocketNotifier> m_pCloseSignal;
    bool m_bRunning = false;
};

// The application object, or null.
CWinApp* AfxGetApp();
CWnd* AfxGetMainWnd();

// Makes the QApplication, installs the message-queue pump, and runs the
// application object: InitInstance, then Run. The exit code.
int AfxWinMain(int argc, char** argv);

// True while static objects are destroyed by exit() called under
// AfxWinMain's run (Qt calls exit(1) when the program's display goes).
// Qt's own static objects go first then, and with them what tearing a
// window down needs: the application object leaves its documents and
// windows alone, and so does a program's for what it keeps itself.
// Windows are torn down while Qt stands (ExitInstance), never by a static
// object's destructor.
bool AfxExitingUnderRun();
