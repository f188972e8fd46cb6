#pragma once

// What a virtual PLC answers to each command: rules keyed by the command,
// each with a condition on the device, the unit and the network it is
// reached through; the first rule that fits answers. A command the PLC's
// device does not take, or that no rule fits, is answered "invalid command".
// New commands come as new rules (addPlcCommands is where the built-in ones
// are entered).
//
// One thread.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "middleware/devices/DeviceCatalog.h"
#include "rlyresult.h"
#include "simulators/plc/VirtualNetwork.h"

namespace vplc {

class SerialGateways;

// The PLC a command reaches and how.
struct Target {
    PlcState& plc;
    const middleware::devices::NetworkType* network;  // null: one the catalogue does not know
    int unit;
    const std::string& config;  // the configuration string it was opened with
    SerialGateways& gateways;   // the serial lines of its units, for this open
};

struct Reply {
    Reply() = default;
    Reply(RLYRESULT r, std::vector<uint8_t> b = {}) : result(r), block(std::move(b)) {}

    RLYRESULT result = 0;
    std::vector<uint8_t> block;  // empty: none
    // Set when the PLC answers only once something outside it has answered
    // (a serial gateway waits for its line): it starts the wait with the
    // function that then takes the answer, once, on another thread.
    std::function<void(std::function<void(Reply)> done)> later;
};

// The nodes a link network has room for.
inline constexpr int kLinkNodes = 62;

// The id of the network the PLC is reached through; empty for one the
// catalogue does not know.
inline std::string_view networkOf(const Target& t) {
    return t.network ? std::string_view(t.network->id) : std::string_view();
}

inline bool onTesselLink(const Target& t) {
    return networkOf(t) == "TESSELLINK";
}

// A good answer of one sub-block.
Reply single(uint16_t type, const std::vector<uint8_t>& data);

// A refusal, without a block.
inline Reply fail(RLYRESULT result) {
    return Reply{result};
}

// The host number of a node on an Ethernet network (as in a unit's node table).
inline constexpr int kHostOffset = 100;

inline constexpr RLYRESULT kInvalidCommand = RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_INVALID_COMMAND);
inline constexpr RLYRESULT kInvalidAddress = RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_INVALID_ADDRESS);
inline constexpr RLYRESULT kInvalidParameter = RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_INVALID_PARM);
inline constexpr RLYRESULT kInvalidMode = RLY_RESULT(RLY_ERROR, RLY_C_DEVICE, RLY_E_INVALID_MODE);

class CommandModel {
public:
    struct Rule {
        uint16_t command;
        std::function<bool(const Target&)> applies;  // empty: always
        std::function<Reply(Target&, std::span<const uint8_t> request)> answer;
        // Empty: any request; else the requests the rule answers (a rule for
        // some of a command's requests, before the command's general rule).
        std::function<bool(const Target&, std::span<const uint8_t> request)> takes = {};
    };

    void add(Rule rule) { rules_.push_back(std::move(rule)); }
    Reply answer(uint16_t command, Target& target, std::span<const uint8_t> request) const;

    // The model of the virtual PLCs, with every rule entered.
    static const CommandModel& standard();

private:
    std::vector<Rule> rules_;
};

// Status, identification, memory information and access, operating modes,
// and the two test commands.
void addPlcCommands(CommandModel& model);
// The raw command through a serial unit (SerialGateways.h).
void addGatewayCommands(CommandModel& model);
// The network tool's PLC tools: I/O table, tests, firmware version, error
// log, unit list and disconnection data (ToolCommands.cpp).
void addToolCommands(CommandModel& model);
// The data-link tables of VEXTOR NET and VEXTOR LINK units (read 102,
// write 103; DataLinkTableCommands.cpp).
void addDataLinkTableCommands(CommandModel& model);
// Whether a node of the PLC's network answers.
bool presentAt(const Target& t, int node);
// A link network unit's data link (status, start, stop), network status and
// network parameters (NetworkParameterCommands.cpp).
void addNetworkParameterCommands(CommandModel& model);
// The network units' software switches, the VEXTOR NET system area and
// the unit data of the network tool's unit dialogs (UnitSetupCommands.cpp);
// entered before the general rules of their commands.
void addUnitSetupCommands(CommandModel& model);
// The PLC's CPU bus units as (unit, type code) pairs: [VPLC]UNITS, or unit
// 0 of the network it is reached through.
std::vector<std::pair<int, int>> unitsOf(const Target& target);
// Whether `network` keeps a data link (VEXLINK, TESSELLINK, VEXNET).
bool isDataLinkNetwork(std::string_view network);
// The link network a unit command reaches: the network the PLC is reached
// through, or off a link network (a serial line) the network of the unit
// that the request's unit sub-block names in the PLC's unit list.
std::string_view linkNetworkOf(const Target& target, std::span<const uint8_t> request);
// The configuration string a PLC's identification reports: the one it was
// reached with, naming the device and CPU that are really there.
std::string configReported(const Target& target);
// The status of the network unit the PLC is reached through (command 19
// asked with 17), by the network.
Reply unitStatus(const Target& target);

}  // namespace vplc
