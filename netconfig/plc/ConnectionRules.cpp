/*
 * Works out what a PLC connection offers, how its configuration text must read and how long to
 * wait on it, using the code and network tests of DeviceTypes. NodeConfig turns a working
 * configuration into one for a chosen node, and ReadConnectedPlc turns an identification's reply
 * into the texts to show and the mismatch flag. The functions keep nothing between calls and edit
 * copies, so the configuration passed in stays as it was.
 */
#include "plc/ConnectionRules.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "common/config/ConfigString.h"
#include "plc/CallbackHelper.h"
#include "plc/DeviceTypes.h"
#include "rlyapi.h"

namespace {

constexpr int kDefaultTimeoutMs = 2000;
constexpr int kReplyMarginMs = 2000;

// The configuration as the middleware sets an entry in its buffer (a text
// too long for it is cut to its size first).
std::string SetEntry(const std::string& config, const char* section, const char* key,
                     const std::string& value) {
    // The zero fill ends the text: string::copy writes no terminator, so the first byte it leaves
    // untouched serves as one.
    std::vector<char> buffer(RLY_CONFIG_BUFFER, '\0');
    config.copy(buffer.data(), RLY_CONFIG_MAX);
    RLYSetConfigEntry(buffer.data(), section, key, value.c_str());
    return buffer.data();
}

std::string Entry(const std::string& config, const char* section, const char* key) {
    return rly::GetConfigEntryString(config.c_str(), section, key);
}

// The text from the first "CM:CM" through the ';' after it goes.
void RemoveConnectionMode(std::string& config) {
    // Both ends must be found, or the text stays whole. In "A;CM:CM=1;B" the erase starts at 2 and
    // takes 8 characters, leaving "A;B".
    if (const std::size_t cm = config.find("CM:CM"); cm != std::string::npos)
        if (const std::size_t end = config.find(';', cm); end != std::string::npos)
            config.erase(cm, end - cm + 1);
}

}  // namespace

CommandFlags CommandFlagsOf(int device, uint16_t secondValue, const std::string& projectNetwork,
                            const std::string& connectionNetwork, int node) {
    const bool pcOnVexNet = IsPCDevice(device) && IsVexNet(connectionNetwork);
    const bool withoutTables = IsKQ7HWithoutTables(device, secondValue);
    CommandFlags f;
    f.link = IsLinkNetwork(connectionNetwork);
    f.plcNetwork = IsPLCNetwork(connectionNetwork);
    f.unitStatus = IsPLCNetwork(connectionNetwork) && !pcOnVexNet;
    f.unitSetup = IsNetworkPLC(device) || IsPLCNetwork(connectionNetwork);
    // Codes 0 and 40 count as network PLCs too, so they are ruled out here and then fail both
    // parts of the other branch. Before the identification (kNoDevice) only a non-zero node on a
    // data-link network sets the flag. A K-series PLC such as code 7 also gets it at node 0 when
    // the project's network is serial.
    if (IsNetworkPLC(device) && !pcOnVexNet && !IsGatewayDevice(device))
        f.dataLink = IsSerialConnection(projectNetwork) || IsDataLinkNetwork(connectionNetwork);
    else
        f.dataLink = (!IsNetworkPLC(device) && node != 0 && IsDataLinkNetwork(connectionNetwork)) ||
                     (IsKNetworkPLC(device) && IsRoutingPLC(device) && IsSerialConnection(projectNetwork));
    // This overrides both branches above and must come before dataLinkSetup copies the flag.
    if (withoutTables) f.dataLink = false;
    // K-series network PLCs lose routing over VEXLINK, and codes 24 and 25 have it only over a PLC
    // network.
    f.routing = IsUnitSetupPLC(device) && !(IsKNetworkPLC(device) && IsVexLink(connectionNetwork)) &&
                (!IsK50(device) || IsPLCNetwork(connectionNetwork)) && !withoutTables;
    f.dataLinkSetup = f.dataLink;
    f.nodeChoice = node != 0 && IsPLCNetwork(connectionNetwork);
    return f;
}

std::string NodeConfig(const std::string& working, const std::string& connectionNetwork, int node,
                       bool nodeChoice, const CCallbackHelper* helper) {
    std::string config = working;
    // The address is replaced only when source and destination network are the same. The table is
    // asked by a one-byte node number, which holds Ethernet's highest node, 254.
    if (IsEthernet(connectionNetwork) && node != 0 &&
        Entry(config, "ADDRESS", "SNA") == Entry(config, "ADDRESS", "DNA") && helper) {
        std::string address = Entry(config, "ADDRESS", "IPADDR");
        helper->NodeAddress(static_cast<uint8_t>(node), address);
        config = SetEntry(config, "ADDRESS", "IPADDR", address);
    }
    // Without a node choice, DA1 and DNA are not left half set: with no DA1, DNA becomes 0; with
    // DA1 at 5 and no DNA, DA1 becomes 0.
    if (nodeChoice) {
        config = SetEntry(config, "ADDRESS", "DA1", node == 0 ? std::string() : std::to_string(node));
    } else if (Entry(config, "ADDRESS", "DA1").empty()) {
        config = SetEntry(config, "ADDRESS", "DNA", "0");
    } else if (Entry(config, "ADDRESS", "DNA").empty()) {
        config = SetEntry(config, "ADDRESS", "DA1", "0");
    }
    for (const char* key : {"UM", "EM", "FM", "CLOCK"}) config = SetEntry(config, "DEV", key, "");
    if (IsNodeTargetNetwork(Entry(config, "NET", "NET"))) {
        config = SetEntry(config, "DEV", "DEV", DeviceTypeName(kTargetDevice));
        config = SetEntry(config, "DEV", "CPU", kNodeTargetCpu);
    }
    RemoveConnectionMode(config);
    return config;
}

ConnectedPlc ReadConnectedPlc(const CDeviceCatalog& catalog, const std::string& replyConfig, int device,
                              int banks, const std::string& projectModel, const std::string& projectCpu) {
    // KQ7H is tested first because IsKNetworkPLC holds for it as well. Three banks give "EM3" for
    // the other K-series network PLCs and "E3" for the remaining devices.
    const std::string em = IsKQ7H(device)                                 ? std::string()
                           : IsK20HAlpha(device) || IsKNetworkPLC(device) ? "EM" + std::to_string(banks)
                                                                          : "E" + std::to_string(banks);
    ConnectedPlc plc;
    plc.config = SetEntry(replyConfig, "DEV", "EM", em);
    plc.model = ShownConnectedModel(projectModel, Entry(plc.config, "DEV", "DEV"));
    plc.cpu = Entry(plc.config, "DEV", "CPU");
    AdjustModelName(plc.model, plc.cpu, ModelSuffix(catalog, plc.config));
    // The comparison comes after the name is adjusted, so the project's model must be given in the
    // shown form, suffix included.
    plc.modelMismatch = projectModel != plc.model || projectCpu != plc.cpu;
    if (IsAnyModelDevice(DeviceTypeCode(plc.model))) plc.modelMismatch = false;
    return plc;
}

std::chrono::milliseconds ReplyBound(const std::string& config) {
    const int timeout = rly::GetConfigEntryInt(config.c_str(), "NET", "TMO");
    // The largest time-out leaves room for the margin: the sum stays an int,
    // as the timers take it.
    constexpr int kLongest = std::numeric_limits<int>::max() - kReplyMarginMs;
    // A time-out of 5000 gives 7000 ms; 0 or a negative one gives 4000 ms.
    return std::chrono::milliseconds((timeout > 0 ? std::min(timeout, kLongest) : kDefaultTimeoutMs) +
                                     kReplyMarginMs);
}
