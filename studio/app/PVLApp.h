#pragma once

// KivoStudio's application object: what lives as long as the program and is
// not a window. It owns the translation control's wrapper, the catalog
// database and the catalog tables read from it, and knows the program's
// folders: the shipped files beside the program (read-only: catalogs, help)
// and the writable program folder (settings, dictionaries, motor files).
// The project commands live in PVLAppProject.cpp, the set-up wizard's in
// PVLAppWizard.cpp.
//
// GUI thread only.

#include <QString>
#include <memory>
#include <vector>

#include "framework/app/WinApp.h"
#include "studio/catalog/CommandCatalog.h"
#include "studio/catalog/ErrorTextEntry.h"
#include "studio/catalog/ProgramLine.h"
#include "studio/support/DriveModes.h"
#include "studio/support/KSTranslator.h"

class CDocTemplate;

namespace platform::database {
class Database;
}

class CPVLApp : public CWinApp {
public:
    CPVLApp();
    ~CPVLApp() override;

    bool InitInstance() override;
    int ExitInstance() override;
    // Whatever topic is asked for, the help's contents; this system opens
    // no Windows help file and says so.
    void WinHelp(uintptr_t dwData, UINT nCmd = HELP_CONTEXT) override;

    // [General] Language (at most three characters), written back at once.
    void LoadLanguage();

    CDocTemplate* GetProgramTemplate() const;
    CDocTemplate* GetParametersTemplate() const;
    CDocTemplate* GetChartTemplate() const;
    CDocTemplate* GetCamTemplate() const;

    // The catalog tables; a database error is reported and start-up goes on.
    void LoadErrorMessages();
    void LoadAlarms();
    void LoadVersions();

    // --- The command catalog ------------------------------------------------------
    // (Re)loads the catalog; the number of commands.
    int LoadCommandCatalog();
    bool LoadCommandArgument(QString name, CCommandArg& arg);
    void ParseArgumentList(CCommandArg& arg);
    bool FindCommandByOpCode(SharedCommandDef& def, int nOpCode) const;
    // Lets the user fill in the command with this op-code, starting from
    // pLine's texts (or from none), then sends it, or in Program mode puts
    // it into the program. pLine itself does not change.
    void EditCommand(int nOpCode, const CProgramLine* pLine);
    // Encodes the line, logs it in the History window and queues it for the
    // drive with the main frame's request kind. An argument that cannot be
    // encoded is reported and nothing is logged or sent: false.
    bool SendCommand(const CProgramLine* pLine);
    // SendCommand with the main frame's request kind set to `nKind` for it;
    // a command that is not sent leaves the kind as it was, so that status
    // polling, which waits for the idle kind, goes on.
    bool SendCommandAs(const CProgramLine* pLine, int nKind);
    // Puts a copy of the line into the open program at the program view's
    // current line.
    void InsertProgramLine(const CProgramLine* pLine);

    void OnAppAbout();

    // --- The set-up wizard ------------------------------------------------------------
    // New Project: the set-up wizard from the catalog's defaults, then a new
    // project with its values.
    void OnFileNew();
    // Edit Wizard: the set-up wizard from the open project's parameters,
    // whose grid then takes its values.
    void OnEditWizard();

    // --- Projects -------------------------------------------------------------------
    // Closes the open project (after the save-changes prompt) and makes an
    // untitled one with empty documents; false when the prompt was cancelled.
    bool NewProject();
    // Closes the project's documents and windows without asking.
    void CloseProject();
    void CloseProjectDocuments(bool bEndSession);
    void OnCloseProject();
    void OnOpenProject();
    void OnOpenRecentProject(int nIndex);
    // Opens a project file; false (with a message, nothing open changed)
    // when the file is in use, damaged or made for another drive version.
    bool OpenProject(const QString& path);
    // Save Project and Save Project As; false when nothing was written
    // (refused, cancelled or failed: the changes stay marked).
    bool SaveProject();
    bool SaveProjectAs();

    CKSTranslator m_translator;
    QString m_szLanguage;
    int m_nProjectState = PROJECT_NONE;
    std::unique_ptr<platform::database::Database> m_pDatabase;
    int m_nMaxCatalogRecords = 200;
    std::unique_ptr<CommandList> m_pCommandList = std::make_unique<CommandList>();
    // The program editor's own clipboard.
    std::unique_ptr<std::vector<CProgramLine>> m_pClipboardLines =
        std::make_unique<std::vector<CProgramLine>>();
    ErrorTextTable m_errorMessages;
    ErrorTextTable m_alarmMessages;
    // The writable program folder, with a trailing separator.
    QString m_szAppDir;
    // The folder of the shipped files, with a trailing separator.
    QString m_strShippedDir;
    QString m_szProductName;
    QString m_strDbVersion;
    QString m_strDbBuild;
    bool m_bWizardFilePending = false;
    QString m_strDbFileName;

private:
    bool FindProgramFolders();
    void RegisterDocTemplates();
    // The catalog database the user chose; false (after the report) when it
    // cannot be opened.
    bool OpenCatalog();
    void OpenChartWindow();
    void LoadTextTable(const QString& fields, const char* table, const char* codeField, const char* textField,
                       ErrorTextTable& target);
    CDocTemplate* FindTemplate(const QString& docName) const;
    void MapProjectCommands();
    // Runs the set-up wizard; its result. A cancelled wizard leaves the
    // parameter value map as it was.
    INT_PTR RunSetupWizard();
    void OnUpdateAppAbout(CCmdUI* pCmdUI);
};

// The application object, or null when the program's is not made.
CPVLApp* GetPVLApp();
