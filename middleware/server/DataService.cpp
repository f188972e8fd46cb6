/*
 * Carries out a client's point requests: point entries become targets, targets become command
 * blocks sent through PLC transports, and the answers are gathered until the last one is in and
 * the reply goes to the client. All points are resolved before anything is sent, so one bad point
 * refuses the whole request. A request in progress lives in a map of the service, while transport
 * and timer callbacks hold weak pointers to it; taking it out of the map therefore lets it go, and
 * late answers find nothing. A repeated read goes round through a timer; a write ends with its
 * single reply.
 */
#include "middleware/server/DataService.h"

#include <chrono>
#include <cstring>
#include <optional>

#include "common/config/ConfigString.h"
#include "common/util/StringRoutines.h"
#include "middleware/devices/PlcBlocks.h"
#include "middleware/devices/PlcCommands.h"
#include "middleware/server/DeviceComponent.h"
#include "middleware/server/ProjectObject.h"
#include "middleware/server/Results.h"
#include "middleware/server/Server.h"
#include "platform/text/Text.h"
#include "protocol/DataTypes.h"

namespace middleware {
namespace {

// The type of a point whose address gives none.
constexpr uint16_t kWordType = 2;
// The type code a write to the mode point must carry.
constexpr uint16_t kBlockType = 7;
// The floor for repeated reads: an interval of 0 becomes 10 ms, so a read cannot keep the main
// thread busy by itself.
constexpr uint32_t kMinIntervalMs = 10;
// The mode word of a PLC whose mode is not known (its low word 0xFFFF).
constexpr uint32_t kModeUnknown = 0xFFFF;

// The view borrows the bytes: the vector must outlive its use.
std::string_view asChars(const std::vector<uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

// A resolved point. For a memory point, area is set and the words from first on fit inside it; a
// mode point has an open PLC's handle and a null area, so request() must not be called on it.
struct DataService::Target {
    std::string name;       // the point as the client wrote it
    uint16_t hPLC = 0;      // the open PLC it is reached through, or 0 ...
    std::string plcConfig;  // ... else the configuration of its PLC
    bool mode = false;      // the mode point
    const devices::MemoryArea* area = nullptr;
    uint32_t first = 0;
    uint16_t elements = 1;
    uint16_t type = kWordType;

    uint32_t words() const {
        // An odd byte count takes a whole last word: 3 bytes give (3 + 1) / 2 = 2 words.
        const std::size_t bytes = elements * elementBytes(type);
        return static_cast<uint32_t>((bytes + 1) / 2);
    }
    // The count is passed in because a read asks for the target's own size and a write for the
    // size of the value sent. It is cut to 16 bits here, so callers check the range first.
    plc::MemoryRequest request(uint32_t count) const {
        plc::MemoryRequest r{};
        platform::text::copyToField(r.area, sizeof r.area, area->name);
        r.first = first;
        r.count = static_cast<uint16_t>(count);
        return r;
    }
};

// The transports a request reaches its points through: the open PLCs' (looked
// up afresh each time, as they may be closed or changed meanwhile) and its own.
class DataService::Transports {
public:
    // False when a point's PLC cannot be reached.
    bool prepare(const DataService::Target& t, RLYRESULT& why) {
        if (t.hPLC) return true;
        // Points with the same configuration text share one transport.
        if (own_.count(t.plcConfig)) return true;
        why = kCommsBadConfig;
        auto transport = openTransport(t.plcConfig, Server::current().timers(), why);
        if (!transport) return false;
        own_.emplace(t.plcConfig, std::move(transport));
        return true;
    }
    // Needs a successful prepare() for the target, or at() throws. Null means that the open PLC
    // has closed since; the pointer is borrowed and should be asked for again at the next use, not
    // kept.
    PlcTransport* of(const DataService::Target& t) const {
        if (!t.hPLC) return own_.at(t.plcConfig).get();
        OpenPlc* plc = Server::current().plcs().find(t.hPLC);
        return plc ? plc->transport.get() : nullptr;
    }

private:
    std::map<std::string, std::unique_ptr<PlcTransport>> own_;
};

namespace {

// The configuration of a point's PLC.
std::string configOf(const DataService::Target& t) {
    // A handle that is no longer open falls through to the configuration the client sent.
    if (t.hPLC)
        if (OpenPlc* plc = Server::current().plcs().find(t.hPLC)) return plc->config;
    return t.plcConfig;
}

// The device of a point's PLC (null when none the catalogue knows).
const devices::DeviceType* deviceOf(const DataService::Target& t) {
    return devices::findDeviceType(rly::GetConfigEntryString(configOf(t).c_str(), "DEV", "DEV"));
}

// A point as its replies name it: a key by its project's name for it.
std::string pointName(const PointEntry& entry) {
    const std::string point = platform::text::toUtf8(entry.point);
    // A text starting with '!' is a key, which needs a project to be looked up in. If the project
    // or the item is not found, the key itself serves as the name.
    if (point.empty() || point[0] != '!' || !entry.hProject) return point;
    const ProjectObject* project =
        Server::current().projects().handles().find(static_cast<uint16_t>(entry.hProject));
    const ProjectItem* item = project ? project->data()->findByKey(point) : nullptr;
    return item ? item->name : point;
}

// A point entry as a target; its address is "location/count/type" in [POINT] ADDRESS.
bool resolve(const PointEntry& entry, DataService::Target& t, RLYRESULT& why) {
    // The reason is set ahead of the tests it belongs to, so a plain false return already carries
    // the right one.
    t.name = pointName(entry);
    t.hPLC = static_cast<uint16_t>(entry.hPLC);
    const std::string config = platform::text::toUtf8(entry.config);
    const std::string address = rly::GetConfigEntryString(config.c_str(), "POINT", "ADDRESS");
    // Transports are shared by this text, so points on one PLC must end up with the same text here
    // whatever their addresses.
    t.plcConfig = rly::SetConfigEntryString(config, "POINT", nullptr, nullptr);
    why = kCommsBadPlc;
    if (t.hPLC && !Server::current().plcs().find(t.hPLC)) return false;
    // Handled before the address is parsed, as it names no memory area. It needs an open PLC:
    // without a handle it fails with kCommsBadPlc.
    if (address == kModePoint) {
        t.mode = true;
        return t.hPLC != 0;
    }
    why = kCommsBadAddress;
    const devices::DeviceType* device = deviceOf(t);
    const std::vector<std::string> parts = rly::SplitList(address, '/');
    if (!device || parts.size() > 3) return false;
    const Location at = parseLocation(*device, parts[0], extensionOf(configOf(t)));
    // A missing count means 1, and so does 0 or a text atoi cannot read; a negative count or one
    // above 65535 is refused below.
    const int count = parts.size() > 1 ? std::atoi(parts[1].c_str()) : 1;
    const devices::DataType* type =
        parts.size() > 2 ? devices::findDataType(parts[2]) : devices::findDataType(kWordType);
    if (!at.area || !type || count < 0 || count > 0xFFFF) return false;
    t.area = at.area;
    t.first = at.word;
    t.elements = static_cast<uint16_t>(count ? count : 1);
    t.type = type->type;
    // Compared by subtraction, so that adding a large count to the start cannot wrap. In an area
    // of 100 words, a point starting at word 98 may take 2 words but not 3.
    return t.words() <= t.area->words - t.first;
}

// Targets keep the order of the entries, and their index later ties each answer to its point. The
// first failure ends the loop, with its reason in why.
bool resolveAll(std::span<const PointEntry> points, std::vector<DataService::Target>& targets,
                DataService::Transports& transports, RLYRESULT& why) {
    for (const PointEntry& entry : points) {
        DataService::Target t;
        if (!resolve(entry, t, why) || !transports.prepare(t, why)) return false;
        targets.push_back(std::move(t));
    }
    return true;
}

std::vector<uint8_t> statusRequest() {
    std::vector<uint8_t> parameter;
    plc::putWord(parameter, 0, plc::kIdentifyPlc);
    return plc::BlockWriter().add(plc::kStructParameter, parameter).take();
}

// The block carries the memory request alone; the reply is expected to begin with a request of the
// same size, which valueOf skips.
std::vector<uint8_t> readRequest(const DataService::Target& t) {
    const plc::MemoryRequest r = t.request(t.words());
    return plc::BlockWriter()
        .add(plc::kStructMemory, std::span(reinterpret_cast<const uint8_t*>(&r), sizeof r))
        .take();
}

// The mode a status reply reports, or nothing; a PLC that does not answer
// is in a mode nobody knows.
std::optional<uint32_t> modeOf(const PlcTransport::Answer& a) {
    // Tested before the general failure check, so that silence is reported as a mode of its own
    // and not dropped with the failed answers.
    if (a.result == kPlcSilent) return kModeUnknown;
    if (RLY_FAILED(a.result)) return std::nullopt;
    const auto subs = plc::readBlock(std::span(a.block.data(), a.block.size()));
    if (!subs || subs->empty() || subs->front().type != plc::kStructStatus) return std::nullopt;
    const uint16_t mode = plc::modeOfStatusForm(plc::readWord(subs->front().data, 2));
    // An answer whose status gives no known mode yields nothing, unlike silence, which yields
    // 0xFFFF.
    return mode == kModeUnknown ? std::nullopt : std::optional<uint32_t>(mode);
}

// Turns an answer into the value to report. A failed answer keeps its own result and has no bytes;
// one that succeeded but is too short or cannot be parsed becomes kCommsBadData.
PointValue valueOf(const DataService::Target& t, const PlcTransport::Answer& a) {
    PointValue v{t.name, t.elements, t.type, a.result, {}};
    const auto subs = plc::readBlock(std::span(a.block.data(), a.block.size()));
    if (RLY_FAILED(a.result) || !subs || subs->empty() ||
        subs->front().data.size() < sizeof(plc::MemoryRequest)) {
        if (!RLY_FAILED(v.result)) v.result = kCommsBadData;
        return v;
    }
    const std::span<const uint8_t> words = subs->front().data.subspan(sizeof(plc::MemoryRequest));
    // Drops the padding of an odd size: for 3 bytes of data the PLC returns 2 words, and 3 of the
    // 4 bytes are kept. A shorter reply gives fewer bytes.
    const std::size_t bytes = std::min<std::size_t>(words.size(), t.elements * elementBytes(t.type));
    v.bytes.assign(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(bytes));
    return v;
}

// Results are compared along with bytes, so a point that starts to fail, or recovers, counts as a
// change. Both lists come from the same targets in the same order, so names need no comparing.
bool sameValues(const std::vector<PointValue>& a, const std::vector<PointValue>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].result != b[i].result || a[i].bytes != b[i].bytes) return false;
    return true;
}

}  // namespace

// One read of a client: all its points each time, then a reply.
class DataService::Read : public std::enable_shared_from_this<Read> {
public:
    Read(std::shared_ptr<ClientLink> client, std::vector<Target> targets, Transports transports,
         const DataTiming& timing, RLYCALLBACKINFO* info, std::function<void()> ended)
        : client_(std::move(client)),
          targets_(std::move(targets)),
          transports_(std::move(transports)),
          timing_(timing),
          info_(info),
          ended_(std::move(ended)) {}

    ~Read() { stop(); }

    // One matching point is enough, and the whole read then counts as covered: a read of A and B
    // is stopped by a request that names A. Names go through pointName as in resolve, so a key and
    // the name it stands for match.
    bool covers(std::span<const PointEntry> points) const {
        for (const PointEntry& p : points)
            for (const Target& t : targets_)
                if (t.name == pointName(p) && t.hPLC == p.hPLC) return true;
        return false;
    }

    void cycle() {
        // Keeps the read alive to the end of the loop: end() takes it out of the service's map,
        // which may hold the last other reference.
        const auto self = shared_from_this();
        // The timer that led here has fired, so stop() must not cancel it.
        timer_ = 0;
        answers_.assign(targets_.size(), std::nullopt);
        // Set to the full number before the first send, so that an answer arriving inside send
        // cannot bring the count to zero early.
        waiting_ = targets_.size();
        for (std::size_t i = 0; i < targets_.size() && !stopped_; ++i) {
            PlcTransport* transport = transports_.of(targets_[i]);
            if (!transport) {  // its PLC closed: the read is over
                end();
                return;
            }
            const std::vector<uint8_t> block = targets_[i].mode ? statusRequest() : readRequest(targets_[i]);
            const uint16_t command = targets_[i].mode ? plc::kCmdStatus : plc::kCmdReadMemory;
            transport->send(command, asChars(block), [weak = weak_from_this(), i](PlcTransport::Answer a) {
                if (const auto read = weak.lock()) read->answered(i, std::move(a));
            });
        }
    }

    // May be called repeatedly. It leaves the read in the service's map; removing it is up to the
    // caller or end().
    void stop() {
        stopped_ = true;
        if (timer_) Server::current().timers().cancel(timer_);
        timer_ = 0;
    }

private:
    void answered(std::size_t i, PlcTransport::Answer a) {
        // Ignores answers after a stop and a second answer for the same point, so the count falls
        // once per target. The next cycle starts only after the last answer, so cycles do not
        // overlap.
        if (stopped_ || i >= answers_.size() || answers_[i]) return;
        answers_[i] = std::move(a);
        if (--waiting_ == 0) report();
    }

    // Runs once a cycle's answers are all in. Modes go out as replies of their own, ahead of the
    // memory points, which share one list.
    void report() {
        // A client whose replies wait for room is behind: a repeated read
        // skips its turn (what changed meanwhile is reported next time).
        if (!client_->waiting.empty() && (timing_.access & kReadRepeat)) return again();
        std::vector<PointValue> values;
        for (std::size_t i = 0; i < targets_.size(); ++i) {
            if (!targets_[i].mode) {
                values.push_back(valueOf(targets_[i], *answers_[i]));
                continue;
            }
            const std::optional<uint32_t> mode = modeOf(*answers_[i]);
            // An unreadable mode is passed over without touching the last one reported. Silence
            // counts as a mode, so on change it is reported once, then again only after another
            // mode came between.
            if (!mode || (onChange() && modes_.count(i) && modes_[i] == *mode)) continue;
            modes_[i] = *mode;
            deliverReply(client_, info_, modeReportWriter(targets_[i].hPLC, *mode));
        }
        // On change, one differing point sends the whole list again; the first list is sent
        // regardless.
        if (!values.empty() && !(onChange() && reported_ && sameValues(values, last_))) {
            deliverReply(client_, info_, dataListWriter(values));
            last_ = std::move(values);
            reported_ = true;
        }
        if (!(timing_.access & kReadRepeat)) {
            end();
            return;
        }
        again();
    }

    // The interval runs from the end of one cycle to the start of the next: with 500 ms and
    // answers taking 80 ms, reads start about 580 ms apart.
    void again() {
        const uint32_t interval = std::max(timing_.intervalMs, kMinIntervalMs);
        timer_ =
            Server::current().timers().after(std::chrono::milliseconds(interval), [weak = weak_from_this()] {
                if (const auto read = weak.lock(); read && !read->stopped_) read->cycle();
            });
    }

    bool onChange() const { return timing_.access & kReadOnChange; }

    // The callback erases the read from the service's map. Callers hold a reference of their own
    // meanwhile and must return without starting anything more.
    void end() {
        stop();
        if (ended_) ended_();
    }

    std::shared_ptr<ClientLink> client_;
    std::vector<Target> targets_;
    Transports transports_;
    DataTiming timing_;
    RLYCALLBACKINFO* info_;
    std::function<void()> ended_;
    // By target; an empty slot is still awaited.
    std::vector<std::optional<PlcTransport::Answer>> answers_;
    std::size_t waiting_ = 0;
    std::map<std::size_t, uint32_t> modes_;  // last reported, by target
    std::vector<PointValue> last_;
    // Tells "nothing sent yet" from "same as last time".
    bool reported_ = false;
    bool stopped_ = false;
    // 0 when no timer is pending.
    uint64_t timer_ = 0;
};

// One write: every point's command, then the completion reply.
class DataService::Write : public std::enable_shared_from_this<Write> {
public:
    Write(std::shared_ptr<ClientLink> client, RLYCALLBACKINFO* info, Transports transports,
          std::function<void()> ended)
        : client_(std::move(client)),
          info_(info),
          transports_(std::move(transports)),
          ended_(std::move(ended)) {}

    // The three lists run in parallel, one entry per point. They must not be empty, as the reply
    // is sent when the last answer comes in.
    void send(std::vector<DataService::Target> targets, std::vector<std::vector<uint8_t>> blocks,
              std::vector<PointValue> values) {
        // The last answer erases the write from the service's map, possibly while this loop still
        // runs.
        const auto self = shared_from_this();
        values_ = std::move(values);
        waiting_ = targets.size();
        for (std::size_t i = 0; i < targets.size(); ++i) {
            const uint16_t command = targets[i].mode ? plc::kCmdSetMode : plc::kCmdWriteMemory;
            PlcTransport* transport = transports_.of(targets[i]);
            if (!transport) {
                // A PLC closed in the meantime counts as answered with an error, so the other
                // points are still written and the completion reply still comes.
                answered(i, {kCommsBadPlc, {}});
                continue;
            }
            transport->send(command, asChars(blocks[i]),
                            [weak = weak_from_this(), i](PlcTransport::Answer a) {
                                if (const auto write = weak.lock()) write->answered(i, std::move(a));
                            });
        }
    }

private:
    void answered(std::size_t i, PlcTransport::Answer a) {
        // The values were filled in before sending; the answer adds just the result.
        values_[i].result = a.result;
        if (--waiting_ != 0) return;
        deliverReply(client_, info_, dataListWriter(std::move(values_)));
        ended_();
    }

    std::shared_ptr<ClientLink> client_;
    RLYCALLBACKINFO* info_;
    Transports transports_;
    std::function<void()> ended_;
    std::vector<PointValue> values_;
    std::size_t waiting_ = 0;
};

DataService::DataService(std::shared_ptr<ClientLink> client, PlcOwner owner)
    : client_(std::move(client)), owner_(owner) {}

// Requests are dropped while the service still exists, because their end callbacks point back to
// it. Answers still on their way then find expired weak pointers, and unfinished writes send no
// completion reply.
DataService::~DataService() {
    stopAll();
    writes_.clear();
}

void DataService::stopAll() {
    std::map<uint64_t, std::shared_ptr<Read>> reads;
    // The map is emptied first, so that the loop works on a list nothing else can change.
    reads.swap(reads_);
    for (auto& [id, read] : reads) read->stop();
}

RLYRESULT DataService::read(std::span<const PointEntry> points, const DataTiming& timing,
                            RLYCALLBACKINFO* info) {
    // Handled before the checks below, so a client without a callback, or one far behind with its
    // replies, can still stop its reads. Success is returned even if nothing matched.
    if (timing.access & kReadStop) {
        std::erase_if(reads_, [&](const auto& r) {
            const bool stopped = points.empty() || r.second->covers(points);
            if (stopped) r.second->stop();
            return stopped;
        });
        return kCommsDone;
    }
    if (points.empty()) return kCommsBadArgument;
    if (!client_->callback) return kCommsNoCallback;
    if (client_->swamped()) return kCommsLimit;
    std::vector<Target> targets;
    Transports transports;
    RLYRESULT why = kCommsBadAddress;
    if (!resolveAll(points, targets, transports, why)) return why;
    const uint64_t id = nextRequest_++;
    auto read = std::make_shared<Read>(client_, std::move(targets), std::move(transports), timing, info,
                                       [this, id] { reads_.erase(id); });
    // Entered before the first cycle: a read that ends within it erases its entry, which must
    // already be there.
    reads_.emplace(id, read);
    read->cycle();
    return kCommsDone;
}

// The value is a 4-byte type code followed by the data, and the same data goes to each point.
// Blocks are built and checked for the whole list before the first send, so a locked PLC or an
// unfitting value leaves the PLCs untouched.
RLYRESULT DataService::write(std::span<const PointEntry> points, std::span<const uint8_t> value,
                             RLYCALLBACKINFO* info) {
    if (points.empty() || value.size() < 4) return kCommsBadArgument;
    if (!client_->callback) return kCommsNoCallback;
    if (client_->swamped()) return kCommsLimit;
    int32_t type = 0;
    // Copied out, since the client's bytes need not be aligned for an int32_t.
    std::memcpy(&type, value.data(), 4);
    const std::span<const uint8_t> bytes = value.subspan(4);
    std::vector<Target> targets;
    Transports transports;
    RLYRESULT why = kCommsBadAddress;
    if (!resolveAll(points, targets, transports, why)) return why;
    std::vector<std::vector<uint8_t>> blocks;
    std::vector<PointValue> values;
    for (const Target& t : targets) {
        if (PlcTransport* transport = transports.of(t);
            transport && Server::current().plcs().lockedFor(transport->resource(), owner_))
            return kPlcLocked;
        if (t.mode) {
            // For the mode point the data is already a finished block; it is checked for its first
            // structure and passed on unchanged.
            const auto subs = plc::readBlock(bytes);
            if (type != kBlockType || !subs || subs->empty() || subs->front().type != plc::kStructSetMode)
                return kCommsBadData;
            blocks.emplace_back(bytes.begin(), bytes.end());
        } else {
            const std::size_t each = elementBytes(static_cast<uint16_t>(type));
            const auto words = static_cast<uint32_t>((bytes.size() + 1) / 2);
            // The size comes from the value, not from the point's count, and the area sets the
            // limit. With 4-byte elements, 8 bytes are 2 elements in 4 words, while 6 bytes are
            // refused. An element size of 0 is caught before the division.
            if (!each || bytes.empty() || bytes.size() % each || words > t.area->words - t.first)
                return kCommsBadData;
            const plc::MemoryRequest r = t.request(words);
            std::vector<uint8_t> data(reinterpret_cast<const uint8_t*>(&r),
                                      reinterpret_cast<const uint8_t*>(&r) + sizeof r);
            data.insert(data.end(), bytes.begin(), bytes.end());
            // Fills an odd last byte up to a whole word with zero: 3 bytes of data become 4.
            data.resize(sizeof r + 2u * words);
            blocks.push_back(plc::BlockWriter().add(plc::kStructMemory, data).take());
        }
        const auto elements =
            static_cast<uint16_t>(t.mode ? 1 : bytes.size() / elementBytes(static_cast<uint16_t>(type)));
        values.push_back({t.name, elements, static_cast<uint16_t>(type), 0,
                          std::vector<uint8_t>(bytes.begin(), bytes.end())});
    }
    const uint64_t id = nextRequest_++;
    auto write =
        std::make_shared<Write>(client_, info, std::move(transports), [this, id] { writes_.erase(id); });
    // Entered before sending, so that a write completed inside send() finds its entry to erase.
    writes_.emplace(id, write);
    write->send(std::move(targets), std::move(blocks), std::move(values));
    return kCommsDone;
}

}  // namespace middleware
