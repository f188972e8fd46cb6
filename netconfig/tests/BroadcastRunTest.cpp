// The broadcast test's run without its dialog: a player stands in for the
// dialog and the nodes, carries out each command the run gives, answers
// as each node of its script does, and writes down the commands.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "plc/BroadcastRun.h"
#include "plc/CommandCodes.h"
#include "rlyapi.h"

namespace {

using Kind = CBroadcastRun::Command::Kind;
using Status = CBroadcastRun::Status;

// The result of a reply whose script says Fail. The block that goes with it is well formed, so the
// run has to go by this result and not by the data.
constexpr uint16_t kRoutingFailed = RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_COMMS_FAILED);

// What a node does with a command.
enum class Does { Answer, Silent, Fail, Other };

// By default a node answers everything, reports 0 and identifies as device 46, which the run lists
// as a PLC "MX7H-H". A script in the table below names only what differs from that.
struct NodeScript {
    Does test = Does::Answer;  // the first pass
    int result = 0;            // the byte its test reports
    // Used from the node's second sent test on. A test that did not go out does not count as the
    // first one.
    Does retest = Does::Answer;
    Does identify = Does::Answer;
    int device = 46;
};

// A reply block of one sub-block.
std::vector<uint8_t> Block(uint16_t type, std::vector<uint8_t> data) {
    // The length counts the sub-block's own four header bytes and its data, but not the marker or
    // itself. Three data bytes of type 327 give length 7: FF FF 07 00 47 01 03 00, then the data.
    const auto length = static_cast<uint16_t>(data.size() + 4);
    std::vector<uint8_t> block{0xFF,
                               0xFF,
                               static_cast<uint8_t>(length),
                               static_cast<uint8_t>(length >> 8),
                               static_cast<uint8_t>(type),
                               static_cast<uint8_t>(type >> 8),
                               static_cast<uint8_t>(data.size()),
                               static_cast<uint8_t>(data.size() >> 8)};
    block.insert(block.end(), data.begin(), data.end());
    return block;
}

// Also stands for each node that a script does not mention, so a case lists only the nodes that
// are there.
constexpr NodeScript kSilent{Does::Silent, 0, Does::Silent, Does::Silent};

// Takes one command at a time from Next(), notes it in the trace and reports its outcome back.
// Tests and identifications are only queued when sent; their replies are handed over when the run
// asks to wait, as one batch for a whole group.
class Player {
public:
    explicit Player(std::map<int, NodeScript> nodes) : m_nodes(std::move(nodes)) {}

    // Commands whose nth time ("P2+#2": the second pointing at node 2) is
    // refused: a node not addressed, a command that does not go out.
    std::set<std::string> refused;
    // When false, the clear goes out but gets no reply. Next() then gives None, and Play() has to
    // end the clear by ClearTimedOut().
    bool clearAnswers = true;

    // Plays the run to its end; the commands in order, blank-separated.
    std::string Play(CBroadcastRun& run, int nodeCount, bool groups) {
        run.Start(nodeCount, groups);
        std::string trace;
        // The step limit turns a run that never reaches Ready or Locked into a test failure with
        // its trace, instead of a test that hangs.
        for (int step = 0; step < 10000; ++step) {
            const CBroadcastRun::Command command = run.Next();
            if (command.kind == Kind::None) {
                // Only the clear's bound can go on now.
                EXPECT_TRUE(run.ClearTimedOut()) << trace;
                // The bound is no command of the run, but it is written into the trace so that a
                // case can show where it struck.
                trace += "(bound) ";
                continue;
            }
            const std::string token = Token(command);
            trace += token + " ";
            // Ready and Locked end the run and expect no report, so they are noted in the trace
            // but not carried out.
            if (command.kind == Kind::Ready || command.kind == Kind::Locked) return trace;
            // The count is kept per token, so pointings of different kinds are counted apart:
            // "P1+#1" is the first full-duplex pointing at node 1, "P2+#2" the one of node 2's
            // re-test, and "P1#1" the one before node 1's identification.
            Carry(run, command, !refused.contains(token + "#" + std::to_string(++m_seen[token])));
        }
        ADD_FAILURE() << "no end: " << trace;
        return trace;
    }

private:
    // Turns a command into its short form in the trace. These texts are also the keys of `refused`
    // and m_seen, so a change here has to be made in the expected traces and the refusals as well.
    static std::string Token(const CBroadcastRun::Command& c) {
        const std::string n = std::to_string(c.node);
        switch (c.kind) {
            case Kind::PointGroup:
                return "G" + n;
            case Kind::Point:
                return "P" + n + (c.fullDuplex ? "+" : "");
            case Kind::Pause:
                return "~";
            case Kind::Test:
                // A slot of 0 or more is shown after "@", as in "T11@0", the first test of the
                // second group. A negative slot means the test goes to a single node, and nothing
                // is added.
                return "T" + n + (c.slot >= 0 ? "@" + std::to_string(c.slot) : "");
            case Kind::Wait: {
                std::string nodes;
                for (int node : c.nodes) nodes += (nodes.empty() ? "" : ",") + std::to_string(node);
                return "W[" + nodes + "]";
            }
            case Kind::PostClear:
                return "post-clear";
            case Kind::PostRetest:
                return "post-retest";
            case Kind::PostIdentify:
                return "post-identify";
            case Kind::Clear:
                return "C";
            case Kind::Identify:
                return "I" + n;
            case Kind::PointBack:
                // "B*" is the way back after the identification, "B" the one taken when no node
                // could be addressed. The traces tell the two apart by the saved flag.
                return c.saved ? "B*" : "B";
            case Kind::Ready:
                return "ready";
            case Kind::Locked:
                return "locked";
            case Kind::None:
                // Play() deals with None before it asks for a token, so "?" in a trace points to a
                // kind that has no case here.
                break;
        }
        return "?";
    }

    // Reports each outcome by the call the run expects: Pointed() for both ways of pointing,
    // Sent() for a test, an identification or the clear, WaitEnded() for a wait. The other kinds,
    // such as a group's pointing or a pause, need no report.
    void Carry(CBroadcastRun& run, const CBroadcastRun::Command& c, bool ok) {
        switch (c.kind) {
            case Kind::Point:
            case Kind::PointBack:
                run.Pointed(ok);
                return;
            case Kind::Test:
            case Kind::Identify:
                // Only a command that went out is queued, so a refused one never gets a reply at
                // the next wait.
                if (ok) m_sent.push_back({c.kind == Kind::Test ? kCmdTest : kCmdIdentify, c.node});
                run.Sent(ok);
                return;
            case Kind::Clear:
                run.Sent(ok);
                if (ok && clearAnswers) {
                    // The clear's reply comes under the test's command code. Node 0 marks it as
                    // the clear's, and it needs no block. It is given after Sent(), as the run
                    // must know first that the clear is out.
                    EXPECT_EQ(run.TakeReply(kCmdTest, 0, nullptr, 0), CBroadcastRun::Taken::ClearEnded);
                }
                return;
            case Kind::Wait:
                // Answer() hands over the replies before WaitEnded() is called; a reply that comes
                // after its wait has ended would belong to no one.
                run.WaitEnded(Answer(run));
                return;
            default:
                return;
        }
    }

    // The replies of what was sent, the last sent first; true when one of
    // them ended the wait.
    bool Answer(CBroadcastRun& run) {
        bool woken = false;
        // Going backwards, a group's replies arrive in another order than its tests went out, so
        // the run must match them by node and not by position.
        for (auto it = m_sent.rbegin(); it != m_sent.rend(); ++it) {
            const auto [command, node] = *it;
            const auto script = m_nodes.find(node);
            const NodeScript s = script == m_nodes.end() ? kSilent : script->second;
            // insert() succeeds only the first time a node comes up, so its first sent test
            // follows `test` and a later one `retest`. With {.result = 9, .retest = Does::Silent}
            // node 3 answers 9 in the first pass and nothing in the second.
            const bool first = m_tested.insert(node).second || command == kCmdIdentify;
            const Does does = command == kCmdIdentify ? s.identify : first ? s.test : s.retest;
            if (does == Does::Silent) continue;
            std::vector<uint8_t> block;
            // A test's result is the third data byte, an identity's device code the first. Other
            // keeps the data but gives the sub-block type 1, which the run must not take for an
            // answer.
            if (command == kCmdTest)
                block = Block(does == Does::Other ? 1 : 327, {0, 0, static_cast<uint8_t>(s.result)});
            else
                block = Block(does == Does::Other ? 1 : kStructIdentity,
                              {static_cast<uint8_t>(s.device), 0, 67, 0});
            const auto taken =
                run.TakeReply(command, node, block.data(), does == Does::Fail ? kRoutingFailed : 0);
            // One reply that wakes the run is enough for the whole wait. The others of the group
            // are still handed over, since each of them carries its own node's result.
            woken = woken || taken == CBroadcastRun::Taken::Wake;
        }
        // Emptied at each wait, including the nodes that stayed silent, so no reply turns up in a
        // later wait.
        m_sent.clear();
        return woken;
    }

    std::map<int, NodeScript> m_nodes;
    std::map<std::string, int> m_seen;
    // Commands sent since the last wait, as command code and node, in the order they went out.
    std::vector<std::pair<uint16_t, int>> m_sent;
    std::set<int> m_tested;
};

// The fields of a run's row that the tests compare. The expected rows are written by position, so
// the order of the fields matters.
struct Row {
    std::string type;
    int node;
    std::string model;
    uint32_t result;
    int image;
    bool operator==(const Row&) const = default;
};

std::vector<Row> Rows(const CBroadcastRun& run) {
    std::vector<Row> rows;
    for (const auto& r : run.GetRows()) rows.push_back({r.type, r.node, r.model, r.result, r.image});
    return rows;
}

}  // namespace

// Each case plays a whole run and compares its commands, in order, and the rows it leaves. The
// common course is a first pass over the nodes, the clear, a re-test of those that answered, and
// their identification.
TEST(BroadcastRun, RunsOfReplySequences) {
    using R = CBroadcastRun;
    const struct {
        const char* what;
        int nodes;
        // True makes the first pass test ten nodes at a time. With 12 nodes that is G1 with nodes
        // 1 to 10 in slots 0 to 9, then G11 with nodes 11 and 12 in slots 0 and 1. The re-test and
        // the identification still point at one node at a time.
        bool groups;
        std::map<int, NodeScript> script;
        std::set<std::string> refused;
        bool clearAnswers;
        // Each token is followed by a blank, the last one too, so a trace ends in "ready " or
        // "locked ".
        const char* trace;
        // A node that passes the first test but does not answer its identification is still
        // listed, with no model and the error image. In the first case node 3 is such a row, while
        // node 2, silent from the start, has none.
        std::vector<Row> rows;
    } cases[] = {
        {"a PLC, a silent node, and a node that answers the test but not its identification",
         3,
         false,
         {{1, {.result = 5}}, {3, {.identify = Does::Silent}}},
         {},
         true,
         "P1+ ~ T1 W[1] P2+ ~ T2 W[2] P3+ ~ T3 W[3] post-clear C post-retest P1+ ~ T1 W[1] P3+ ~ T3 W[3] "
         "post-identify P1 I1 W[1] P3 I3 W[3] B* ready ",
         {{"PLC", 1, "MX7H-H", 5, R::kImagePlc}, {"PLC", 3, "", 0, R::kImageError}}},
        {"Ethernet: ten nodes a group over the temporary connections, then one at a time over the PLC",
         12,
         true,
         {{2, {}}, {11, {.device = 40}}},
         {},
         true,
         "G1 T1@0 T2@1 T3@2 T4@3 T5@4 T6@5 T7@6 T8@7 T9@8 T10@9 W[1,2,3,4,5,6,7,8,9,10] G11 T11@0 T12@1 "
         "W[11,12] post-clear C post-retest P2+ ~ T2 W[2] P11+ ~ T11 W[11] post-identify P2 I2 W[2] P11 I11 "
         "W[11] B* ready ",
         {{"PLC", 2, "MX7H-H", 0, R::kImagePlc}, {"PKC", 11, "Gatewise", 0, R::kImageBoard}}},
        {"no node answers: the clear, and no re-test",
         2,
         false,
         {},
         {},
         true,
         "P1+ ~ T1 W[1] P2+ ~ T2 W[2] post-clear C post-retest ready ",
         {}},
        {"a clear never answered ends at its bound",
         1,
         false,
         {{1, {}}},
         {},
         false,
         "P1+ ~ T1 W[1] post-clear C (bound) post-retest P1+ ~ T1 W[1] post-identify P1 I1 W[1] B* ready ",
         {{"PLC", 1, "MX7H-H", 0, R::kImagePlc}}},
        {"a clear that does not go out",
         1,
         false,
         {},
         {"C#1"},
         true,
         "P1+ ~ T1 W[1] post-clear C post-retest ready ",
         {}},
        {"no node can be addressed: back at the shown node",
         2,
         false,
         {},
         {"P1+#1", "P2+#1"},
         true,
         "P1+ P2+ B ready ",
         {}},
        {"nor back", 1, false, {}, {"P1+#1", "B#1"}, true, "P1+ B locked ", {}},
        {"a test that does not go out counts as no answer",
         2,
         false,
         {{1, {}}, {2, {}}},
         {"T2#1"},
         true,
         "P1+ ~ T1 W[1] P2+ ~ T2 post-clear C post-retest P1+ ~ T1 W[1] post-identify P1 I1 W[1] B* ready ",
         {{"PLC", 1, "MX7H-H", 0, R::kImagePlc}}},
        {"a node locked away in the re-test ends the run",
         2,
         false,
         {{1, {}}, {2, {}}},
         {"P2+#2"},
         true,
         "P1+ ~ T1 W[1] P2+ ~ T2 W[2] post-clear C post-retest P1+ ~ T1 W[1] P2+ locked ",
         {}},
        {"and in the identification",
         1,
         false,
         {{1, {}}},
         {"P1#1"},
         true,
         "P1+ ~ T1 W[1] post-clear C post-retest P1+ ~ T1 W[1] post-identify P1 locked ",
         {}},
        {"a refused test or an error answers no; a node silent in the re-test is still identified",
         4,
         false,
         {{1, {.test = Does::Other}},
          {2, {.test = Does::Fail}},
          {3, {.result = 9, .retest = Does::Silent}},
          {4, {.result = 1}}},
         {"I4#1"},
         true,
         "P1+ ~ T1 W[1] P2+ ~ T2 W[2] P3+ ~ T3 W[3] P4+ ~ T4 W[4] post-clear C post-retest P3+ ~ T3 W[3] P4+ "
         "~ "
         "T4 W[4] post-identify P3 I3 W[3] P4 I4 B* ready ",
         {{"PLC", 3, "MX7H-H", 9, R::kImagePlc}}},
        {"identification errors: a routing error is listed, another structure is not",
         3,
         false,
         {{1, {.identify = Does::Fail}}, {2, {.identify = Does::Other}}, {3, {.device = 0}}},
         {},
         true,
         "P1+ ~ T1 W[1] P2+ ~ T2 W[2] P3+ ~ T3 W[3] post-clear C post-retest P1+ ~ T1 W[1] P2+ ~ T2 W[2] P3+ "
         "~ "
         "T3 W[3] post-identify P1 I1 W[1] P2 I2 W[2] P3 I3 W[3] B* ready ",
         {{"PLC", 1, "", 0, R::kImageError}, {"PKC", 3, "PKC", 0, R::kImageBoard}}},
        {"the way back refused at the end",
         1,
         false,
         {{1, {}}},
         {"B*#1"},
         true,
         "P1+ ~ T1 W[1] post-clear C post-retest P1+ ~ T1 W[1] post-identify P1 I1 W[1] B* locked ",
         {{"PLC", 1, "MX7H-H", 0, R::kImagePlc}}},
    };
    // A new run and a new player per case, since both keep counts and results from what was played
    // before.
    for (const auto& c : cases) {
        CBroadcastRun run;
        Player player(c.script);
        player.refused = c.refused;
        player.clearAnswers = c.clearAnswers;
        EXPECT_EQ(player.Play(run, c.nodes, c.groups), c.trace) << c.what;
        EXPECT_EQ(Rows(run), c.rows) << c.what;
        EXPECT_FALSE(run.IsRunning()) << c.what;
        // The status and progress are checked only for a run that got back to a usable node. For
        // one that ends locked, the check stops at its no longer running.
        if (std::string(c.trace).ends_with("ready ")) {
            EXPECT_EQ(run.GetStatus(), Status::Ready) << c.what;
            EXPECT_EQ(run.GetProgress(), 0) << c.what;
        }
    }
}

TEST(BroadcastRun, EthernetGroupsOfTheWholeRange) {
    // "0 to 126": thirteen groups, the last of six.
    EXPECT_EQ(CBroadcastRun::NodeCount("ETHERNET", 0), 126);
    EXPECT_EQ(CBroadcastRun::NodeCount("ETHERNET", 1), 254);
    EXPECT_EQ(CBroadcastRun::NodeCount("VEXLINK", 1), 62);
    EXPECT_EQ(CBroadcastRun::NodeCount("SPMA", 0), 0);
    CBroadcastRun run;
    // Only node 125 answers. It is in the last group, nodes 121 to 126, so its row shows that the
    // short group is tested as well.
    Player player(std::map<int, NodeScript>{{125, NodeScript{}}});
    player.Play(run, 126, true);
    const auto& groups = run.GetFirstPassGroups();
    // 126 nodes in tens give 12 full groups and one of 6. The size is asserted first because the
    // loop takes its limit from it.
    ASSERT_EQ(groups.size(), 13u);
    for (std::size_t i = 0; i < groups.size(); ++i) {
        EXPECT_EQ(groups[i].size(), i < 12 ? 10u : 6u) << i;
        // Group i starts at node 10 * i + 1: group 0 at node 1, group 12 at node 121.
        EXPECT_EQ(groups[i].front(), static_cast<int>(10 * i + 1)) << i;
    }
    EXPECT_EQ(Rows(run), (std::vector<Row>{{"PLC", 125, "MX7H-H", 0, CBroadcastRun::kImagePlc}}));
}

// Goes through the run by hand instead of with the player, to look at the status and progress
// between the steps. The order of the calls is the one the player keeps.
TEST(BroadcastRun, StatusAndProgressFollowTheReplies) {
    CBroadcastRun run;
    run.Start(3, false);
    EXPECT_EQ(run.GetStatus(), Status::Broadcasting);
    const auto test = Block(327, {0, 0, 7});
    for (int node = 1; node <= 3; ++node) {
        ASSERT_EQ(run.Next().kind, Kind::Point);
        run.Pointed(true);
        ASSERT_EQ(run.Next().kind, Kind::Pause);
        ASSERT_EQ(run.Next().kind, Kind::Test);
        run.Sent(true);
        ASSERT_EQ(run.Next().kind, Kind::Wait);
        // While a wait is open the run gives no command; only WaitEnded() lets it go on, even if
        // the reply has already come.
        EXPECT_EQ(run.Next().kind, Kind::None) << "the wait's end comes first";
        if (node != 2) {
            EXPECT_EQ(run.TakeReply(kCmdTest, node, test.data(), 0), CBroadcastRun::Taken::Wake);
        }
        run.WaitEnded(node != 2);
        // The progress moves on by one for each node tried, whether it answered or not, so the
        // silent node 2 counts too.
        EXPECT_EQ(run.GetProgress(), node);
    }
    // A reply that comes after its wait ended, or of another command, is no one's.
    EXPECT_EQ(run.TakeReply(kCmdTest, 2, test.data(), 0), CBroadcastRun::Taken::None);
    EXPECT_EQ(run.TakeReply(kCmdIdentify, 1, test.data(), 0), CBroadcastRun::Taken::None);
    // Node 300 lies far outside the three nodes of this run, so its reply must be turned away
    // before it is used to look anything up.
    EXPECT_EQ(run.TakeReply(kCmdTest, 300, test.data(), 0), CBroadcastRun::Taken::None);
    EXPECT_EQ(run.Next().kind, Kind::PostClear);
    EXPECT_EQ(run.GetStatus(), Status::Clearing);
    EXPECT_EQ(run.GetProgress(), 0);
    EXPECT_EQ(run.Next().kind, Kind::Clear);
    run.Sent(true);
    EXPECT_EQ(run.Next().kind, Kind::None) << "until the clear's reply or bound";
    EXPECT_EQ(run.TakeReply(kCmdTest, 0, nullptr, 0), CBroadcastRun::Taken::ClearEnded);
    // The reply has ended the clear already, so a bound that strikes late must change nothing.
    // Without a reply the same call returns true and moves the run on.
    EXPECT_FALSE(run.ClearTimedOut()) << "its bound after its reply";
    EXPECT_EQ(run.Next().kind, Kind::PostRetest);
    // Nodes 1 and 3 are tested again; node 2 only moves the progress on.
    ASSERT_EQ(run.Next().node, 1);
    run.Pointed(true);
    // These two calls fetch the pause and the test, which the first pass has checked above; the
    // Next() after Sent() fetches the wait.
    run.Next();
    run.Next();
    run.Sent(true);
    run.Next();
    EXPECT_EQ(run.TakeReply(kCmdTest, 1, test.data(), 0), CBroadcastRun::Taken::Wake);
    run.WaitEnded(true);
    EXPECT_EQ(run.GetStatus(), Status::Clearing);
    ASSERT_EQ(run.Next().node, 3);
    // Two, though only node 1 was tested again: node 2 was passed over on the way to node 3, and
    // it counts as done.
    EXPECT_EQ(run.GetProgress(), 2);
    run.Pointed(true);
    run.Next();
    run.Next();
    run.Sent(true);
    run.Next();
    EXPECT_EQ(run.TakeReply(kCmdTest, 3, test.data(), 0), CBroadcastRun::Taken::Wake);
    // The status changes with the last reply itself, before WaitEnded() is called.
    EXPECT_EQ(run.GetStatus(), Status::Reading) << "every present node answered again";
    EXPECT_EQ(run.GetProgress(), 0);
}
