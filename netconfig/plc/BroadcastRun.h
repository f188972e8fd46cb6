#pragma once

// One run of the broadcast test, without its dialog: the first pass over
// the node range (on Ethernet ten nodes at a time over the temporary
// connections, elsewhere one node at a time), the clear, the re-test of
// the nodes that answered, their identification, and the list rows, status
// and progress that come of it.
//
// The dialog asks for the next command, carries it out and hands back what
// came of it: whether a node could be addressed or a command went out, the
// replies that arrive while it waits, and a wait that ended at its bound.
// A command of kind None means that the run waits for a reply or a bound.
//
//     run.Start(nodeCount, groups);
//     for (auto command = run.Next(); command.kind != Kind::None; command = run.Next())
//         ... run.Pointed(ok), run.Sent(ok) or run.WaitEnded(replied), as the command says ...
//     // meanwhile, from the reply procedure:
//     if (run.TakeReply(wCommand, node, pResults, wResult) == CBroadcastRun::Taken::Wake) ...
//
// Plain values; one thread.

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CDeviceCatalog;

class CBroadcastRun {
public:
    static constexpr int kNodes = 254;
    static constexpr int kGroupSize = 10;

    // The images of the list's rows.
    enum Image { kImagePlc = 0, kImageBoard = 1, kImageError = 4 };

    enum class Status : uint8_t { Ready, Broadcasting, Clearing, Reading, RoutingError, CommsFailure };

    struct Row {
        std::string type;  // "PLC", or "PKC" for a network service board
        int node = 0;
        std::string model;
        uint32_t result = 0;  // the byte the node's test reported
        int image = kImageError;
    };

    struct Command {
        enum class Kind : uint8_t {
            None,        // nothing until a reply or the clear's bound comes
            PointGroup,  // the temporary connections at `node` and the nodes after it
            Point,       // the PLC at `node` (`fullDuplex` or not); then Pointed()
            Pause,       // a moment between addressing a node and testing it
            Test,       // the test to `node` over temporary connection `slot`, or the PLC for -1; then Sent()
            Wait,       // for the replies of `nodes`, bounded; then WaitEnded()
            PostClear,  // the clear, the re-test and the identification each start
            PostRetest,    // from a message the dialog posts itself
            PostIdentify,  //
            Clear,         // the clear; then Sent(), and ClearEnded() at its reply or bound
            Identify,      // the identification to `node`; then Sent()
            PointBack,     // the PLC at the shown node, or at the saved configuration's (`saved`); then
                           // Pointed()
            Ready,         // the run is over
            Locked,        // a node could not be addressed: the dialog ends
        };
        Kind kind = Kind::None;
        int node = 0;
        int slot = -1;
        bool fullDuplex = false;
        bool saved = false;
        std::vector<int> nodes;
    };

    // What a reply did.
    enum class Taken : uint8_t {
        None,        // not awaited (late, or not of this run)
        Kept,        // awaited; the wait goes on
        Wake,        // the wait it came in ends
        ClearEnded,  // the clear's: the run goes on at Next()
    };

    // `catalog` gives the suffixes of model names; none: no suffixes.
    explicit CBroadcastRun(const CDeviceCatalog* catalog = nullptr) : m_pCatalog(catalog) {}

    // The nodes a run tests: the network's range, on Ethernet by the range
    // choice (0: up to 126, 1: the whole range).
    static int NodeCount(const std::string& network, int range);

    // A run over nodes 1 to `nodeCount` (at most kNodes), in groups over the
    // temporary connections or one node at a time over the PLC.
    void Start(int nodeCount, bool groups);
    Command Next();

    // What came of the last Point or PointBack.
    void Pointed(bool ok);
    // Whether the last Test, Clear or Identify went out.
    void Sent(bool ok);
    // The last Wait ended: all it waited for came, or its bound passed.
    void WaitEnded(bool replied);
    // A reply of the test (156) or identification (20) command sent with
    // `node` (-1 for a node out of range); the clear's is node 0.
    Taken TakeReply(uint16_t wCommand, int node, const void* pResults, uint16_t wResult);
    // The clear's bound passed: true when it was still awaited.
    bool ClearTimedOut();

    bool IsRunning() const { return m_phase != Phase::Idle; }
    Status GetStatus() const { return m_status; }
    int GetProgress() const { return m_nProgress; }
    int GetNodeCount() const { return m_nNodeCount; }
    const std::vector<Row>& GetRows() const { return m_rows; }
    // The node numbers the test went to in the first pass, one group per wait.
    const std::vector<std::vector<int>>& GetFirstPassGroups() const { return m_groups; }

private:
    enum class Phase : uint8_t { Idle, FirstPass, Clear, Retest, Identification, Ending };
    enum class Awaited : uint8_t { None, Test, Identify };

    Command& Push(Command::Kind kind, int node = 0);
    // The commands of the next node of the phase, or of the phase's end.
    void Advance();
    void FirstPassNode();
    void EndFirstPass();
    void BeginRetest();
    void RetestNode();
    void BeginIdentification();
    void IdentificationNode();
    void EndIdentification();
    // False when no clear was awaited.
    bool EndClear();
    void Finish(Command::Kind kind);

    void TestSent(const Command& test, bool ok);
    void AwaitReplies(const std::vector<int>& nodes);
    void OnTestReply(int node, const void* pResults, uint16_t wResult);
    void OnIdentifyReply(int node, const void* pResults, uint16_t wResult);
    // A node whose command did not go out, or whose reply did not come in time.
    void NoAnswer(int node, Awaited awaited);
    void CountTestReply();
    void StepProgress();
    int PresentCount() const;

    const CDeviceCatalog* m_pCatalog;

    Phase m_phase = Phase::Idle;
    std::deque<Command> m_queue;
    Command m_last;   // the last command given that awaits an answer
    int m_nNode = 0;  // the phase's node
    std::vector<int> m_group;

    int m_nNodeCount = 0;
    bool m_bGroups = false;
    bool m_bFirstPassComplete = false;
    bool m_bRetestRunning = false;
    bool m_bClearPending = false;
    int m_nBatch = 0;
    int m_nExpected = 0;
    int m_nPresent = 0;
    int m_nReplies = 0;
    int m_nIdentifyExpected = 0;
    int m_nIdentified = 0;
    std::array<bool, kNodes + 1> m_present{};
    std::array<uint32_t, kNodes + 1> m_results{};
    std::array<Awaited, kNodes + 1> m_awaited{};

    Status m_status = Status::Ready;
    int m_nProgress = 0;
    std::vector<Row> m_rows;
    std::vector<std::vector<int>> m_groups;
};
