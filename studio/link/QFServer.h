#pragma once

// The middleware transport: KivoStudio's client of the PLC-network
// middleware, reached only through the RLY API of librlyapi32. It gives the
// drive link a way to the drive that does not use the program's own serial
// port: the message layer's frames travel as CompoWay/F text on a serial
// line that the middleware drives itself (the direct link), or as FINS data
// through a serial unit of a gateway PLC on a PLC network (the remote link).
// MiddlewareFrames.h holds the framing; this class holds the link.
//
// It keeps two middleware projects in the program folder: KDDIRECT.rly,
// whose PLC "DIRECT" is the direct link's default definition, and
// KDREMOTE.rly with the gateway PLCs ("Default" among them), of which each
// running program works on a copy of its own (KDREMOTE<n>.rly). A program
// that finds the direct project open in another program uses a PLC of its
// own, DIRECT<n>. Names are claimed by named mutexes held for the life of
// the program, so two programs never share or remove each other's PLC or
// copy.
//
// The window (template 130, "Terminal") shows the middleware traffic while
// the Debug setting is on; the main frame makes it hidden and calls
// Initialise; 0 means the middleware link can be used. The transport sees
// the main frame as the drive link's host (DriveLinkHost.h): the rebuilt
// replies go to its message layer, and a failed link takes it off line.
//
// Every command waits for its reply at most its time-out for each try and
// some grace; a command without a reply, or one the middleware refuses at
// once, counts as an error result: the direct link sends the frame again as
// often as the direct PLC's NumberOfRetries allows, and then (the remote
// link at once) the program goes off line. A PLC that another program holds
// exclusively (the middleware answers that it is locked) is not tried again:
// the program goes off line and says so. A middleware that can no longer
// be reached takes the program off line with a message: that the connection
// has been lost when its server has gone, that it does not answer when its
// server is stopped (no other can start meanwhile); going on line again
// connects to it anew. The services of the connection settings open their
// project again in the server that replaced one that has gone, and go on;
// after an On-Line that found the server stopped, they connect to it anew
// once it answers again. A project that a service closed and could not open
// again while the server was stopped is opened by the next On-Line.
//
// GUI thread only: the RLY calls and their replies run on the thread that
// initialised the middleware client.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/clock/Clock.h"
#include "framework/dialogs/Dialog.h"
#include "framework/window/Wnd.h"
#include "platform/ipc/NamedMutex.h"

class IDriveLinkHost;
class QPlainTextEdit;

// One middleware PLC as the transport keeps it.
struct QFPLCRecord {
    QString key;
    QString name;
    QString config;
    QString comment;
    QString node;         // direct: [CompoWayF] NodeNumber; gateway: the drive's CompoWay/F node
    QString retries;      // direct: [CompoWayF] NumberOfRetries
    QString timeout;      // direct: [NET] TMO
    QString unitAddress;  // gateway: the serial unit's address (DA2)
};

class CQFServer : public CDialog {
public:
    // Results of Initialise.
    enum : uint8_t {
        kInitialised = 0,
        kOldMiddleware = 1,
        kNoMiddleware = 2,
        kDirectProjectFailed = 3,
        kRemoteProjectOpen = 4,
        kRemoteProjectFailed = 6,
        kDirectPlcFailed = 7,
        kDefaultRemotePlcFailed = 8,
        kDirectPlcNotRecreated = 9,
    };

    // The direct project's default PLC, and the gateway PLC every remote
    // project keeps.
    static constexpr const char* kDirectPLC = "DIRECT";
    static constexpr const char* kDefaultGatewayPLC = "Default";
    static const char* const kDirectDefaultConfig;
    static const char* const kRemoteDefaultConfig;

    explicit CQFServer(IDriveLinkHost& host);
    ~CQFServer() override;

    bool OnInitDialog() override;

    // Empty texts keep the program folder, "KDDIRECT.rly" and "KDREMOTE.rly".
    uint8_t Initialise(const QString& dir, const QString& directProject, const QString& remoteProject);
    // Closes what is open and lets the middleware go; the working copy goes.
    void Shutdown();

    // The PLC of the link in use (m_bDirect); false when it is open already
    // or cannot be opened.
    bool OpenPLC();
    void ClosePLC();
    bool IsPLCOpen() const { return m_hDirectPLC != 0 || m_hRemotePLC != 0; }
    // The PLC of the link in use.
    QString PLCName() const { return m_bDirect ? m_direct.name : m_remote.name; }
    // Why OpenPLC failed, in words for the user: a middleware that does not
    // answer (stopped: it holds its place, and no server replaces it), or
    // else the PLC.
    QString OpenFailure();

    // --- The framing (MiddlewareFrames.h) and sending
    static QString ToCompoWayF(const QString& frame);
    static QString ToFinsText(const QString& text);
    // Sends the CompoWay/F text of the frame in flight on the link in use.
    void SendFrame(const QString& compoWayF);
    // The raw command with its parameter block; false when the middleware
    // refused it at once.
    bool PLCCommand(const QString& commandName, const QByteArray& data, int timeoutMs, int retries,
                    const QString& info);
    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* lpResults, uint16_t wResult,
                                    intptr_t lParam);
    int OnPLCReply(uint16_t hPLC, uint16_t wCommand, const void* lpResults, uint16_t wResult);
    // The message layer's tick: a command past its deadline ends as an
    // error result.
    void CheckReplyDeadline();

    // --- Services of the connection settings
    // An entry (field `item` of it, from 1; 0 the whole value) of the stored
    // configuration of the link's PLC or of `plcName`; with no section the
    // whole configuration. Empty when the PLC is not found.
    QString GetPLCConfigEntry(const QString& section, const QString& key, int item, bool direct,
                              const QString& plcName = QString());
    // Sets one entry in the stored configuration of the link's PLC or of
    // `plcName` (of the direct project when `direct`).
    bool SetPLCConfigEntry(const QString& value, const QString& section, const QString& key, bool direct,
                           const QString& plcName = QString());
    static bool GetConfigItem(const QString& config, const QString& section, const QString& key, int item,
                              QString& out);
    static bool SetConfigEntry(QString& config, const QString& section, const QString& key,
                               const QString& value);
    bool ChangeDirectPLCConfig(const QString& name, const QString& config);
    // The gateway PLCs read afresh; false, and none listed, when no server
    // serves the project (a server that is stopped, say).
    bool RefreshRemotePLCs();
    bool RemotePLCExists(const QString& name);
    bool AddRemotePLC(const QString& name);
    bool EditRemotePLC(const QString& name);
    bool CanDeleteRemotePLC(const QString& name);
    bool DeleteRemotePLC(const QString& name);
    void RestoreRemotePLCs(const QStringList& names);
    bool IsPLCInUse(const QString& name);
    bool MakeWorkingCopy();
    bool SaveWorkingCopy();
    // [NETWORK] REMOTE_COMPOWAYF_NODE and REMOTE_DA2; REMOTE_DEVICE and
    // REMOTE_DEFAULT_CONFIG: read unless writeOnly, then written back.
    void ExchangeRemoteAddress(bool bWriteOnly);
    void ExchangeRemoteDevice(bool bWriteOnly);
    bool GetSystemPath(QString& out);
    // Tells the user that the middleware does not answer.
    static void TellNoAnswer();
    // The traffic window: backspaces take back characters, CRs become
    // line ends, and it keeps its last characters only.
    void AppendLog(const QString& text);

    // Claims the first name prefix + n (n = `first`, first + 1, ...) that no
    // running program holds, until `claim` is let go.
    static int ClaimNumberedName(const QString& prefix, int first, platform::ipc::NamedMutex& claim);

    bool m_bDirect = true;
    std::vector<std::unique_ptr<QFPLCRecord>> m_remotePLCs;
    QFPLCRecord m_direct;
    QFPLCRecord m_remote;
    QFPLCRecord* m_pSelectedRemote = nullptr;
    QString m_strDir;
    QString m_strDirectProject = "KDDIRECT.rly";
    QString m_strRemoteProject = "KDREMOTE.rly";
    QString m_strRemoteDefaultConfig;
    int m_nRetry = 0;
    uint16_t m_hDirectPLC = 0;
    uint16_t m_hRemotePLC = 0;
    uint16_t m_hDirectProject = 0;
    uint16_t m_hRemoteProject = 0;

private:
    bool OpenProject(const QString& fileName, uint16_t& handle);
    // Makes sure the program has a middleware client: one that a
    // reconnection found no server for (it was stopped) is made again here,
    // so that the services reach the server again as soon as it answers.
    // False when none can be made.
    bool EnsureClient();
    // `project` (m_hDirectProject or m_hRemoteProject) as a server serves
    // it: one whose server has gone is opened again from its file in the
    // server that replaces it. The middleware wrote each change into the
    // file, so the settings go on where the user left them. False when no
    // server serves it.
    bool Served(uint16_t& project);
    // The same, and the user told when no server serves it.
    bool ServedOrTold(uint16_t& project);
    // Whether a server serves the project of the link in use (Served).
    bool ServesActiveLink() { return Served(m_bDirect ? m_hDirectProject : m_hRemoteProject); }
    bool PLCExists(uint16_t project, const QString& name);
    bool DirectPLCExists(const QString& name) { return PLCExists(m_hDirectProject, name); }
    // The key of a PLC of a project; empty when it has none.
    QString KeyOf(uint16_t project, const QString& name);
    bool ReadDirectPLC();
    bool AddDirectPLC();
    bool AddDefaultRemotePLC();
    uint32_t GetDirectProjectConfig();
    bool CopyWorkingCopy(bool bBack);
    // The first working copy name no other program holds.
    void ClaimWorkingCopy();
    static int32_t EnumPLCsProc(const char* key, const char* name, const char* config, const char* comment,
                                intptr_t lParam);
    void AddRemoteRecord(std::unique_ptr<QFPLCRecord> record);
    // The failed call and its result's component and code; words for a
    // middleware that does not answer.
    void Warn(const QString& what, uint16_t result);
    // The side of the link in use.
    uint16_t& ActivePLC() { return m_bDirect ? m_hDirectPLC : m_hRemotePLC; }
    // An error result of the command in flight (the middleware's or our own
    // time-out's): resent while retries are left, else off line.
    void OnErrorResult(uint16_t result);
    // Off line because the server could not be reached: whether it has gone
    // or does not answer, in words for the user.
    void TellServerLost();
    LRESULT OnCommandFailed(WPARAM wParam, LPARAM);
    void LogTraffic(const QString& text, const QString& end);
    // The middleware client was lost with the server: forgets every handle.
    void ForgetServer();
    bool Reconnect();
    // RLYOpenPLC of the link in use; its handle kept when it opens. A
    // project left closed for want of a server is opened first.
    uint16_t OpenActivePLC();

    void ShowLog();
    void showEvent(QShowEvent* event) override;

    IDriveLinkHost& m_host;
    QPlainTextEdit* m_editLog;
    QString m_strLog;
    bool m_bInitialised = false;
    bool m_bServerLost = false;
    // The last reconnection failed: the program has no middleware client.
    bool m_bClientLost = false;
    // Replies still to come for commands sent, and of those the ones no
    // longer awaited (given up, or of a PLC closed since); the middleware
    // answers each command exactly once.
    int m_nOutstanding = 0;
    int m_nAbandoned = 0;
    std::optional<framework::Clock::Ms> m_replyDeadline;
    platform::ipc::NamedMutex m_directClaim;
    platform::ipc::NamedMutex m_workingCopyClaim;
    QString m_strInitDir;
    QString m_strInitDirect;
    QString m_strInitRemote;
    QString m_strRemoteOriginal;  // the gateway project the working copy is made from
    QString m_strWorkingCopy;     // the copy this program claimed
    QString m_strDirectCopy;      // the direct PLC this program claimed, when it needs one
};
