/*
 * Carries the drive's frames over the middleware's RLY API and shows the traffic in a window.
 * Initialise opens the direct project and a working copy of the gateway project; OpenPLC then
 * opens the PLC of the active link, and SendFrame sends one command to it. The reply comes through
 * a callback to OnPLCReply, which hands it to the terminal window or passes a failure to
 * OnErrorResult, as CheckReplyDeadline does when no reply comes in time. A server that has gone
 * leaves the handles void, so Served and Reconnect open the projects again before they are used.
 */
#include "studio/link/QFServer.h"

#include <QFileInfo>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <filesystem>

#include "framework/dialogs/MessageBox.h"
#include "platform/files/Files.h"
#include "platform/places/Places.h"
#include "rlyapi.h"
#include "studio/link/DriveLinkHost.h"
#include "studio/link/DriveLinkState.h"
#include "studio/link/LinkResource.h"
#include "studio/link/MiddlewareFrames.h"
#include "studio/link/TerminalDlg.h"
#include "studio/link/TerminalText.h"
#include "studio/support/SettingsFile.h"
#include "studio/support/TextFormat.h"
#include "studio/support/Translate.h"

namespace fs = std::filesystem;

const char* const CQFServer::kDirectDefaultConfig =
    "[DEV]GATE:FALSE;REMOTE:TRUE;CPU:CPU1;DEV:COMPOWAYFDEVICE;[NET]NET:CompowayF;TMO:2000;FRAME:512;"
    "[DRVR]PORT:COM1,9600,Even,7,1;";
const char* const CQFServer::kRemoteDefaultConfig = settings::RemoteDefaultConfig.defaultValue;

namespace {

// The oldest client library the transport works with.
constexpr uint32_t kLeastVersion = 0x20003;
// The message a command that could not be sent posts to the transport.
constexpr UINT WM_QFSERVER_COMMAND_FAILED = WM_USER + 1;

// Buffer sizes of the RLY API.
constexpr int kPathBuffer = 1025;
constexpr int kNameBuffer = 1024;
constexpr int kKeyBuffer = 7;
constexpr int kCommentBuffer = 255;
constexpr int kSystemPathBuffer = 260;
// PLC names are cut to this.
constexpr qsizetype kPlcNameLength = 33;
// The default gateway configuration is read into a buffer this big.
constexpr qsizetype kDefaultConfigLength = 1023;

constexpr uint16_t kProjectReadWrite = 1;
constexpr uint16_t kProjectCreate = 5;
// Read/write, and the PLC for this program alone.
constexpr uint16_t kPlcOpenMode = 5;
constexpr uint16_t kPlcInUse = 0x4;

// The middleware can no longer be reached: its answers, and those of
// replies still outstanding when it went.
constexpr uint16_t kServerUnreachable = 0x8107;
// A command without a reply by its deadline.
constexpr uint16_t kNoReply = RLY_RESULT(RLY_ERROR, RLY_C_DRIVER, RLY_E_COMMS_FAILED);
// A command's reply may come this much later than its time-outs allow.
constexpr framework::Clock::Ms kReplyGrace{2000};

const QString kDirectName = CQFServer::kDirectPLC;
const QString kDefaultRemoteName = CQFServer::kDefaultGatewayPLC;
const QString kDirectComment = QStringLiteral(".");

// The direct link's defaults.
const QString kDefaultNode = QStringLiteral("1");
const QString kDefaultRetries = QStringLiteral("0");
const QString kDefaultTimeout = QStringLiteral("1000");
// The remote link's options.
constexpr int kRemoteTimeoutMs = 1000;

// The CompoWay/F end code of a request the drive refused.
constexpr int kDataError = 0x0F;

// Text goes to and from the API as UTF-8. The result is often a temporary, so its constData() is
// good only until the end of the expression that calls the API.
QByteArray Bytes(const QString& text) {
    return text.toUtf8();
}

// The network tool's name as a message shows it: a box that wraps the text
// keeps the name whole, its hyphen one that does not break.
QString WithToolNameWhole(QString text) {
    return text.replace(QStringLiteral("QF-Net"), QStringLiteral("QF\u2011Net"));
}

// A text buffer of the RLY API holding `text`.
std::vector<char> Buffer(const QString& text, int size) {
    std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
    const QByteArray bytes = Bytes(text).left(size - 1);
    std::copy(bytes.begin(), bytes.end(), buffer.begin());
    return buffer;
}

QString Text(const std::vector<char>& buffer) {
    return QString::fromUtf8(buffer.data());
}

bool IsOk(RLYRESULT result) {
    return RLY_CODE(result) == 0;
}

// Adds a PLC to a project; `key` gets the key the middleware gave it.
RLYRESULT AddPLC(uint16_t project, const QString& name, const QString& config, const QString& comment,
                 QString& key) {
    std::vector<char> nameBuffer = Buffer(name, kNameBuffer);
    std::vector<char> configBuffer = Buffer(config, RLY_CONFIG_BUFFER);
    std::vector<char> commentBuffer = Buffer(comment, kCommentBuffer);
    std::vector<char> keyBuffer(kKeyBuffer, '\0');
    const RLYRESULT result =
        RLYAddPLC(project, nameBuffer.data(), configBuffer.data(), commentBuffer.data(), keyBuffer.data());
    key = Text(keyBuffer);
    return result;
}

// The direct PLC's settings before the user changed any.
void SetDirectDefaults(QFPLCRecord& record) {
    record.config = CQFServer::kDirectDefaultConfig;
    record.comment = kDirectComment;
    record.node = kDefaultNode;
    record.retries = kDefaultRetries;
    record.timeout = kDefaultTimeout;
}

// The codes of a middleware that cannot be reached would tell the user
// nothing.
QString NoAnswerText() {
    return TranslateString("The middleware does not answer.");
}

// Field n (from 1) of a comma-separated value; the last there is when it
// has fewer.
QString Field(const QString& value, int n) {
    const QStringList fields = value.split(',');
    return fields.value(std::min<qsizetype>(n, fields.size()) - 1);
}

}  // namespace

CQFServer::CQFServer(IDriveLinkHost& host)
    : CDialog(IDD_QFSERVER), m_host(host), m_editLog(new QPlainTextEdit(this)) {
    setWindowTitle("Terminal");
    SetDlgCtrlID(m_editLog, IDC_QFSERVER_TRAFFIC);
    m_editLog->setReadOnly(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_editLog);
    MapMessage(WM_QFSERVER_COMMAND_FAILED, &CQFServer::OnCommandFailed);
}

CQFServer::~CQFServer() {
    Shutdown();
}

// The empty last component gives m_strDir a trailing separator, which matters because file names
// are appended to it as plain text. Initialise keeps this folder when it is given an empty one.
bool CQFServer::OnInitDialog() {
    CDialog::OnInitDialog();
    // The program folder, where the settings file lies as well.
    m_strDir = QString::fromStdString((platform::places::homeDir() / "").string());
    TranslateWindow(*this);
    return true;
}

// --- Life cycle ------------------------------------------------------------------------

uint8_t CQFServer::Initialise(const QString& dir, const QString& directProject,
                              const QString& remoteProject) {
    // The steps build on each other: the client library comes first, then the direct project with
    // its PLC, then the original gateway project, and last the working copy made from it.
    // m_bInitialised is set only when these have succeeded.
    if (RLY_FAILED(RLYInitialize())) return kNoMiddleware;
    uint32_t version = 0;
    if (!IsOk(RLYVersion(&version))) return kNoMiddleware;
    if (version < kLeastVersion) return kOldMiddleware;
    // A project that is still open ends the call. Reconnect gets past this because ForgetServer
    // has set both handles to 0.
    if (m_hDirectProject) return kDirectProjectFailed;
    if (m_hRemoteProject) return kRemoteProjectOpen;
    m_strInitDir = dir;
    m_strInitDirect = directProject;
    m_strInitRemote = remoteProject;
    if (!dir.isEmpty()) m_strDir = dir;
    if (!directProject.isEmpty()) m_strDirectProject = directProject;
    if (!remoteProject.isEmpty()) m_strRemoteProject = remoteProject;

    if (!OpenProject(m_strDirectProject, m_hDirectProject)) return kDirectProjectFailed;
    // ReadDirectPLC has to come before AddDirectPLC, which decides by m_direct.key whether the
    // stored PLC can be used as it is and otherwise copies the settings just read.
    if (DirectPLCExists(kDirectName)) {
        if (!ReadDirectPLC() || !AddDirectPLC()) return kDirectPlcNotRecreated;
    } else if (!AddDirectPLC()) {
        return kDirectPlcFailed;
    }
    // Noted before ClaimWorkingCopy points m_strRemoteProject at the copy. The original is opened
    // first so that the default gateway PLC is in it when it is copied.
    m_strRemoteOriginal = m_strRemoteProject;
    if (!OpenProject(m_strRemoteOriginal, m_hRemoteProject)) return kRemoteProjectFailed;
    if (!RemotePLCExists(kDefaultRemoteName) && !AddDefaultRemotePLC()) return kDefaultRemotePlcFailed;
    ClaimWorkingCopy();
    ExchangeRemoteAddress(false);
    ExchangeRemoteDevice(false);
    if (!MakeWorkingCopy()) return kRemoteProjectFailed;
    // A device named in the settings may not be in the project. The fallback has to come before
    // RefreshRemotePLCs, which picks the selected record by this name.
    if (!RemotePLCExists(m_remote.name)) m_remote.name = kDefaultRemoteName;
    RefreshRemotePLCs();

    std::vector<char> devices = Buffer("MX7", kNameBuffer);
    RLYRegisterDeviceTypes(devices.data());
    std::vector<char> networks = Buffer("VEXWAY,SPMA,ETHERNET,ETNTCPFINS", kNameBuffer);
    RLYRegisterNetworkTypes(networks.data());
    m_bInitialised = true;
    return kInitialised;
}

void CQFServer::Shutdown() {
    if (!m_bInitialised) return;
    m_bInitialised = false;
    m_pSelectedRemote = nullptr;
    m_remotePLCs.clear();
    ClosePLC();
    // "DIRECT" is the direct link's stored default; only a program's own
    // copy of it goes.
    if (m_direct.name != kDirectName) RLYDeletePLC(m_hDirectProject, Bytes(m_direct.name).constData());
    RLYCloseProject(m_hDirectProject);
    RLYCloseProject(m_hRemoteProject);
    m_hDirectProject = m_hRemoteProject = 0;
    RLYUninitialize();
    std::error_code ec;
    // Removed after the project is closed and while the claim is still held, so that no other
    // program can take the name and have its new file deleted.
    if (m_workingCopyClaim.isOpen()) fs::remove(fs::path((m_strDir + m_strRemoteProject).toStdString()), ec);
    m_workingCopyClaim.close();
    m_directClaim.close();
}

// Tries to open the file and, if that fails, to create it. The handle starts at 0, which the rest
// of the class reads as not open. The path buffer is filled afresh because the first call got it
// as writable memory.
bool CQFServer::OpenProject(const QString& fileName, uint16_t& handle) {
    handle = 0;
    std::vector<char> path = Buffer(m_strDir + fileName, kPathBuffer);
    RLYRESULT result = RLYOpenProject(0, nullptr, path.data(), kProjectReadWrite, &handle);
    if (RLY_FAILED(result)) {
        path = Buffer(m_strDir + fileName, kPathBuffer);
        result = RLYOpenProject(0, nullptr, path.data(), kProjectCreate, &handle);
    }
    return IsOk(result);
}

bool CQFServer::EnsureClient() {
    return !m_bClientLost || Reconnect();
}

// Takes the member handle itself, by reference, for two reasons: Reconnect and OpenProject may
// give it a new value, and its address tells which project file to open again. A copy of the
// direct handle would open the gateway's file. An answer other than kServerUnreachable counts as
// served, even an error.
bool CQFServer::Served(uint16_t& project) {
    if (!EnsureClient()) return false;
    std::vector<char> name(kNameBuffer, '\0');
    // Asking for the project's name reaches its server; a server that has
    // gone is replaced by this very call.
    if (project != 0 && RLYGetProjectName(project, name.data()) != kServerUnreachable) return true;
    const QString& file = &project == &m_hDirectProject ? m_strDirectProject : m_strRemoteProject;
    // The gone server's handle goes first: the new server may give the
    // reopened project the same number.
    if (project != 0) RLYCloseProject(project);
    return OpenProject(file, project);
}

// Gives an empty string when the name has no key or the call fails; PLCExists and the other
// callers take that as not there.
QString CQFServer::KeyOf(uint16_t project, const QString& name) {
    std::vector<char> key(kKeyBuffer, '\0');
    std::vector<char> spelt = Buffer(name, kNameBuffer);
    if (!IsOk(RLYKeyTranslate(project, key.data(), spelt.data(), kKeyBuffer, 0))) return QString();
    return Text(key);
}

bool CQFServer::PLCExists(uint16_t project, const QString& name) {
    return !KeyOf(project, name).isEmpty();
}

// Also false when the server cannot be reached, so a false does not prove that the PLC is missing.
bool CQFServer::RemotePLCExists(const QString& name) {
    return Served(m_hRemoteProject) && PLCExists(m_hRemoteProject, name);
}

// Name and key are set first, as AddDirectPLC needs both. Node, time-out and retries must all be
// in the stored configuration, or Initialise gives up with kDirectPlcNotRecreated.
bool CQFServer::ReadDirectPLC() {
    m_direct.name = kDirectName;
    m_direct.key = KeyOf(m_hDirectProject, kDirectName);
    if (m_direct.key.isEmpty()) return false;
    std::vector<char> config(RLY_CONFIG_BUFFER, '\0');
    std::vector<char> comment(kCommentBuffer, '\0');
    if (!IsOk(RLYGetPLCInfo(m_hDirectProject, Bytes(m_direct.key).constData(), nullptr, config.data(),
                            comment.data())))
        return false;
    m_direct.config = Text(config);
    m_direct.comment = Text(comment);
    return GetConfigItem(m_direct.config, "CompoWayF", "NodeNumber", 0, m_direct.node) &&
           GetConfigItem(m_direct.config, "NET", "TMO", 0, m_direct.timeout) &&
           GetConfigItem(m_direct.config, "CompoWayF", "NumberOfRetries", 0, m_direct.retries);
}

uint32_t CQFServer::GetDirectProjectConfig() {
    uint32_t value = 0;
    return IsOk(RLYGetProjectConfig(m_hDirectProject, 0, &value)) ? value : 0;
}

bool CQFServer::AddDirectPLC() {
    const bool direct = m_direct.name == kDirectName && !m_direct.key.isEmpty();
    if (GetDirectProjectConfig() == 0) {
        // No other program has the direct project open: the stored "DIRECT"
        // is this program's PLC as it is; without one it is made.
        if (direct) return true;
        m_direct = QFPLCRecord{};
        m_direct.name = kDirectName;
        SetDirectDefaults(m_direct);
    } else {
        // Another program uses "DIRECT": this one takes a copy of its own.
        if (!m_directClaim.isOpen())
            m_strDirectCopy = kDirectName + QString::number(ClaimNumberedName(kDirectName, 1, m_directClaim));
        // ClaimNumberedName counts from 1, so the copies are called DIRECT1, DIRECT2 and so on.
        // The claim is kept over a Reconnect, and with it the name.
        m_direct.name = m_strDirectCopy;
        // Clears away a PLC of this name left in the project by an earlier run; holding the claim
        // means that no other running program goes by that name.
        RLYDeletePLC(m_hDirectProject, Bytes(m_direct.name).constData());
        if (m_direct.config.isEmpty()) SetDirectDefaults(m_direct);
    }
    QString key;
    if (!IsOk(AddPLC(m_hDirectProject, m_direct.name, m_direct.config, m_direct.comment, key))) return false;
    m_direct.key = key;
    // These entries are set after the adding and then written with ChangeDirectPLCConfig. With the
    // defaults, TMO goes from the 2000 in kDirectDefaultConfig to 1000, and the node number and
    // retries, which that string lacks, are put in.
    SetConfigEntry(m_direct.config, "CompoWayF", "NodeNumber", m_direct.node);
    SetConfigEntry(m_direct.config, "NET", "TMO", m_direct.timeout);
    SetConfigEntry(m_direct.config, "CompoWayF", "NumberOfRetries", m_direct.retries);
    ChangeDirectPLCConfig(m_direct.name, m_direct.config);
    return true;
}

// Uses the built-in configuration, because on the first Initialise m_strRemoteDefaultConfig has
// not been read from the settings yet.
bool CQFServer::AddDefaultRemotePLC() {
    m_remote.name = kDefaultRemoteName;
    QString key;
    return IsOk(AddPLC(m_hRemoteProject, kDefaultRemoteName, kRemoteDefaultConfig, kDirectComment, key));
}

// Returns with the claim open; the number belongs to this program until the claim is closed. A
// mutex that existed already is someone else's, so with 1 and 2 taken a search from 1 gives 3.
int CQFServer::ClaimNumberedName(const QString& prefix, int first, platform::ipc::NamedMutex& claim) {
    for (int n = first;; ++n) {
        bool existed = true;
        if (!claim.create(Bytes(prefix + QString::number(n)).toStdString(), &existed) && !existed) return n;
        claim.close();
    }
}

void CQFServer::ClaimWorkingCopy() {
    // After a Reconnect the claim is still open, and only the last line is needed to point
    // m_strRemoteProject at the same copy again.
    if (!m_workingCopyClaim.isOpen()) {
        // A copy that another program works on is held by its claim; a copy
        // left behind by one that ended is free again.
        const QString base = QFileInfo(m_strRemoteOriginal).completeBaseName();
        for (int n = 0;; ++n) {
            // A claimed name is not enough, as its file may still be in use. If 0 is claimed
            // elsewhere and the file of 1 is in use, n becomes 1, the claim is let go and the
            // search goes on from 2.
            n = ClaimNumberedName(base, n, m_workingCopyClaim);
            m_strWorkingCopy = base + QString::number(n) + ".rly";
            const fs::path file((m_strDir + m_strWorkingCopy).toStdString());
            std::error_code ec;
            if (!fs::exists(file, ec) || !platform::files::isFileInUse(file)) break;
            m_workingCopyClaim.close();
        }
    }
    m_strRemoteProject = m_strWorkingCopy;
}

// Copies the whole project file one way or the other, with the project closed meanwhile, and ends
// by opening the working copy. In Initialise the project closed here is the original, so this is
// where m_hRemoteProject changes over to the copy. With bBack the copy is written over the
// original.
bool CQFServer::CopyWorkingCopy(bool bBack) {
    if (!EnsureClient()) return false;
    RLYCloseProject(m_hRemoteProject);
    m_hRemoteProject = 0;
    const fs::path original((m_strDir + m_strRemoteOriginal).toStdString());
    const fs::path copy((m_strDir + m_strRemoteProject).toStdString());
    const fs::path& from = bBack ? copy : original;
    std::error_code ec;
    if (const auto bytes = platform::files::readFile(from))
        platform::files::writeFileAtomic(bBack ? original : copy, *bytes, ec);
    return OpenProject(m_strRemoteProject, m_hRemoteProject);
}

bool CQFServer::MakeWorkingCopy() {
    return CopyWorkingCopy(false);
}

bool CQFServer::SaveWorkingCopy() {
    return CopyWorkingCopy(true);
}

// --- Settings of the remote link ---------------------------------------------------

void CQFServer::ExchangeRemoteAddress(bool bWriteOnly) {
    const CSettingsFile file = CSettingsFile::Program();
    if (!bWriteOnly) {
        m_remote.node = QString::number(file.ReadInt(settings::RemoteCompoWayFNode));
        m_remote.unitAddress = QString::number(file.ReadInt(settings::RemoteDa2));
    }
    file.WriteAll(
        {{settings::RemoteCompoWayFNode, m_remote.node}, {settings::RemoteDa2, m_remote.unitAddress}});
}

void CQFServer::ExchangeRemoteDevice(bool bWriteOnly) {
    const CSettingsFile file = CSettingsFile::Program();
    if (!bWriteOnly) {
        m_remote.name = file.ReadText(settings::RemoteDevice);
        m_strRemoteDefaultConfig = file.ReadText(settings::RemoteDefaultConfig).left(kDefaultConfigLength);
    }
    file.WriteAll(
        {{settings::RemoteDevice, m_remote.name}, {settings::RemoteDefaultConfig, m_strRemoteDefaultConfig}});
}

bool CQFServer::GetSystemPath(QString& out) {
    std::vector<char> path(kSystemPathBuffer, '\0');
    if (!IsOk(RLYGetSystemPath(path.data(), kSystemPathBuffer))) return false;
    out = Text(path);
    return true;
}

// --- The PLC of the link ---------------------------------------------------------------

bool CQFServer::OpenPLC() {
    // A server known to be gone is replaced before anything is opened. With a PLC already open the
    // answer is false.
    if (m_bServerLost && !Reconnect()) return false;
    if (ActivePLC()) return false;
    uint16_t result = OpenActivePLC();
    // A server that ended while no PLC was open is first heard of here: its
    // projects went with it, and the next server serves the link.
    if (result == kServerUnreachable && Reconnect()) result = OpenActivePLC();
    // Makes the next OpenPLC begin with Reconnect instead of trying the dead handles.
    if (result == kServerUnreachable) m_bServerLost = true;
    return IsOk(result);
}

void CQFServer::TellNoAnswer() {
    AfxMessageBox(NoAnswerText(), MB_OK | MB_ICONWARNING);
}

QString CQFServer::OpenFailure() {
    if (!ServesActiveLink()) return NoAnswerText();
    return FormatText(TranslateString("The middleware PLC %s cannot be opened."), {PLCName()});
}

uint16_t CQFServer::OpenActivePLC() {
    uint16_t& project = m_bDirect ? m_hDirectProject : m_hRemoteProject;
    // The settings' services close the gateway project and open it again
    // (as closing a PLC does its project), and leave it closed when the
    // server does not answer meanwhile.
    if (project == 0 && !Served(project)) return kServerUnreachable;
    std::vector<char> name = Buffer(PLCName(), kNameBuffer);
    uint16_t opened = 0;
    const RLYRESULT result = RLYOpenPLC(project, name.data(), kPlcOpenMode, &opened);
    if (IsOk(result)) ActivePLC() = opened;
    return result;
}

void CQFServer::ClosePLC() {
    // What the closed PLC still owes is answered (aborted), and not awaited.
    m_nAbandoned = m_nOutstanding;
    m_replyDeadline.reset();
    // Both links are gone through, whichever is active. The count of abandoned commands set above
    // makes OnPLCReply drop as many replies as were outstanding: with two outstanding, the next
    // two are only counted.
    struct Side {
        uint16_t& plc;
        uint16_t& project;
        const QString& file;
    };
    for (const Side& side : {Side{m_hDirectPLC, m_hDirectProject, m_strDirectProject},
                             Side{m_hRemotePLC, m_hRemoteProject, m_strRemoteProject}}) {
        if (!side.plc) continue;
        const RLYRESULT result = RLYClosePLC(side.plc);
        if (result == kServerUnreachable) {
            // The connection went with the middleware.
            ForgetServer();
            // ForgetServer has set the handles of both links to 0, so nothing is left to close on
            // the other side.
            return;
        }
        if (!IsOk(result)) {
            AfxMessageBox(
                FormatText(TranslateString("The connection to the middleware PLC %s cannot be closed."),
                           {PLCName()}),
                MB_OK);
            continue;
        }
        side.plc = 0;
        // If the project does not open again its handle is 0, and the next Served or OpenActivePLC
        // makes another try.
        if (IsOk(RLYCloseProject(side.project))) OpenProject(side.file, side.project);
    }
}

// Drops what this program holds of the server without calling it, because the handles mean nothing
// any more. The counters go too, since replies from that server are no longer waited for.
void CQFServer::ForgetServer() {
    m_bServerLost = true;
    m_hDirectPLC = m_hRemotePLC = 0;
    m_hDirectProject = m_hRemoteProject = 0;
    m_nOutstanding = m_nAbandoned = 0;
    m_replyDeadline.reset();
    m_pSelectedRemote = nullptr;
    m_remotePLCs.clear();
}

bool CQFServer::Reconnect() {
    // The middleware client of this thread went with the server; the next
    // one starts a server again.
    ForgetServer();
    RLYUninitialize();
    m_bInitialised = false;
    // Initialise takes m_strRemoteProject as the original when it gets an empty name; left as it
    // was, the working copy would become the original. Initialise then copies the original over
    // the working copy, so changes not stored with SaveWorkingCopy are not kept.
    m_strRemoteProject = m_strRemoteOriginal;
    // What Initialise asks of the server goes to the client it makes.
    m_bClientLost = false;
    // Initialise calls Served, and with m_bClientLost still set EnsureClient would call Reconnect
    // again without end. On failure m_bServerLost stays set from ForgetServer, so the next OpenPLC
    // tries once more.
    if (Initialise(m_strInitDir, m_strInitDirect, m_strInitRemote) != kInitialised) {
        m_bClientLost = true;
        return false;
    }
    m_bServerLost = false;
    return true;
}

// --- Frames ------------------------------------------------------------------------------

QString CQFServer::ToCompoWayF(const QString& frame) {
    // The :: picks the free function; without it this member would call itself.
    return ::ToCompoWayF(frame);
}

QString CQFServer::ToFinsText(const QString& text) {
    return ::ToFinsText(text);
}

void CQFServer::LogTraffic(const QString& text, const QString& end) {
    m_host.LinkState().m_dlgTerminal.WriteLog(CTerminalDlg::TimeStamp() + text + end);
}

void CQFServer::SendFrame(const QString& compoWayF) {
    const QByteArray data =
        m_bDirect ? DirectCommandData(m_direct.node, compoWayF) : RemoteCommandData(m_remote.node, compoWayF);
    // Made for the log and the window only; the middleware gets data unchanged.
    const QString shown = HideAccessCodeInData(ShownData(data));
    if (m_host.LinkState().m_bDebug)
        AppendLog((m_nRetry > 0 ? QStringLiteral("\r%1) ").arg(m_nRetry) : QString()) + shown + "->");
    LogTraffic(shown, QString());
    // The result is not looked at, because a refused command comes back later through
    // OnCommandFailed. The direct link uses the time-out and retries of its PLC record, the remote
    // link fixed ones.
    if (m_bDirect)
        PLCCommand("RAW_COMMAND", data, m_direct.timeout.toInt(), m_direct.retries.toInt(),
                   "[INFO]UNITADDR:");
    else
        PLCCommand("RAW_FINS_COMMAND", data, kRemoteTimeoutMs, kRawRetriesOfPlc,
                   "[INFO]UNITADDR:" + m_remote.unitAddress + ";");
}

bool CQFServer::PLCCommand(const QString& commandName, const QByteArray& data, int timeoutMs, int retries,
                           const QString& info) {
    void* block = nullptr;
    void* options = nullptr;
    void* command = nullptr;
    RLYRESULT result = RLYCreateParameterBlock(kRawOptionsType, kRawOptionsLength, &block, &options);
    if (IsOk(result)) {
        // Filled before the block is extended: RLYExtendParameterBlock gets the address of the
        // block pointer and may change it, so options is not used after that.
        FillRawOptions(static_cast<uint8_t*>(options), timeoutMs, retries, info);
        result = RLYExtendParameterBlock(
            kRawCommandType, static_cast<int32_t>(data.size()) + kRawCommandSpare, 0, &block, &command);
    }
    if (IsOk(result)) {
        FillRawCommand(static_cast<uint8_t*>(command), commandName, data);
        auto* parameters = static_cast<RLYPARAMETERBLOCK*>(block);
        // The this pointer goes along as the callback's parameter, so the window has to outlive
        // the commands it has sent.
        result = RLYPLCCommand(ActivePLC(), kRawCommand, parameters, parameters->wLength,
                               &CQFServer::PLCCommandHelper, reinterpret_cast<intptr_t>(this));
    }
    if (block) RLYDeleteParameterBlock(block);
    if (!IsOk(result)) {
        // Refused at once: no reply will come. It is answered as one that
        // failed, after this sending is over.
        PostMessage(WM_QFSERVER_COMMAND_FAILED, result);
        return false;
    }
    ++m_nOutstanding;
    // kRawRetriesOfPlc is a marker and not a number of tries, so it counts as one. The direct link
    // with 1000 ms and 0 retries gets 1000 * 1 + 2000 = 3000 ms; with 2 retries it gets 1000 * 3 +
    // 2000 = 5000 ms.
    const int tries = retries == kRawRetriesOfPlc ? 1 : retries + 1;
    m_replyDeadline = framework::Clock::now() + framework::Clock::Ms(timeoutMs) * tries + kReplyGrace;
    return true;
}

int32_t CQFServer::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* lpResults, uint16_t wResult,
                                    intptr_t lParam) {
    return reinterpret_cast<CQFServer*>(lParam)->OnPLCReply(hPLC, wCommand, lpResults, wResult);
}

int CQFServer::OnPLCReply(uint16_t hPLC, uint16_t wCommand, const void* lpResults, uint16_t wResult) {
    if (m_nOutstanding > 0) --m_nOutstanding;
    // Abandoned commands were sent before those still awaited, so the first replies to come in are
    // taken for theirs and dropped. Without this a late reply would pass as the answer to a newer
    // frame.
    if (m_nAbandoned > 0) {
        --m_nAbandoned;
        return 0;
    }
    if (!IsPLCOpen() || hPLC != ActivePLC()) return 0;
    if (RLY_FAILED(wResult)) {
        m_replyDeadline.reset();
        OnErrorResult(wResult);
        return 0;
    }
    if (wCommand != kRawCommand || !lpResults) return 1;
    const std::optional<RawResult> raw = ReadRawResult(lpResults);
    // An answer without a result answers nothing: the frame is still awaited.
    if (!raw || !raw->complete || raw->raw.isEmpty()) return 1;
    // A usable answer ends the waiting and gives the next frame its full number of retries, even
    // when the drive refused the request.
    m_replyDeadline.reset();
    m_nRetry = 0;
    const DriveLinkState& state = m_host.LinkState();
    CTerminalDlg& link = state.m_dlgTerminal;
    const RebuiltReply rebuilt = RebuildReply(raw->raw, !m_bDirect, link.m_strFrame);
    if (state.m_bDebug) AppendLog(rebuilt.text + "\r");
    LogTraffic(rebuilt.text, "\r\n");
    // Tested before framed, which is true only for end code 0: otherwise a refusal would take the
    // link off line.
    if (rebuilt.endCode == kDataError) {
        // The drive refused the request: the frame is answered as failed, so
        // that the operation it belongs to goes on as after any refusal.
        link.ReplyArrived(link.m_strFrame);
        link.m_bReplyError = true;
        AfxMessageBox(FormatText(TranslateString("(%s) Data error. "),
                                 {rebuilt.text.size() > 15 ? rebuilt.text.mid(5, 10) : QString()}),
                      MB_OK);
        link.DispatchReply();
        return 1;
    }
    // Reached with an end code other than 0 and 0F, with a text too short for one, or without ETX;
    // the frame is not sent again in these cases.
    if (!rebuilt.framed) {
        m_host.GoOffline();
        AfxMessageBox(TranslateString("A communication error occurred."), MB_OK);
        return 0;
    }
    link.ReplyArrived(rebuilt.reply);
    link.DispatchReply();
    return 1;
}

// An unreachable server and a locked PLC end the link at once, as sending again cannot help. Other
// failures on the direct link are tried again; when the retries are used up, or on the remote
// link, the link goes off line.
void CQFServer::OnErrorResult(uint16_t result) {
    if (result == kServerUnreachable) {
        m_bServerLost = true;
        m_host.GoOffline();
        TellServerLost();
        return;
    }
    // Another program holds the PLC exclusively (QF-Net with it open, say):
    // no try gets through until that program lets it go.
    if (RLY_CODE(result) == RLY_E_LOCKED) {
        const QString message =
            FormatText(WithToolNameWhole(TranslateString("The middleware PLC %s is locked: another program, "
                                                         "such as QF-Net, has it open exclusively.\nClose it "
                                                         "there, then go on line again.")),
                       {PLCName()});
        m_host.GoOffline();
        AfxMessageBox(message, MB_OK | MB_ICONWARNING);
        return;
    }
    // With retries at 2 the frame goes out three times: m_nRetry goes from 0 to 1 and 2, and the
    // third failure falls through. These come on top of the retries handed to the middleware in
    // SendFrame.
    if (m_bDirect && m_nRetry < m_direct.retries.toInt()) {
        ++m_nRetry;
        m_host.LinkState().m_dlgTerminal.SendCurrentFrame();
        return;
    }
    m_host.GoOffline();
    // A reply held up by a server that was stopped (or has gone) meanwhile:
    // closing the PLC found the server unreachable.
    if (m_bServerLost) TellServerLost();
}

void CQFServer::TellServerLost() {
    // A server that has gone is replaced by the next call, and the link goes
    // on with it at the next On-Line; a stopped one holds its place.
    if (ServesActiveLink())
        AfxMessageBox(TranslateString("The connection to the middleware has been lost."),
                      MB_OK | MB_ICONERROR);
    else
        TellNoAnswer();
}

// The message was posted, so the link may have been closed by the time it comes; then there is
// nothing left to answer.
LRESULT CQFServer::OnCommandFailed(WPARAM wParam, LPARAM) {
    if (IsPLCOpen()) OnErrorResult(static_cast<uint16_t>(wParam));
    return 0;
}

// A command past its deadline is given up but still counted. Say one is outstanding: m_nAbandoned
// becomes 1, and sending again makes two outstanding. The late first reply is then dropped and the
// second is used.
void CQFServer::CheckReplyDeadline() {
    if (!m_replyDeadline || framework::Clock::now() <= *m_replyDeadline) return;
    // Cleared first, because OnErrorResult may send the frame again and so set a new deadline that
    // must stay.
    m_replyDeadline.reset();
    // The reply may still come; it is not awaited any more.
    if (m_nOutstanding > m_nAbandoned) ++m_nAbandoned;
    OnErrorResult(kNoReply);
}

// --- Configuration strings -------------------------------------------------------------

bool CQFServer::GetConfigItem(const QString& config, const QString& section, const QString& key, int item,
                              QString& out) {
    // Item 0 asks for the whole value, a higher one for a single field. From a PORT of
    // COM1,9600,Even,7,1 item 2 gives 9600, and item 9 gives the last field, 1. On failure out
    // keeps its value.
    std::vector<char> value(RLY_CONFIG_BUFFER, '\0');
    if (!IsOk(RLYGetConfigEntry(Bytes(config).constData(), Bytes(section).constData(), Bytes(key).constData(),
                                value.data(), static_cast<uint16_t>(value.size()))))
        return false;
    out = item > 0 ? Field(Text(value), item) : Text(value);
    return true;
}

bool CQFServer::SetConfigEntry(QString& config, const QString& section, const QString& key,
                               const QString& value) {
    // Works on a copy, so that config is unchanged when the call fails.
    std::vector<char> copy = Buffer(config, RLY_CONFIG_BUFFER);
    if (!IsOk(RLYSetConfigEntry(copy.data(), Bytes(section).constData(), Bytes(key).constData(),
                                Bytes(value).constData())))
        return false;
    config = Text(copy);
    return true;
}

QString CQFServer::GetPLCConfigEntry(const QString& section, const QString& key, int item, bool direct,
                                     const QString& plcName) {
    // An empty plcName means the PLC of the chosen link, an empty section the whole configuration.
    // A failure gives an empty string, the same as an entry without a value.
    uint16_t& project = direct ? m_hDirectProject : m_hRemoteProject;
    if (!Served(project)) return QString();
    const QString name = !plcName.isEmpty() ? plcName : direct ? m_direct.name : m_remote.name;
    const QString plcKey = KeyOf(project, name);
    if (plcKey.isEmpty()) return QString();
    std::vector<char> config(RLY_CONFIG_BUFFER, '\0');
    std::vector<char> comment(kCommentBuffer, '\0');
    if (!IsOk(RLYGetPLCInfo(project, Bytes(plcKey).constData(), nullptr, config.data(), comment.data())))
        return QString();
    if (section.isEmpty()) return Text(config);
    QString value;
    GetConfigItem(Text(config), section, key, item, value);
    return value;
}

bool CQFServer::SetPLCConfigEntry(const QString& value, const QString& section, const QString& key,
                                  bool direct, const QString& plcName) {
    // Reads the stored configuration, changes one entry and writes the whole back, so the other
    // entries are kept. The copies in m_direct and m_remotePLCs are not brought up to date.
    uint16_t& project = direct ? m_hDirectProject : m_hRemoteProject;
    if (!Served(project)) return false;
    const QString name = !plcName.isEmpty() ? plcName : direct ? m_direct.name : m_remote.name;
    const QString plcKey = KeyOf(project, name);
    if (plcKey.isEmpty()) return false;
    std::vector<char> config(RLY_CONFIG_BUFFER, '\0');
    std::vector<char> comment(kCommentBuffer, '\0');
    if (!IsOk(RLYGetPLCInfo(project, Bytes(plcKey).constData(), nullptr, config.data(), comment.data())) ||
        !IsOk(RLYSetConfigEntry(config.data(), Bytes(section).constData(), Bytes(key).constData(),
                                Bytes(value).constData())))
        return false;
    return IsOk(RLYChangePLC(project, Bytes(plcKey).constData(), nullptr, config.data(), nullptr));
}

bool CQFServer::ChangeDirectPLCConfig(const QString& name, const QString& config) {
    if (!Served(m_hDirectProject)) return false;
    const QString key = KeyOf(m_hDirectProject, name);
    if (key.isEmpty()) return false;
    std::vector<char> text = Buffer(config, RLY_CONFIG_BUFFER);
    return IsOk(RLYChangePLC(m_hDirectProject, Bytes(key).constData(), nullptr, text.data(), nullptr));
}

// --- Gateway PLCs ----------------------------------------------------------------------

bool CQFServer::RefreshRemotePLCs() {
    m_pSelectedRemote = nullptr;
    m_remotePLCs.clear();
    return Served(m_hRemoteProject) && !RLY_FAILED(RLYEnumPLCs(m_hRemoteProject, &CQFServer::EnumPLCsProc,
                                                               reinterpret_cast<intptr_t>(this)));
}

int32_t CQFServer::EnumPLCsProc(const char* key, const char* name, const char* config, const char* comment,
                                intptr_t lParam) {
    auto* self = reinterpret_cast<CQFServer*>(lParam);
    if (!self) return 0;
    auto record = std::make_unique<QFPLCRecord>();
    record->key = QString::fromUtf8(key);
    record->name = QString::fromUtf8(name);
    record->config = QString::fromUtf8(config);
    record->comment = QString::fromUtf8(comment);
    self->AddRemoteRecord(std::move(record));
    return 1;
}

// Only the record of the current gateway PLC gets node and unit address, as these come from the
// settings and not from the middleware. m_pSelectedRemote stays valid when the vector grows, since
// the vector holds pointers and the records themselves do not move.
void CQFServer::AddRemoteRecord(std::unique_ptr<QFPLCRecord> record) {
    if (record->name == m_remote.name) {
        record->node = m_remote.node;
        record->unitAddress = m_remote.unitAddress;
        m_pSelectedRemote = record.get();
    }
    m_remotePLCs.push_back(std::move(record));
}

bool CQFServer::ServedOrTold(uint16_t& project) {
    if (Served(project)) return true;
    TellNoAnswer();
    return false;
}

void CQFServer::Warn(const QString& what, uint16_t result) {
    if (result == kServerUnreachable) {
        TellNoAnswer();
        return;
    }
    AfxMessageBox(
        QString::asprintf("%s 0x%X,0x%X\n", qPrintable(what), RLY_COMPONENT(result), RLY_CODE(result)),
        MB_OK | MB_ICONWARNING);
}

bool CQFServer::AddRemotePLC(const QString& plcName) {
    if (!ServedOrTold(m_hRemoteProject)) return false;
    QString key;
    RLYRESULT result =
        AddPLC(m_hRemoteProject, plcName.left(kPlcNameLength), m_strRemoteDefaultConfig, kDirectComment, key);
    if (IsOk(result)) {
        std::vector<char> config = Buffer(m_strRemoteDefaultConfig, RLY_CONFIG_BUFFER);
        result = RLYChangePLC(m_hRemoteProject, Bytes(key).constData(), nullptr, config.data(), nullptr);
    }
    if (!IsOk(result)) {
        Warn("RLYAddPLC", result);
        return false;
    }
    return true;
}

bool CQFServer::EditRemotePLC(const QString& name) {
    if (!ServedOrTold(m_hRemoteProject)) return false;
    const QString key = KeyOf(m_hRemoteProject, name);
    if (key.isEmpty()) return false;
    char empty[RLY_CONFIG_BUFFER] = {};
    const RLYRESULT result = RLYChangePLC(m_hRemoteProject, Bytes(key).constData(), nullptr, empty, nullptr);
    // Code 1 is taken as done too, so it brings up no message.
    if (RLY_CODE(result) == 0 || RLY_CODE(result) == 1) return true;
    Warn("RLYChangePLC", result);
    return false;
}

bool CQFServer::IsPLCInUse(const QString& name) {
    uint16_t& project = m_bDirect ? m_hDirectProject : m_hRemoteProject;
    uint16_t status = 0;
    const RLYRESULT result =
        Served(project) ? RLYGetPLCStatus(project, Bytes(name.left(kPlcNameLength)).constData(), &status)
                        : kServerUnreachable;
    if (!IsOk(result)) {
        Warn("RLYGetStatusPLC", result);
        return false;
    }
    return (status & kPlcInUse) != 0;
}

bool CQFServer::CanDeleteRemotePLC(const QString& name) {
    return name != kDefaultRemoteName && !IsPLCInUse(name);
}

bool CQFServer::DeleteRemotePLC(const QString& plcName) {
    // Cut as AddRemotePLC cuts it, so that a long name finds the PLC stored under its first 33
    // characters.
    const QString name = plcName.left(kPlcNameLength);
    if (name == kDefaultRemoteName) {
        AfxMessageBox(TranslateString("The gateway PLC \"Default\" cannot be removed."),
                      MB_OK | MB_ICONWARNING);
        return false;
    }
    if (!ServedOrTold(m_hRemoteProject)) return false;
    if (IsPLCInUse(name)) {
        AfxMessageBox(
            FormatText(TranslateString("The gateway PLC %s is in use and cannot be removed."), {name}),
            MB_OK | MB_ICONWARNING);
        return false;
    }
    const RLYRESULT result = RLYDeletePLC(m_hRemoteProject, Bytes(name).constData());
    if (!IsOk(result)) {
        Warn("RLYDeletePLC", result);
        return false;
    }
    return true;
}

// Puts the gateway project back to the records of the last RefreshRemotePLCs; names lists PLCs to
// remove if they have no record. With records A and B, a project of A and C and the names A and C,
// B is added again, A and B get their recorded settings and C is deleted.
void CQFServer::RestoreRemotePLCs(const QStringList& names) {
    if (!Served(m_hRemoteProject)) return;
    for (const auto& record : m_remotePLCs) {
        if (!RemotePLCExists(record->name) && AddRemotePLC(record->name))
            record->key = KeyOf(m_hRemoteProject, record->name);
    }
    // Comes after the adding, since a PLC added again has a new key and the change goes by key.
    for (const auto& record : m_remotePLCs) {
        std::vector<char> name = Buffer(record->name, kNameBuffer);
        std::vector<char> config = Buffer(record->config, RLY_CONFIG_BUFFER);
        std::vector<char> comment = Buffer(record->comment, kCommentBuffer);
        RLYChangePLC(m_hRemoteProject, Bytes(record->key).constData(), name.data(), config.data(),
                     comment.data());
    }
    for (const QString& name : names) {
        const bool recorded = std::any_of(m_remotePLCs.begin(), m_remotePLCs.end(),
                                          [&](const auto& record) { return record->name == name; });
        if (!recorded) DeleteRemotePLC(name);
    }
    // The link's own name, node and unit address go back to those of the selected record; without
    // a selection m_remote stays as it is.
    if (m_pSelectedRemote) {
        m_remote.name = m_pSelectedRemote->name;
        m_remote.node = m_pSelectedRemote->node;
        m_remote.unitAddress = m_pSelectedRemote->unitAddress;
    }
}

// --- The traffic window ----------------------------------------------------------------

void CQFServer::AppendLog(const QString& text) {
    m_strLog = AppendTrafficText(m_strLog, text);
    // A hidden window gets its text when it is shown.
    if (isVisible()) ShowLog();
}

void CQFServer::ShowLog() {
    m_editLog->setPlainText(QString(m_strLog).remove('\r'));
    // Setting the text puts the cursor at the start; this brings the newest traffic into view.
    m_editLog->moveCursor(QTextCursor::End);
}

void CQFServer::showEvent(QShowEvent* event) {
    ShowLog();
    CDialog::showEvent(event);
}
