#pragma once

// The rules of the main view's PLC connection that need no window: the
// flags the tool commands go by, the working configuration that points the
// connection at another node, and what an identification makes of the
// connected PLC (its configuration, its model texts and whether it is the
// model the project names).
//
// Plain functions of their arguments; any thread.

#include <chrono>
#include <cstdint>
#include <string>

class CCallbackHelper;
class CDeviceCatalog;

// What the tool commands go by.
struct CommandFlags {
    bool link = false;
    bool plcNetwork = false;
    bool unitStatus = false;
    bool unitSetup = false;
    bool dataLink = false;
    bool routing = false;
    bool dataLinkSetup = false;
    bool nodeChoice = false;
};

// From the connected device code (kNoDevice before the identification),
// the identification's second value, the project device's network, the
// connection's network and the node number.
CommandFlags CommandFlagsOf(int device, uint16_t secondValue, const std::string& projectNetwork,
                            const std::string& connectionNetwork, int node);

// The working configuration rewritten for `node` (0: the PLC the
// connection reaches directly). `nodeChoice` is the flag of that name; the
// helper's node table gives an Ethernet node's address (none: the address
// stays).
std::string NodeConfig(const std::string& working, const std::string& connectionNetwork, int node,
                       bool nodeChoice, const CCallbackHelper* helper);

// The connected PLC as its identification describes it.
struct ConnectedPlc {
    std::string config;  // the reply's configuration, its extended memory set from the bank count
    std::string model;   // the model and CPU as shown
    std::string cpu;
    bool modelMismatch = false;  // another model or CPU than the project device's
};

// `device` is the connected device code, `banks` the reply's bank count.
ConnectedPlc ReadConnectedPlc(const CDeviceCatalog& catalog, const std::string& replyConfig, int device,
                              int banks, const std::string& projectModel, const std::string& projectCpu);

// How long a reply over a connection of `config` is waited for: its
// time-out ([NET]TMO, 2 s when it has none) and a margin.
std::chrono::milliseconds ReplyBound(const std::string& config);
