/*
 * Answers the commands sent to a simulated PLC. CommandModel::answer checks that the device
 * accepts the command, then hands the request to the first rule that matches; the functions
 * registered at the end are those rules for status, identification, memory, programs, mode and
 * node table. A request is read as a block of typed sub-blocks, and replies are mostly built with
 * BlockWriter. The model stays constant once built: what lasts between requests (mode, memory
 * words, programs, a program upload under way) lives in the Target. The rules' conditions double
 * as preconditions, since several handlers use the device unchecked.
 */
#include "simulators/plc/CommandModel.h"

#include <algorithm>
#include <cstring>

#include "common/config/ConfigString.h"
#include "middleware/devices/PlcBlocks.h"
#include "middleware/devices/PlcCommands.h"
#include "platform/text/Text.h"

namespace vplc {
namespace {

namespace devices = middleware::devices;
namespace plc = middleware::plc;

constexpr uint16_t kEcho = 0xF000;
constexpr uint16_t kFill = 0xF001;
// A larger count is not filled: fillCount turns it down and the block is echoed instead.
constexpr std::size_t kFillMax = 65528;

constexpr uint16_t kCmdNodeTable = 84;
constexpr uint16_t kStructNodeRequest = 206;
constexpr uint16_t kStructNodeTable = 211;
constexpr std::size_t kIdentityBanksAt = 17;
// The count is the byte just before the entries, so a table cut at kNodeEntriesAt still carries
// it.
constexpr std::size_t kNodeCountAt = 41;
constexpr std::size_t kNodeEntriesAt = 42;
constexpr std::size_t kNodeEntrySize = 6;

// These commands skip the device's command list in answer(), so they work even for a target
// without a device.
bool isTestCommand(uint16_t command) {
    return command == kEcho || command == kFill;
}

// The first sub-block's 16-bit parameter; -1 when there is none.
int parameterOf(std::span<const uint8_t> request) {
    const auto subs = plc::readBlock(request);
    // A word lies between 0 and 65535, so -1 cannot be mistaken for a parameter that was sent.
    if (!subs || subs->empty() || subs->front().data.size() < 2) return -1;
    return plc::readWord(subs->front().data, 0);
}

// Guards the status and mode rules; setMode relies on it when it dereferences the device.
bool hasModes(const Target& t) {
    return t.plc.device && !devices::modesOf(*t.plc.device).empty();
}

// Guards the memory and program rules; MemoryAccess and kwordsOf dereference the device without a
// check of their own.
bool hasMemory(const Target& t) {
    return t.plc.device && !devices::areasOf(*t.plc.device).empty();
}

// Reads the digits from the first one on and stops at the next other character: "CPU42-E" gives
// 42, a name without digits 0.
int cpuNumber(const std::string& cpu) {
    const std::size_t digit = cpu.find_first_of("0123456789");
    return digit == std::string::npos ? 0 : std::atoi(cpu.c_str() + digit);
}

// Asked with 17, the status of the network unit the PLC is reached
// through; otherwise the PLC's own.
Reply status(Target& t, std::span<const uint8_t> request) {
    // A request without a parameter gives -1 here and so gets the PLC's own status.
    if (parameterOf(request) == plc::kIdentifyNetwork) return unitStatus(t);
    std::vector<uint8_t> data(6, 0);
    plc::putWord(data, 2, plc::statusFormOfMode(t.plc.mode));
    return Reply{0, plc::BlockWriter().add(plc::kStructStatus, data).take()};
}

// The configuration string the PLC reports: the one it was reached with,
// naming the device and CPU that are really there.
std::string reportedConfig(const Target& t) {
    // Works on a copy, so the configuration the target was reached with stays as it is.
    std::string config = t.config;
    rly::SetConfigEntryInPlace(config, "DEV", "DEV", t.plc.device ? t.plc.device->key : "");
    rly::SetConfigEntryInPlace(config, "DEV", "CPU", t.plc.cpu.c_str());
    return config;
}

// The expansion memory banks a PLC reports: the MX series counts the
// banks of its own EM area.
int banksOf(const Target& t) {
    constexpr int kMxBanks = 2;
    return t.plc.device && t.plc.device->family == devices::Family::MxSeries ? kMxBanks
                                                                             : t.plc.expansionBanks;
}

// Words of an area in Kwords, for the identification's sizes.
uint8_t kwordsOf(const Target& t, const char* area, const char* other) {
    // The same area goes by different names on different devices, so the second name is tried when
    // the first is missing. Neither gives 0, and the division drops the rest: 6144 words give 6,
    // 512 give 0.
    const devices::MemoryArea* found = devices::findArea(*t.plc.device, area);
    if (!found) found = devices::findArea(*t.plc.device, other);
    return static_cast<uint8_t>(found ? found->words / 1024 : 0);
}

// The identification's sizes: UM in Kwords at 4, DM in words at 6, I/O and
// timers in Kwords at bytes 12 and 13, EM banks at 17 with their size in
// words at 18, the DIP switches ([VPLC]DIP:<hex>) at 22.
Reply identifyPlc(Target& t) {
    // Starts as zeros, so a device without memory areas reports only its code and CPU number, with
    // each size 0.
    std::vector<uint8_t> data(24, 0);
    plc::putWord(data, 0, t.plc.device ? t.plc.device->code : 255);
    plc::putWord(data, 2, static_cast<uint16_t>(cpuNumber(t.plc.cpu)));
    if (hasMemory(t)) {
        const devices::MemoryArea* dm = devices::findArea(*t.plc.device, "D");
        if (!dm) dm = devices::findArea(*t.plc.device, "DM");
        // Two bytes make a word and 1024 words a Kword, hence 2048: 65536 bytes are reported as
        // 32.
        plc::putWord(data, 4, static_cast<uint16_t>(t.plc.programBytes / 2048));
        // The field has 16 bits; a larger area is reported as 65535 and not wrapped to a small
        // number.
        plc::putWord(data, 6, static_cast<uint16_t>(dm ? std::min<uint32_t>(dm->words, 0xFFFF) : 0));
        data[12] = kwordsOf(t, "CIO", "IR");
        data[13] = kwordsOf(t, "T", "TC");
        data[kIdentityBanksAt] = static_cast<uint8_t>(banksOf(t));
        const devices::MemoryArea* em = devices::findArea(*t.plc.device, "EM");
        plc::putWord(data, 18, static_cast<uint16_t>(em && banksOf(t) ? em->words : 0));
        data[22] = static_cast<uint8_t>(
            std::strtoul(rly::GetConfigEntryString(t.config.c_str(), "VPLC", "DIP").c_str(), nullptr, 16));
    }
    return Reply{
        0,
        plc::BlockWriter().add(plc::kStructIdentity, data).add(plc::kStructConfig, reportedConfig(t)).take()};
}

// A network unit's identification (asked by its unit address, or for the
// unit the PLC is reached through): the network number at 0, the local node
// ([ADDRESS]SA1) at 2, the unit kind at 3 (a Tessel Link unit is optical, 1, unless [VPLC]WIRED:1) and the
// unit's node limit at 7 (the network's highest node; 32 for a wired Tessel Link unit).
Reply identifyUnit(const Target& t) {
    // The code also serves as the type of the reply's sub-block, so without one there is no reply
    // to build.
    if (!t.network || !t.network->code) return fail(kInvalidCommand);  // serial links are not identified
    constexpr uint16_t kWiredTesselNodes = 32;
    std::vector<uint8_t> data(12, 0);
    plc::putWord(data, 0, static_cast<uint16_t>(rly::GetConfigEntryInt(t.config.c_str(), "ADDRESS", "DNA")));
    const bool tessel = std::string_view(t.network->id) == "TESSELLINK";
    const bool optical = tessel && rly::GetConfigEntryInt(t.config.c_str(), "VPLC", "WIRED") != 1;
    data[2] = static_cast<uint8_t>(rly::GetConfigEntryInt(t.config.c_str(), "ADDRESS", "SA1"));
    plc::putWord(data, 3, optical ? 1 : 0);
    plc::putWord(data, 7, tessel && !optical ? kWiredTesselNodes : static_cast<uint16_t>(t.network->maxNode));
    return Reply{0, plc::BlockWriter().add(t.network->code, data).take()};
}

Reply identifyNetwork(Target& t) {
    if (!t.network) return fail(kInvalidCommand);
    const bool pcSide = t.plc.device && t.plc.device->family == devices::Family::PcSide;
    const std::string_view id = t.network->id;
    // A PC-side device on these two networks answers in the PLC's form, identity plus
    // configuration, but with the kind of network at byte 2, where identifyPlc puts the CPU
    // number.
    if (pcSide && (id == "VEXLINK" || id == "TESSELLINK")) {
        std::vector<uint8_t> data(24, 0);
        plc::putWord(data, 0, t.plc.device->code);
        plc::putWord(data, 2, id == "TESSELLINK" ? 1 : 0);
        return Reply{0, plc::BlockWriter()
                            .add(plc::kStructIdentity, data)
                            .add(plc::kStructConfig, reportedConfig(t))
                            .take()};
    }
    return identifyUnit(t);
}

Reply identify(Target& t, std::span<const uint8_t> request) {
    const int parameter = parameterOf(request);
    switch (parameter) {
        case plc::kIdentifyPlc:
            return identifyPlc(t);
        case plc::kIdentifyNetwork:
            return identifyNetwork(t);
        default:
            // Any other parameter is taken as a unit address; only a missing one is refused.
            return parameter < 0 ? fail(kInvalidParameter) : identifyUnit(t);
    }
}

Reply memoryInfo(Target& t, std::span<const uint8_t>) {
    std::vector<uint8_t> data(14, 0);
    plc::putWord(data, 0, static_cast<uint16_t>(banksOf(t)));
    // In bytes here, while the identification gives the same size in Kwords.
    plc::putLong(data, 8, t.plc.programBytes);
    return Reply{0, plc::BlockWriter().add(plc::kStructMemoryInfo, data).take()};
}

// A memory request as the PLC reads it: the header, the area's words it
// names and the data after the header; no words (with the reason in
// `result`) when the block names none of the PLC's.
struct MemoryAccess {
    plc::MemoryRequest request{};
    std::vector<uint16_t>* words = nullptr;
    // A view that owns nothing: it is usable only as long as the request's bytes are.
    std::span<const uint8_t> data;
    RLYRESULT result = kInvalidParameter;

    MemoryAccess(Target& t, std::span<const uint8_t> block) {
        const auto subs = plc::readBlock(block);
        if (!subs || subs->empty() || subs->front().type != plc::kStructMemory ||
            subs->front().data.size() < sizeof request)
            return;
        // Copied out because the bytes in the block need not be aligned for the structure.
        std::memcpy(&request, subs->front().data.data(), sizeof request);
        data = subs->front().data.subspan(sizeof request);
        // From here on the block is well formed, so what can still fail is the area or its range,
        // and the error changes to match.
        result = kInvalidAddress;
        const std::string area = platform::text::textOfField(request.area);
        const devices::MemoryArea* found = devices::findArea(*t.plc.device, area);
        // This range check is what lets the handlers copy `count` words from first() without
        // checking again.
        if (!found || !t.plc.holds(*found, request.first, request.count)) return;
        words = &t.plc.area(*found);
        result = 0;
    }
    // Only valid when `words` is set; callers test that first.
    uint16_t* first() const { return words->data() + request.first; }
    std::span<const uint8_t> header() const {
        return {reinterpret_cast<const uint8_t*>(&request), sizeof request};
    }
};

Reply readMemory(Target& t, std::span<const uint8_t> block) {
    const MemoryAccess access(t, block);
    if (!access.words) return fail(access.result);
    std::vector<uint8_t> data(access.header().begin(), access.header().end());
    // The header stays in front and the words follow it: a count of 10 adds 20 bytes.
    data.resize(data.size() + 2u * access.request.count);
    std::memcpy(data.data() + sizeof access.request, access.first(), 2u * access.request.count);
    return Reply{0, plc::BlockWriter().add(plc::kStructMemory, data).take()};
}

Reply writeMemory(Target& t, std::span<const uint8_t> block) {
    const MemoryAccess access(t, block);
    if (!access.words) return fail(access.result);
    // Checked before the copy, so a refused write changes no memory. A count of 3 needs 6 bytes;
    // bytes beyond them are ignored.
    if (access.data.size() < 2u * access.request.count) return fail(kInvalidParameter);
    std::memcpy(access.first(), access.data.data(), 2u * access.request.count);
    return Reply{0, plc::BlockWriter().add(plc::kStructMemory, access.header()).take()};
}

// A program request as the PLC reads it: the header, and the bytes after it.
struct ProgramAccess {
    plc::ProgramRequest request{};
    std::string name;
    std::span<const uint8_t> data;
    bool valid = false;

    explicit ProgramAccess(std::span<const uint8_t> block) {
        const auto subs = plc::readBlock(block);
        if (!subs || subs->empty() || subs->front().type != plc::kStructProgram ||
            subs->front().data.size() < sizeof request)
            return;
        std::memcpy(&request, subs->front().data.data(), sizeof request);
        name = platform::text::textOfField(request.name);
        data = subs->front().data.subspan(sizeof request);
        valid = true;
    }
    // The header with the stored program's size and the bytes moved, then
    // the bytes read.
    Reply answer(uint32_t total, uint16_t count, std::span<const uint8_t> bytes = {}) const {
        // Name, offset and flags go back as they were asked; only the total and the count are
        // replaced.
        plc::ProgramRequest header = request;
        header.total = total;
        header.count = count;
        std::vector<uint8_t> data(reinterpret_cast<const uint8_t*>(&header),
                                  reinterpret_cast<const uint8_t*>(&header) + sizeof header);
        data.insert(data.end(), bytes.begin(), bytes.end());
        return Reply{0, plc::BlockWriter().add(plc::kStructProgram, data).take()};
    }
};

constexpr RLYRESULT kNoProgram = RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_INVALID_NAME);
constexpr RLYRESULT kNoRoom = RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_LIMIT);

// The main program is always there, empty until one is written.
Reply readProgram(Target& t, std::span<const uint8_t> block) {
    const ProgramAccess access(block);
    if (!access.valid) return fail(kInvalidParameter);
    const std::vector<uint8_t>* stored = t.plc.program(access.name);
    // An empty name means the main program, which reads as empty when not stored; a missing
    // program with a name is an error.
    if (!stored && !access.name.empty()) return fail(kNoProgram);
    // A named empty vector keeps both arms of the conditional lvalues, so `program` refers to the
    // stored bytes and does not copy them.
    const std::vector<uint8_t> none;
    const std::vector<uint8_t>& program = stored ? *stored : none;
    // An offset equal to the size is allowed and reads 0 bytes. Beyond it, the subtraction below
    // would wrap around.
    if (access.request.offset > program.size()) return fail(kInvalidParameter);
    // A read across the end is shortened: 512 bytes from offset 900 of a 1000-byte program give
    // 100.
    const std::size_t count =
        std::min<std::size_t>(access.request.count, program.size() - access.request.offset);
    return access.answer(static_cast<uint32_t>(program.size()), static_cast<uint16_t>(count),
                         std::span(program).subspan(access.request.offset, count));
}

// An upload gathers in `staged` chunk by chunk and replaces the stored program only with its last
// chunk, so readers see the old program until then.
Reply writeProgram(Target& t, std::span<const uint8_t> block) {
    const ProgramAccess access(block);
    if (!access.valid) return fail(kInvalidParameter);
    const plc::ProgramRequest& r = access.request;
    std::optional<StagedProgram>& staged = t.plc.staged;
    // Tested before anything else, so an abort succeeds whatever program it names and even with no
    // upload under way.
    if (r.flags & plc::kProgramAbort) {
        staged.reset();
        return access.answer(0, 0);
    }
    // A first chunk starts over, dropping an earlier unfinished upload. Room is checked against
    // the announced total, before any byte is taken.
    if (r.flags & plc::kProgramFirst) {
        if (!t.plc.fits(access.name, r.total)) return fail(kNoRoom);
        staged = StagedProgram{access.name, r.total, {}};
    }
    // Chunks must follow one another without gap or repeat: after 512 staged bytes the next offset
    // must be 512. The last test keeps the staged bytes within the total, so its subtraction
    // cannot wrap.
    if (!staged || staged->name != access.name || r.offset != staged->bytes.size() ||
        r.count > access.data.size() || r.count > staged->total - staged->bytes.size())
        return fail(kInvalidParameter);
    staged->bytes.insert(staged->bytes.end(), access.data.begin(), access.data.begin() + r.count);
    if (r.flags & plc::kProgramLast) {
        // Nothing is stored unless the chunks add up to the announced total.
        if (staged->bytes.size() != staged->total) return fail(kInvalidParameter);
        t.plc.store(staged->name, std::move(staged->bytes));
        staged.reset();
    }
    // Looked up after a possible store: before the last chunk this is the size of the earlier
    // program, or 0, and not of the staged bytes.
    const std::vector<uint8_t>* stored = t.plc.program(access.name);
    return access.answer(stored ? static_cast<uint32_t>(stored->size()) : 0, r.count);
}

Reply setMode(Target& t, std::span<const uint8_t> block) {
    const auto subs = plc::readBlock(block);
    if (!subs || subs->empty() || subs->front().type != plc::kStructSetMode || subs->front().data.size() < 4)
        return fail(kInvalidParameter);
    const uint16_t mode = plc::readWord(subs->front().data, 2);
    // The mode changes only to one the device lists; any other value leaves it alone.
    for (const devices::OperatingMode& m : devices::modesOf(*t.plc.device))
        if (m.value == mode) {
            t.plc.mode = mode;
            return Reply{};
        }
    return fail(kInvalidMode);
}

bool onEthernet(const Target& t) {
    return t.network &&
           (std::string_view(t.network->id) == "ETHERNET" || std::string_view(t.network->id) == "ETNTCPFINS");
}

// An Ethernet unit's node table: each node present on the network with its
// host number. [VPLC]NODETABLE:1 answers mode 1 (no table), SHORT a table
// cut before its entries.
Reply nodeTable(Target& t, std::span<const uint8_t>) {
    const std::string kind = rly::GetConfigEntryString(t.config.c_str(), "VPLC", "NODETABLE");
    std::vector<uint8_t> entries;
    const std::optional<Placement> at = placementOf(t.config);
    // Without a placement the loop does not run, and the table goes out with a count of 0. At most
    // 254 entries keep the count within its byte.
    for (int node = 1; at && node <= 254; ++node) {
        Placement other = *at;
        other.node = node;
        if (!nodePresent(t.config, other)) continue;
        const uint8_t entry[kNodeEntrySize] = {
            static_cast<uint8_t>(node), 0, static_cast<uint8_t>(node + kHostOffset), 0, 0, 0};
        entries.insert(entries.end(), entry, entry + kNodeEntrySize);
    }
    std::vector<uint8_t> table(kNodeEntriesAt, 0);
    plc::putWord(table, 3, kind == "1" ? 1 : 2);
    table[kNodeCountAt] = static_cast<uint8_t>(entries.size() / kNodeEntrySize);
    // The count is already set, so a SHORT table announces entries that do not follow.
    if (kind != "SHORT") table.insert(table.end(), entries.begin(), entries.end());
    return Reply{0, plc::BlockWriter()
                        .add(kStructNodeRequest, std::vector<uint8_t>(9, 0))
                        .add(kStructNodeTable, table)
                        .take()};
}

Reply echo(Target&, std::span<const uint8_t> block) {
    return Reply{0, std::vector<uint8_t>(block.begin(), block.end())};
}

// The count asked for by the fill command, or -1 when the block holds none.
long fillCount(std::span<const uint8_t> block) {
    // Needs the 0xFFFF mark at 0, a length of at least 4 at 6 and the 32-bit count at 8, so 12
    // bytes in all.
    if (block.size() < 12 || plc::readWord(block, 0) != 0xFFFF || plc::readWord(block, 6) < 4) return -1;
    uint32_t n;
    std::memcpy(&n, block.data() + 8, 4);
    return n <= kFillMax ? static_cast<long>(n) : -1;
}

Reply fill(Target& t, std::span<const uint8_t> block) {
    const long n = fillCount(block);
    // A block that asks for no valid count comes back unchanged instead of failing.
    if (n < 0) return echo(t, block);
    std::vector<uint8_t> data(static_cast<std::size_t>(n));
    // The pattern repeats every 256 bytes, so byte 300 holds 44.
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
    return Reply{0, plc::BlockWriter().add(plc::kStructParameter, data).take()};
}

}  // namespace

Reply single(uint16_t type, const std::vector<uint8_t>& data) {
    return Reply{0, plc::BlockWriter().add(type, data).take()};
}

std::string configReported(const Target& target) {
    return reportedConfig(target);
}

Reply CommandModel::answer(uint16_t command, Target& target, std::span<const uint8_t> request) const {
    // Refused before any rule is looked at, so a rule for a command the device does not accept
    // never runs.
    if (!isTestCommand(command) &&
        (!target.plc.device || !devices::acceptsCommand(*target.plc.device, command)))
        return fail(kInvalidCommand);
    // The first match wins, so the order of registration decides between rules for one command. An
    // empty condition counts as met; `takes` is asked last, once the target fits.
    for (const Rule& rule : rules_)
        if (rule.command == command && (!rule.applies || rule.applies(target)) &&
            (!rule.takes || rule.takes(target, request)))
            return rule.answer(target, request);
    return fail(kInvalidCommand);
}

const CommandModel& CommandModel::standard() {
    // Built on the first call and shared by later ones; the language makes this initialization
    // safe between threads.
    static const CommandModel model = [] {
        CommandModel m;
        // These calls set the order in which answer() tries the rules: an earlier group takes
        // precedence over a later one for the same command.
        addUnitSetupCommands(m);
        addPlcCommands(m);
        addGatewayCommands(m);
        addToolCommands(m);
        addDataLinkTableCommands(m);
        addNetworkParameterCommands(m);
        return m;
    }();
    return model;
}

// Identify has no condition because it sorts out devices without memory itself; echo and fill need
// nothing from the target.
void addPlcCommands(CommandModel& model) {
    model.add({plc::kCmdStatus, hasModes, status});
    model.add({plc::kCmdIdentify, {}, identify});
    model.add({plc::kCmdMemoryInfo, hasMemory, memoryInfo});
    model.add({plc::kCmdReadMemory, hasMemory, readMemory});
    model.add({plc::kCmdWriteMemory, hasMemory, writeMemory});
    model.add({plc::kCmdReadProgram, hasMemory, readProgram});
    model.add({plc::kCmdWriteProgram, hasMemory, writeProgram});
    model.add({plc::kCmdSetMode, hasModes, setMode});
    model.add({kCmdNodeTable, onEthernet, nodeTable});
    model.add({kEcho, {}, echo});
    model.add({kFill, {}, fill});
}

}  // namespace vplc
