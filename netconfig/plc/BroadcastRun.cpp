/*
 * Runs the broadcast test as a state machine that never sends anything itself. Next() hands out
 * the front of a queue, and when the queue is empty Advance() fills it with the commands of the
 * phase's next node or of the phase's end. A command that needs an answer is held in m_last and
 * blocks Next() until Pointed(), Sent() or WaitEnded() takes it out. Replies come in separately
 * through TakeReply(), which matches them against the per-node m_awaited. The first pass alone
 * decides which nodes are present; the re-test and the identification walk that same set.
 */
#include "plc/BroadcastRun.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/config/ConfigString.h"
#include "plc/CommandCodes.h"
#include "plc/DeviceTypes.h"
#include "plc/ReplyBlock.h"
#include "rlyapi.h"

namespace {

using Kind = CBroadcastRun::Command::Kind;

constexpr std::size_t kResultByte = 2;
constexpr std::size_t kIdentitySize = 4;  // the device code and the CPU
constexpr int kEthernetDefaultNodes = 126;

// The model text of an identification: the device's and CPU's names, or
// those of the configuration that follows it.
std::string ModelOf(const CDeviceCatalog* catalog, const CReplyBlock& reply, int device, int cpuNumber) {
    // These names are the fallback: a configuration in the reply's second sub-block replaces both,
    // and the suffix stays empty without one or without a catalog.
    std::string model = DeviceTypeName(device);
    std::string cpu = CpuName(device, cpuNumber);
    std::string suffix;
    const auto config = reply.Sub(1);
    if (config && config->type == kStructConfig) {
        const std::string text = config->Text();
        model = rly::GetConfigEntryString(text.c_str(), "DEV", "DEV");
        cpu = rly::GetConfigEntryString(text.c_str(), "DEV", "CPU");
        if (catalog) suffix = ModelSuffix(*catalog, text);
    }
    AdjustModelName(model, cpu, suffix);
    return model;
}

// The kinds for which the caller must report back. The others are done once handed out, so Next()
// can follow them at once. Clear is listed for its Sent(); its reply is tracked apart, in
// m_bClearPending.
bool AwaitsAnswer(Kind kind) {
    return kind == Kind::Point || kind == Kind::Test || kind == Kind::Wait || kind == Kind::Clear ||
           kind == Kind::Identify || kind == Kind::PointBack;
}

}  // namespace

int CBroadcastRun::NodeCount(const std::string& network, int range) {
    if (IsEthernet(network) && range != 1) return kEthernetDefaultNodes;
    return MaxNodeNumber(network);
}

void CBroadcastRun::Start(int nodeCount, bool groups) {
    // The per-node arrays hold kNodes + 1 entries and are indexed by node number, so a larger
    // count would run past their end.
    m_nNodeCount = std::clamp(nodeCount, 0, kNodes);
    m_bGroups = groups;
    m_queue.clear();
    m_last = {};
    m_group.clear();
    m_bClearPending = false;
    m_bFirstPassComplete = false;
    m_bRetestRunning = false;
    m_present.fill(false);
    m_results.fill(0);
    m_awaited.fill(Awaited::None);
    m_groups.clear();
    m_rows.clear();
    m_nReplies = 0;
    m_nProgress = 0;
    m_status = Status::Broadcasting;
    m_nPresent = 0;
    m_nExpected = m_nNodeCount;
    m_phase = Phase::FirstPass;
    // Zero means "before the first node": Advance() increments before it uses the number.
    m_nNode = 0;
}

CBroadcastRun::Command CBroadcastRun::Next() {
    // While an answer is outstanding the caller gets None, even if commands are queued.
    if (m_last.kind != Kind::None) return {};
    if (m_queue.empty()) Advance();
    if (m_queue.empty()) return {};
    Command command = std::move(m_queue.front());
    m_queue.pop_front();
    // Set as the clear is handed out, not in Sent(), so that a reply arriving before Sent() is
    // still recognised.
    if (command.kind == Kind::Clear) m_bClearPending = true;
    if (AwaitsAnswer(command.kind)) m_last = command;
    return command;
}

CBroadcastRun::Command& CBroadcastRun::Push(Kind kind, int node) {
    Command& command = m_queue.emplace_back();
    command.kind = kind;
    command.node = node;
    return command;
}

// Called with an empty queue. In the Clear and Ending phases it adds nothing, because an answer or
// a bound has to move the run on.
void CBroadcastRun::Advance() {
    switch (m_phase) {
        case Phase::FirstPass:
            if (++m_nNode <= m_nNodeCount)
                FirstPassNode();
            else
                EndFirstPass();
            return;
        case Phase::Retest:
            // Node 0 marks a phase not yet begun. The phase is tested again afterwards because the
            // begin step may already have finished the run.
            if (m_nNode == 0) BeginRetest();
            if (m_phase == Phase::Retest) RetestNode();
            return;
        case Phase::Identification:
            if (m_nNode == 0) BeginIdentification();
            if (m_phase == Phase::Identification) IdentificationNode();
            return;
        case Phase::Idle:
        case Phase::Clear:
        case Phase::Ending:
            return;
    }
}

// --- The first pass -------------------------------------------------------------------

void CBroadcastRun::FirstPassNode() {
    if (!m_bGroups) {
        Push(Kind::Point, m_nNode).fullDuplex = true;
        return;
    }
    // Nodes 1 to 10 get slots 0 to 9 and node 11 starts the next group at slot 0, with new
    // connections and an empty reply list.
    const int slot = (m_nNode - 1) % kGroupSize;
    if (slot == 0) {
        Push(Kind::PointGroup, m_nNode);
        m_group.clear();
        m_nBatch = 0;
    }
    Push(Kind::Test, m_nNode).slot = slot;
}

void CBroadcastRun::EndFirstPass() {
    m_phase = Phase::Ending;
    // m_nExpected starts at the node count and falls by one for each node that could not be
    // addressed singly. At zero there is nothing to clear or re-test, and the answer to PointBack
    // ends the run.
    if (m_nExpected == 0) {
        // Not one node could be addressed.
        Push(Kind::PointBack);
        return;
    }
    m_bFirstPassComplete = true;
    m_nExpected = 0;
    m_nProgress = 0;
    m_status = Status::Clearing;
    m_phase = Phase::Clear;
    Push(Kind::PostClear);
    Push(Kind::Clear);
}

// --- Re-test and identification of the nodes that answered -----------------------------

void CBroadcastRun::BeginRetest() {
    // From here on CountTestReply() compares the replies with this number, so the reply count has
    // to restart at zero.
    m_nPresent = PresentCount();
    m_nReplies = 0;
    m_bFirstPassComplete = false;
    if (m_nPresent == 0) {
        Finish(Kind::Ready);
        return;
    }
    m_bRetestRunning = true;
}

// Absent nodes are passed over but still step the progress. With nodes 1 and 4 present, the call
// after node 1 skips 2 and 3 and addresses 4.
void CBroadcastRun::RetestNode() {
    while (++m_nNode <= m_nNodeCount && !m_present[m_nNode]) StepProgress();
    if (m_nNode > m_nNodeCount) {
        m_bRetestRunning = false;
        m_phase = Phase::Identification;
        // Back to 0, so that the next Advance() runs BeginIdentification() before it looks for a
        // node.
        m_nNode = 0;
        Push(Kind::PostIdentify);
        return;
    }
    Push(Kind::Point, m_nNode).fullDuplex = true;
}

// The number expected falls when an identification cannot be sent, and the phase ends when the
// replies reach it. If the last send fails, no reply is left to notice this, and
// IdentificationNode() ends the phase after the last node.
void CBroadcastRun::BeginIdentification() {
    m_nIdentifyExpected = PresentCount();
    m_nIdentified = 0;
    if (m_nIdentifyExpected == 0) Finish(Kind::Ready);
}

void CBroadcastRun::IdentificationNode() {
    while (++m_nNode <= m_nNodeCount && !m_present[m_nNode]) StepProgress();
    if (m_nNode <= m_nNodeCount) {
        Push(Kind::Point, m_nNode);
        return;
    }
    // The last nodes' identifications could not be sent.
    m_nProgress = 0;
    EndIdentification();
}

void CBroadcastRun::EndIdentification() {
    m_phase = Phase::Ending;
    Push(Kind::PointBack).saved = true;
}

// Queued commands are dropped before the closing one is pushed, so Ready or Locked is the last
// command of the run. Locked leaves status and progress as they were.
void CBroadcastRun::Finish(Kind kind) {
    m_phase = Phase::Idle;
    m_queue.clear();
    m_bRetestRunning = false;
    if (kind == Kind::Ready) {
        m_status = Status::Ready;
        m_nProgress = 0;
    }
    Push(kind);
}

// --- What came of the commands ----------------------------------------------------------

void CBroadcastRun::Pointed(bool ok) {
    // Taking the command out is what lets Next() continue; a call with nothing outstanding finds
    // kind None and changes nothing.
    const Command last = std::exchange(m_last, {});
    if (last.kind == Kind::PointBack) {
        Finish(ok ? Kind::Ready : Kind::Locked);
        return;
    }
    if (last.kind != Kind::Point) return;
    if (!ok) {
        // In the first pass a node that cannot be addressed merely stays absent and the run goes
        // on; in a later phase the same failure ends the run.
        if (m_phase == Phase::FirstPass)
            --m_nExpected;
        else
            Finish(Kind::Locked);
        return;
    }
    if (m_phase == Phase::Identification) {
        Push(Kind::Identify, last.node);
        return;
    }
    Push(Kind::Pause, last.node);
    Push(Kind::Test, last.node);
    m_nBatch = 0;
}

void CBroadcastRun::Sent(bool ok) {
    const Command last = std::exchange(m_last, {});
    if (last.kind == Kind::Test) {
        TestSent(last, ok);
    } else if (last.kind == Kind::Identify) {
        if (!ok) {
            --m_nIdentifyExpected;
            return;
        }
        m_awaited[last.node] = Awaited::Identify;
        AwaitReplies({last.node});
    } else if (last.kind == Kind::Clear && !ok) {
        // A clear that did not go out will get no reply, so the re-test starts now. After a
        // successful send the run waits for the reply or ClearTimedOut().
        EndClear();
    }
}

// Marks the node as awaited and decides when to wait. With 12 nodes in groups, the waits follow
// node 10 (slot 9) and node 12 (the last node). A failed send counts as no answer and joins no
// wait, though it may still close its group.
void CBroadcastRun::TestSent(const Command& test, bool ok) {
    const int node = test.node;
    if (ok)
        m_awaited[node] = Awaited::Test;
    else
        NoAnswer(node, Awaited::Test);
    if (m_phase == Phase::FirstPass && m_bGroups) {
        if (ok) {
            m_group.push_back(node);
            ++m_nBatch;
        }
        // A group's replies are awaited together, after its last test.
        if (test.slot == kGroupSize - 1 || node == m_nNodeCount) {
            m_groups.push_back(m_group);
            AwaitReplies(m_group);
        }
        return;
    }
    if (!ok) return;
    if (m_phase == Phase::FirstPass) {
        m_nBatch = 1;
        m_groups.push_back({node});
    }
    AwaitReplies({node});
}

void CBroadcastRun::AwaitReplies(const std::vector<int>& nodes) {
    // A group in which no test went out gets no Wait, which could only run to its bound.
    if (!nodes.empty()) Push(Kind::Wait).nodes = nodes;
}

void CBroadcastRun::WaitEnded(bool replied) {
    const Command last = std::exchange(m_last, {});
    if (last.kind != Kind::Wait || replied) return;
    // Nodes that replied in time have been reset to None, so only the silent ones are counted as
    // unanswered.
    for (int node : last.nodes)
        if (m_awaited[node] != Awaited::None) NoAnswer(node, m_awaited[node]);
}

bool CBroadcastRun::ClearTimedOut() {
    return EndClear();
}

bool CBroadcastRun::EndClear() {
    // A reply, a failed send and the bound can each end the clear. The first one resets the flag
    // and the others then do nothing, so the re-test is started once.
    if (!m_bClearPending) return false;
    m_bClearPending = false;
    m_phase = Phase::Retest;
    m_nNode = 0;
    Push(Kind::PostRetest);
    return true;
}

// --- Replies -----------------------------------------------------------------------------

CBroadcastRun::Taken CBroadcastRun::TakeReply(uint16_t wCommand, int node, const void* pResults,
                                              uint16_t wResult) {
    // Must come before the node is used as an index; a node out of range arrives as -1.
    if (node < 0 || node > kNodes) return Taken::None;
    if (wCommand == kCmdTest && node == 0 && m_bClearPending) {
        // The clear's reply, whether or not it carries a block.
        EndClear();
        return Taken::ClearEnded;
    }
    if (node > 0 && wCommand == kCmdTest && m_awaited[node] == Awaited::Test) {
        OnTestReply(node, pResults, wResult);
        // In the re-test one reply ends the wait. In the first pass m_nBatch holds the tests sent:
        // with three out, the replies count it to 2, 1 and 0, and the third wakes the caller.
        if (m_bRetestRunning || (IsRunning() && --m_nBatch <= 0)) return Taken::Wake;
        return Taken::Kept;
    }
    if (node > 0 && wCommand == kCmdIdentify && m_awaited[node] == Awaited::Identify) {
        OnIdentifyReply(node, pResults, wResult);
        return Taken::Wake;
    }
    return Taken::None;
}

void CBroadcastRun::OnTestReply(int node, const void* pResults, uint16_t wResult) {
    // Reset first, so that a second reply from the same node is no longer awaited and TakeReply()
    // turns it away.
    m_awaited[node] = Awaited::None;
    StepProgress();
    const auto reply = CReplyBlock::Read(pResults);
    const auto first = reply ? reply->Sub(0) : std::nullopt;
    const auto result = first && first->type == kStructBroadcast ? first->Byte(kResultByte) : std::nullopt;
    const bool good = RLY_CODE(wResult) == 0 && (m_bFirstPassComplete || result);
    // The re-test overwrites the first pass's value when it brings a result; otherwise the earlier
    // one is kept for the list row.
    if (good && result) m_results[node] = *result;
    // Presence is fixed by the first pass. A node that fails the re-test is still identified.
    if (m_phase == Phase::FirstPass && node <= m_nNodeCount) m_present[node] = good;
    CountTestReply();
}

void CBroadcastRun::OnIdentifyReply(int node, const void* pResults, uint16_t wResult) {
    m_awaited[node] = Awaited::None;
    const auto reply = CReplyBlock::Read(pResults);
    const auto first = reply ? reply->Sub(0) : std::nullopt;
    std::string model = DeviceTypeName(kNoDevice);
    int image = kImageError;
    bool row = true;
    // A reply without a block (or no reply) leaves an error row without a
    // model, and the status as it is.
    if (first && RLY_CODE(wResult) != 0) {
        // An error code with a block sets the status and still adds an error row. A block of
        // another type, below, sets the status but adds no row. An identity block that is too
        // short gives an error row and no status.
        m_status = Status::RoutingError;
    } else if (first && first->type == kStructIdentity && first->data.size() >= kIdentitySize) {
        const int device = first->Word(0).value_or(kNoDevice);
        model = ModelOf(m_pCatalog, *reply, device, first->Word(2).value_or(0));
        image = IsPCDevice(device) ? kImageBoard : kImagePlc;
    } else if (first && first->type != kStructIdentity) {
        m_status = Status::CommsFailure;
        row = false;
    }
    if (row)
        m_rows.push_back(
            {image == kImageBoard ? "PKC" : "PLC", node, std::move(model), m_results[node], image});
    // Counted for every outcome, with or without a row, as otherwise the phase would wait for a
    // reply already dealt with.
    if (++m_nIdentified >= m_nIdentifyExpected) EndIdentification();
}

void CBroadcastRun::NoAnswer(int node, Awaited awaited) {
    if (awaited == Awaited::Identify) {
        // Takes the path of a reply without a block, so a silent node still gets its error row and
        // is counted.
        OnIdentifyReply(node, nullptr, RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_COMMS_FAILED));
        return;
    }
    m_awaited[node] = Awaited::None;
    StepProgress();
    if (m_phase == Phase::FirstPass && node <= m_nNodeCount) m_present[node] = false;
    CountTestReply();
}

void CBroadcastRun::CountTestReply() {
    ++m_nReplies;
    // Once as many re-tests are settled as nodes are present, answered or not, progress restarts
    // for the identification.
    if (m_phase == Phase::FirstPass || m_nReplies != m_nPresent) return;
    m_nProgress = 0;
    m_status = Status::Reading;
}

void CBroadcastRun::StepProgress() {
    // Capped at the node count, the top of the progress range.
    m_nProgress = std::min(m_nProgress + 1, m_nNodeCount);
}

int CBroadcastRun::PresentCount() const {
    return static_cast<int>(std::count(m_present.begin(), m_present.end(), true));
}
