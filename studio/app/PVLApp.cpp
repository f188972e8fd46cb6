/*
 * Starts and ends the program, and turns a chosen catalog command into a program line or a request
 * to the drive. At the start the folders are found, the document templates registered and the main
 * frame built; then the catalog database is opened, and the command list, error texts, alarms and
 * version are read from it, so the loaders depend on that order. EditCommand looks a command up in
 * the loaded list and has its arguments filled in a dialog. The work mode then decides whether
 * InsertProgramLine puts the line into the open program or SendCommand encodes it, logs it in the
 * history and passes it to the terminal.
 */
#include "studio/app/PVLApp.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <QApplication>
#include <QFileInfo>

#include "framework/app/HelpFiles.h"
#include "framework/dialogs/MessageBox.h"
#include "framework/doc/Document.h"
#include "framework/doc/MultiDocTemplate.h"
#include "framework/frame/WindowPlacement.h"
#include "framework/grid/GridCtrl.h"
#include "framework/resource/StringTable.h"
#include "framework/resource/Translation.h"
#include "platform/database/Database.h"
#include "platform/database/DatabaseError.h"
#include "platform/places/Places.h"
#include "studio/Resource.h"
#include "studio/app/AboutDlg.h"
#include "studio/app/CatalogChoice.h"
#include "studio/app/DriveVersionDlg.h"
#include "studio/app/MainFrame.h"
#include "studio/app/ProgramImages.h"
#include "studio/app/ProgramResources.h"
#include "studio/app/TranslatorRegistration.h"
#include "studio/catalog/CatalogTables.h"
#include "studio/catalog/CommandEncoder.h"
#include "studio/charts/ChartsDoc.h"
#include "studio/charts/ChartsFrame.h"
#include "studio/charts/ChartsView.h"
#include "studio/documents/CamDoc.h"
#include "studio/documents/CamFrame.h"
#include "studio/documents/CamView.h"
#include "studio/documents/ParametersDoc.h"
#include "studio/documents/ParametersFrame.h"
#include "studio/documents/ParametersView.h"
#include "studio/documents/ProgramDoc.h"
#include "studio/documents/ProgramFrame.h"
#include "studio/documents/ProgramView.h"
#include "studio/link/DriveRequests.h"
#include "studio/support/DaoReport.h"
#include "studio/support/MessageBeep.h"
#include "studio/support/SettingsFile.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"
#include "studio/toolwindows/CommandArgDlg.h"
#include "studio/toolwindows/HistoryDlg.h"
#include "studio/toolwindows/VariablesDlg.h"
#include "studio/wizards/MotorFiles.h"

namespace fs = std::filesystem;
namespace database = platform::database;

namespace {

// Set by the constructor and cleared by the destructor; outside that span GetPVLApp returns null.
CPVLApp* g_pApp = nullptr;

constexpr const char* kProductName = "KivoStudio";

// Shipped files a user may change; the writable program folder gets its own
// copies on the first start.
const fs::path kSeededFiles[] = {"KSDicENG.dic", "KSDicDEU.dic"};
// The middleware projects change as the program and its user work with them.
const fs::path kSeededProjects[] = {"KDDIRECT.rly", "KDREMOTE.rly"};

// Joining an empty name adds the separator only where it is lacking: both "/opt/x" and "/opt/x/"
// give "/opt/x/". File names can then simply be appended, as for the help file.
QString WithSeparator(const fs::path& folder) {
    return QString::fromStdString((folder / "").string());
}

}  // namespace

CPVLApp* GetPVLApp() {
    return g_pApp;
}

CPVLApp::CPVLApp() : CWinApp(kProductName) {
    // Set first, so that the rest of the construction can already reach the application through
    // GetPVLApp.
    g_pApp = this;
    SetProgramTranslator(&m_translator);
    RegisterProgramResources();
    MapCommand(ID_APP_ABOUT, &CPVLApp::OnAppAbout);
    MapCommandUpdate(ID_APP_ABOUT, &CPVLApp::OnUpdateAppAbout);
    // Projects are made and opened by the program's own project commands,
    // never by the framework's document-by-document New and Open. A new
    // project comes from the set-up wizard.
    MapProjectCommands();
}

CPVLApp::~CPVLApp() {
    // The registered translator is a member of this object and must not stay reachable after it is
    // destroyed.
    SetProgramTranslator(nullptr);
    if (g_pApp == this) g_pApp = nullptr;
}

// False ends the start: when the program folder is not found, the main frame does not load or the
// catalog does not open. Errors in reading the single catalog texts are reported, and the start
// goes on.
bool CPVLApp::InitInstance() {
    // Both translators capture this and use m_translator, so ExitInstance takes them out before it
    // destroys the translator.
    AfxSetTranslator([this](const QString& text) { return m_translator.TranslateString(text); });
    AfxSetWindowTranslator([this](CWnd* pWnd) {
        if (pWnd) m_translator.TranslateWindow(*pWnd);
    });
    SetRegistryKey("Tqt");
    LoadStdProfileSettings(4);
    if (!FindProgramFolders()) return false;
    EnsureTranslatorRegistered(fs::path(m_strShippedDir.toStdString()) / "libkstranslator.so");
    // Needed before any document is opened; OpenChartWindow looks its template up among these.
    RegisterDocTemplates();
    // The main frame's icon, which every window of the program shows.
    QApplication::setWindowIcon(ProgramIcon(IDI_MAINFRAME));

    auto* frame = new CMainFrame;
    if (!frame->LoadFrame(IDR_MAINFRAME)) {
        // Deleted by hand only because loading failed; a loaded frame is taken down through
        // DestroyWindow, as below.
        delete frame;
        return false;
    }
    m_pMainWnd = frame;
    CCommandLineInfo commandLine;
    ParseCommandLine(commandLine);
    ShowWindow(frame, SW_SHOWMAXIMIZED);

    m_szProductName = kProductName;
    // Only created here; OpenCatalog opens it once the dialog has closed.
    m_pDatabase = std::make_unique<database::Database>();
    m_strAppName = kProductName;
    m_strHelpFilePath = m_strShippedDir + m_szProductName + ".HLP";

    // The default stands before the dialog runs, and OpenCatalog reads the name after it, so a
    // name set meanwhile is the one opened. The dialog's result is not looked at: cancelling it
    // does not stop the start.
    m_strDbFileName = kDefaultCatalogFile;
    CDriveVersionDlg(frame).DoModal();
    if (!OpenCatalog()) {
        // Cleared first, so that the application does not keep a pointer to a frame being
        // destroyed.
        m_pMainWnd = nullptr;
        frame->DestroyWindow();
        return false;
    }
    OpenChartWindow();
    LoadCommandCatalog();
    LoadErrorMessages();
    LoadAlarms();
    LoadVersions();
    frame->m_dlgVariables.LoadVariableList();
    // A project named on the command line opens as File > Open opens one;
    // nothing else on it is acted on.
    if (!commandLine.m_strFileName.isEmpty())
        OpenProject(QFileInfo(commandLine.m_strFileName).absoluteFilePath());
    return true;
}

// Only a missing installation folder makes this fail; the results of seeding and of making the
// motors folder are not checked.
bool CPVLApp::FindProgramFolders() {
    const fs::path shipped = platform::places::installDir();
    if (shipped.empty()) return false;
    m_strShippedDir = WithSeparator(shipped);
    const fs::path home = platform::places::homeDir();
    m_szAppDir = WithSeparator(home);
    // Dictionaries are program data: a new installation brings its texts.
    platform::places::seedHome(kSeededFiles, platform::places::SeedPolicy::FollowInstall);
    platform::places::seedHome(kSeededProjects, platform::places::SeedPolicy::KeepCopy);
    // With an error code the call does not throw, so a folder that cannot be made does not stop
    // the start. It comes before SeedMotorLibrary, which follows at once.
    std::error_code ec;
    fs::create_directories(home / kMotorsFolder, ec);
    SeedMotorLibrary();
    return true;
}

// Each template ties a document, its frame and its view to one resource. The getters below find it
// again by its document name, so those names must stay "Program", "Par", "Chart" and "Cam".
void CPVLApp::RegisterDocTemplates() {
    AddDocTemplate(CMultiDocTemplate::Make<CProgramDoc, CProgramFrame, CProgramView>(IDR_PROGRAM_TEMPLATE));
    AddDocTemplate(
        CMultiDocTemplate::Make<CParametersDoc, CParametersFrame, CParametersView>(IDR_PAR_TEMPLATE));
    AddDocTemplate(CMultiDocTemplate::Make<CChartsDoc, CChartsFrame, CChartsView>(IDR_CHART_TEMPLATE));
    AddDocTemplate(CMultiDocTemplate::Make<CCamDoc, CCamFrame, CCamView>(IDR_CAM_TEMPLATE));
}

// On failure the database is dropped, not left closed: m_pDatabase is then null, which
// LoadCommandCatalog and LoadCommandArgument test for.
bool CPVLApp::OpenCatalog() {
    try {
        m_pDatabase->open(fs::path(m_strShippedDir.toStdString()) / m_strDbFileName.toStdString());
        return true;
    } catch (const database::DatabaseError& e) {
        ReportDaoException(e);
        m_pDatabase.reset();
        return false;
    }
}

void CPVLApp::OpenChartWindow() {
    CDocTemplate* charts = GetChartTemplate();
    if (!charts) return;
    charts->OpenDocumentFile(QString());
    CChartsFrame* frame = GetMainFrame()->m_pChartsFrame;
    if (!frame) return;
    if (CDocument* document = frame->GetActiveDocument()) document->SetTitle(TranslateString("Chart"));
    // Put into its normal state and then hidden: the chart window exists from the start but is not
    // seen until it is asked for.
    ShowWindow(frame, SW_SHOWNORMAL);
    frame->ActivateFrame(SW_HIDE);
}

// The catalog is closed before the framework's own exit, while translated texts are still
// available. The translators go after it, and m_translator last, as they call into it.
int CPVLApp::ExitInstance() {
    m_pCommandList->clear();
    m_pClipboardLines->clear();
    m_pDatabase.reset();
    const int result = CWinApp::ExitInstance();
    AfxSetTranslator(nullptr);
    AfxSetWindowTranslator(nullptr);
    m_translator.Destroy();
    return result;
}

void CPVLApp::WinHelp(uintptr_t, UINT) {
    AfxReportHelpUnavailable();
}

void CPVLApp::LoadLanguage() {
    const CSettingsFile file = CSettingsFile::Program();
    // The text is cut to the allowed length and written back, so that the file and m_szLanguage
    // agree.
    m_szLanguage = file.ReadText(settings::Language).left(settings::kLanguageLength);
    file.Write(settings::Language, m_szLanguage);
}

// The first template with the name wins; null when none has it, which callers must check.
CDocTemplate* CPVLApp::FindTemplate(const QString& docName) const {
    POSITION pos = GetFirstDocTemplatePosition();
    while (pos) {
        CDocTemplate* docTemplate = GetNextDocTemplate(pos);
        if (docTemplate->GetDocString(CDocTemplate::docName) == docName) return docTemplate;
    }
    return nullptr;
}

CDocTemplate* CPVLApp::GetProgramTemplate() const {
    return FindTemplate("Program");
}

CDocTemplate* CPVLApp::GetParametersTemplate() const {
    return FindTemplate("Par");
}

CDocTemplate* CPVLApp::GetChartTemplate() const {
    return FindTemplate("Chart");
}

CDocTemplate* CPVLApp::GetCamTemplate() const {
    return FindTemplate("Cam");
}

// Reads one code and text table of the catalog into target. A database error is reported but not
// passed on, so the start continues with the rows already read.
void CPVLApp::LoadTextTable(const QString& fields, const char* table, const char* codeField,
                            const char* textField, ErrorTextTable& target) {
    int stored = 0;
    try {
        stored = LoadErrorTextTable(*m_pDatabase, "Select " + fields + " From [" + table + "]", codeField,
                                    textField, target);
    } catch (const database::DatabaseError& e) {
        ReportDaoException(e);
        // The rows read before the error stay, each followed by the terminator.
        stored = static_cast<int>(
            std::find_if(target.begin(), target.end(),
                         [](const ErrorTextEntry& entry) { return entry.code == kEndOfTable; }) -
            target.begin());
    }
    // Reaching the limit exactly is the only sign that the table may hold more rows than were
    // read, so the user is told.
    if (stored == kMaxCatalogTextRows) {
        const QString count = QString::number(stored);
        AfxMessageBox(FormatText(TranslateString("Loaded %d of %d total records"), {count, count}));
    }
}

void CPVLApp::LoadErrorMessages() {
    LoadTextTable(AfxLoadString(IDS_ERROR_FIELDS), "ErrorMessages", "ErrCode", "ErrMessages",
                  m_errorMessages);
}

void CPVLApp::LoadAlarms() {
    LoadTextTable("Alarms.Code,Alarms.Description", "Alarms", "Code", "Description", m_alarmMessages);
}

// The version fields change only when a version was found; otherwise they keep what they had.
void CPVLApp::LoadVersions() {
    CatalogVersion version;
    try {
        if (LoadCatalogVersion(*m_pDatabase, version)) {
            m_strDbVersion = version.database;
            m_strDbBuild = version.build;
        }
    } catch (const database::DatabaseError& e) {
        ReportDaoException(e);
    }
}

void CPVLApp::OnAppAbout() {
    CAboutDlg(m_pMainWnd ? m_pMainWnd->GetWidget() : nullptr).DoModal();
}

void CPVLApp::OnUpdateAppAbout(CCmdUI* pCmdUI) {
    pCmdUI->Enable(true);
    pCmdUI->SetText(TranslateString("&About KivoStudio..."));
}

// --- The command catalog ------------------------------------------------------------

int CPVLApp::LoadCommandCatalog() {
    if (!m_pDatabase) return 0;
    // The leading :: is needed: inside the class the member of the same name hides the free
    // function.
    return ::LoadCommandCatalog(*m_pDatabase, AfxLoadString(IDS_COMMAND_FIELDS), m_nMaxCatalogRecords,
                                *m_pCommandList);
}

bool CPVLApp::LoadCommandArgument(QString name, CCommandArg& arg) {
    // Without a database this is simply false, and the null pointer is not dereferenced.
    return m_pDatabase && ::LoadCommandArgument(*m_pDatabase, name, m_nMaxCatalogRecords, arg);
}

void CPVLApp::ParseArgumentList(CCommandArg& arg) {
    ::ParseArgumentList(arg);
}

bool CPVLApp::FindCommandByOpCode(SharedCommandDef& def, int nOpCode) const {
    return ::FindCommandByOpCode(*m_pCommandList, def, nOpCode);
}

// A given line brings its arguments into the dialog; without one a blank line with the op code is
// edited. The definition is looked up by nOpCode in both cases, so it must match the given line's
// code. The caller's line is never changed, as the work is done on a copy.
void CPVLApp::EditCommand(int nOpCode, const CProgramLine* pLine) {
    CMainFrame* frame = GetMainFrame();
    CHistoryDlg& history = frame->m_dlgHistory;
    CVariablesDlg& variables = frame->m_dlgVariables;
    CProgramLine line;
    if (pLine)
        line = *pLine;
    else
        line.m_wOpCode = static_cast<uint16_t>(nOpCode);
    SharedCommandDef shared;
    if (!FindCommandByOpCode(shared, nOpCode)) {
        // An unknown code still clears both flags, or the next edit would be taken as coming from
        // the history or the Variables window.
        history.m_bEditFromHistory = false;
        variables.m_bCommandFromVariable = false;
        return;
    }
    // The line shares ownership of the definition, which keeps the reference below valid while the
    // dialog is open.
    line.m_def = shared;
    const CCommandDef& def = *shared;
    line.m_strText = def.m_strName;
    line.m_nArgCount = static_cast<uint8_t>(def.m_nArgNumber);

    if (history.m_bEditFromHistory) {
        // Cleared before the mode check, so that a refused command does not leave it set for the
        // next edit.
        history.m_bEditFromHistory = false;
        if (!def.AllowedInMode(frame->m_nCommandMode)) {
            MessageBeep(0xFFFFFFFF);
            return;
        }
        // This column holds the parse text SendCommand logged, so the arguments of the earlier
        // command come back into the dialog.
        ParseLoggedArguments(history.m_grid->GetTextMatrix(history.m_grid->GetRow(), CHistoryDlg::COL_PARSE),
                             line);
    }
    if (variables.m_bCommandFromVariable) variables.FillAssignment(line);

    // Must precede the dialog, which is given the mode GetMode then returns.
    frame->SetMode(frame->m_nCommandMode);
    CCommandArgDlg dialog(&def, frame->GetMode(), &line, frame);
    if (dialog.DoModal() != IDOK) return;
    // The mode is asked for again after the dialog, so the one in force at OK decides between
    // inserting and sending.
    if (frame->GetMode() == MODE_PROGRAM) {
        InsertProgramLine(&line);
        return;
    }
    SendCommandAs(&line, REQ_MOTION_COMMAND);
}

bool CPVLApp::SendCommandAs(const CProgramLine* pLine, int nKind) {
    // The lambda keeps the pointer, not a copy of the line, so the line must live until SendAs has
    // called it; EditCommand passes a local one.
    return GetMainFrame()->Request().SendAs(nKind, [this, pLine] { return SendCommand(pLine); });
}

// The line must have its definition set. False means an argument could not be encoded, and then
// neither the history nor the terminal has been touched. True means the request was handed to the
// terminal, not that the drive accepted it.
bool CPVLApp::SendCommand(const CProgramLine* pLine) {
    CMainFrame* frame = GetMainFrame();
    const CCommandDef& def = *pLine->m_def;
    const CommandEncoding encoding = EncodeCommand(*pLine, frame->m_dlgVariables.GetVariables());
    if (encoding.unresolvedArg != 0) {
        // Zero means that all arguments were resolved; otherwise this is a number counted from 1.
        // The definition's m_args is indexed by it directly, the line's m_szArgs from 0: for
        // argument 2 the message takes m_args[2] and m_szArgs[1].
        const auto slot = static_cast<size_t>(encoding.unresolvedArg);
        AfxMessageBox(
            FormatText(TranslateString("The command %s is not sent: its argument %s does not take \"%s\"."),
                       {def.m_strName, def.m_args[slot].m_strDescription, pLine->m_szArgs[slot - 1]}),
            MB_OK | MB_ICONEXCLAMATION);
        return false;
    }

    CHistoryDlg& history = frame->m_dlgHistory;
    // The row is filled before the request goes out, so the command is already logged when its
    // reply arrives.
    const int row = history.NextRow();
    history.m_grid->SetTextMatrix(row, CHistoryDlg::COL_COMMANDS, encoding.displayText);
    history.m_grid->SetTextMatrix(row, CHistoryDlg::COL_PARSE, encoding.parseText);
    if (const char* mode = UserModeName(frame->GetMode()))
        history.m_grid->SetTextMatrix(row, CHistoryDlg::COL_MODE, TranslateString(mode));
    history.m_grid->SetTextMatrix(row, CHistoryDlg::COL_OPCODE, QString::number(def.m_nOpCode));
    history.ResetRowColours();
    history.ShowCurrentRow();

    frame->m_dlgTerminal.SendCodedRequest(def.m_nOpCode, encoding.data, encoding.digitCount,
                                          frame->m_bNewFirmware, encoding.mask);
    return true;
}

// Without an open program view and document nothing is inserted and the project is not marked as
// modified.
void CPVLApp::InsertProgramLine(const CProgramLine* pLine) {
    CMainFrame* frame = GetMainFrame();
    CProgramView* view = frame->GetProgramView();
    CProgramDoc* document = view ? view->GetProgramDoc() : nullptr;
    if (!document) return;
    ProgramLines& lines = *document->m_pProgram;
    const int current = view->GetCurrentLine();
    const int count = static_cast<int>(lines.size());
    if (frame->m_bInsertMode || current >= count) {
        // Keeps the position valid for insert: with five lines, 7 becomes 5, the end, and -1
        // becomes 0.
        const int at = std::clamp(current, 0, count);
        lines.insert(lines.begin() + at, *pLine);
        // The views are refreshed before the selection moves, since the line to select may not
        // have existed in them until now.
        document->UpdateAllViews(nullptr);
        view->SelectLine(at + 1, 0);
    } else {
        lines[static_cast<size_t>(current)] = *pLine;
        document->UpdateAllViews(nullptr);
        view->SelectLine(current, 0);
    }
    frame->SetProjectModified(true);
}
