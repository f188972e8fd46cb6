// The main view's connection rules without the view: the tool command
// flags of a connection, the configuration a node change applies, and what
// an identification makes of the connected PLC.

#include <gtest/gtest.h>

#include <string>

#include "common/config/ConfigString.h"
#include "plc/CallbackHelper.h"
#include "plc/ConnectionRules.h"
#include "plc/DeviceCatalog.h"
#include "plc/DeviceTypes.h"

namespace {

// The flags set, by their initials: Link, Plc network, unit Status, unit
// sEtup, Data link, Routing, data link seTup, Node choice.
std::string Initials(const CommandFlags& f) {
    std::string s;
    for (const auto& [set, letter] :
         {std::pair{f.link, 'L'}, std::pair{f.plcNetwork, 'P'}, std::pair{f.unitStatus, 'S'},
          std::pair{f.unitSetup, 'E'}, std::pair{f.dataLink, 'D'}, std::pair{f.routing, 'R'},
          std::pair{f.dataLinkSetup, 'T'}, std::pair{f.nodeChoice, 'N'}})
        if (set) s += letter;
    return s;
}

std::string Entry(const std::string& config, const char* section, const char* key) {
    return rly::GetConfigEntryString(config.c_str(), section, key);
}

// A helper that has not read a node table: a node's host number is the node.
struct FreshHelper {
    CCallbackHelper* helper = new CCallbackHelper(nullptr, nullptr);
    ~FreshHelper() { helper->Cancel(); }
};

}  // namespace

TEST(ConnectionRules, CommandFlagsFollowDeviceNetworksAndNode) {
    const struct {
        int device;
        uint16_t second;
        const char* project;
        const char* connection;
        int node;
        const char* flags;
    } cases[] = {
        // Before the identification only the networks and the node count.
        {kNoDevice, 0, "VEXLINK", "VEXLINK", 3, "LPSEDTN"},
        {kNoDevice, 0, "VEXLINK", "VEXLINK", 0, "LPSE"},
        // A network PLC over a serial line has its data link; no node choice.
        {46, 0, "SPMA", "SPMA", 0, "EDRT"},
        {46, 0, "ETHERNET", "ETHERNET", 5, "PSERN"},
        // A PC-side device on VEXTOR NET: no unit status, no data link.
        {0, 0, "VEXNET", "VEXNET", 5, "PERN"},
        // The gateway service is a network PLC without a data link.
        {40, 0, "TESSELLINK", "TESSELLINK", 2, "LPSERN"},
        // The KQ7H: data link and routing unless its second value is 11 or 21.
        {44, 0, "SPMA", "TESSELLINK", 2, "LPSEDRTN"},
        {44, 21, "SPMA", "TESSELLINK", 2, "LPSEN"},
        {44, 11, "SPMA", "VEXNET", 2, "PSEN"},
        // A K-network PLC: data link over a serial line, no routing on VEXTOR LINK.
        {7, 0, "SPMA", "SPMA", 0, "DRT"},
        {7, 0, "VEXLINK", "VEXLINK", 4, "LPSEDTN"},
        // The K50 routes only on a PLC network.
        {25, 0, "SPMA", "SPMA", 0, ""},
        {25, 0, "VEXNET", "VEXNET", 4, "PSEDRTN"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Initials(CommandFlagsOf(c.device, c.second, c.project, c.connection, c.node)), c.flags)
            << "device " << c.device << " second " << c.second << " on " << c.connection << " node "
            << c.node;
}

TEST(ConnectionRules, NodeConfigPointsAtTheNodeAndDropsWhatTheNodeDoesNotShare) {
    FreshHelper fresh;
    const std::string linked =
        "[DEV]DEV:MX7G-H;CPU:CPU67H;UM:262144;EM:E2;FM:1;CLOCK:1;[NET]NET:VEXLINK;[ADDRESS]DNA:1;DA1:3;"
        "[DRVR]CM:CM1;PORT:VIRTUAL1;";
    const std::string chosen = NodeConfig(linked, "VEXLINK", 12, true, fresh.helper);
    EXPECT_EQ(Entry(chosen, "ADDRESS", "DA1"), "12");
    EXPECT_EQ(Entry(chosen, "ADDRESS", "DNA"), "1");
    for (const char* key : {"UM", "EM", "FM", "CLOCK"}) EXPECT_EQ(Entry(chosen, "DEV", key), "") << key;
    EXPECT_EQ(Entry(chosen, "DEV", "DEV"), "MX7H") << "a link network's target device";
    EXPECT_EQ(Entry(chosen, "DEV", "CPU"), "CPU67");
    EXPECT_EQ(chosen.find("CM:CM"), std::string::npos);
    EXPECT_EQ(Entry(chosen, "DRVR", "PORT"), "VIRTUAL1");
    EXPECT_EQ(Entry(NodeConfig(linked, "VEXLINK", 0, true, fresh.helper), "ADDRESS", "DA1"), "");

    // Without a node choice only a missing half of the address is filled in.
    const struct {
        const char* address;
        const char* dna;
        const char* da1;
    } halves[] = {
        {"[ADDRESS]DNA:2;DA1:7;", "2", "7"}, {"[ADDRESS]DNA:2;", "0", ""}, {"[ADDRESS]DA1:7;", "", "0"}};
    for (const auto& h : halves) {
        const std::string config = NodeConfig(std::string("[NET]NET:SPMA;[DEV]DEV:RV50;") + h.address, "SPMA",
                                              9, false, fresh.helper);
        EXPECT_EQ(Entry(config, "ADDRESS", "DNA"), h.dna) << h.address;
        EXPECT_EQ(Entry(config, "ADDRESS", "DA1"), h.da1) << h.address;
        EXPECT_EQ(Entry(config, "DEV", "DEV"), "RV50") << "a serial line keeps its device";
    }

    // On Ethernet within its own network the node's host number is the
    // address's last octet; a connection into another network keeps it.
    const std::string ethernet = "[NET]NET:ETHERNET;[ADDRESS]IPADDR:192.168.0.1;DA1:1;";
    const struct {
        std::string network;
        const CCallbackHelper* helper;
        const char* address;
    } addresses[] = {
        {"", fresh.helper, "192.168.0.7"},
        {"SNA:1;DNA:1;", fresh.helper, "192.168.0.7"},
        {"SNA:0;DNA:1;", fresh.helper, "192.168.0.1"},
        {"", nullptr, "192.168.0.1"},
    };
    for (const auto& a : addresses)
        EXPECT_EQ(Entry(NodeConfig(ethernet + a.network, "ETHERNET", 7, true, a.helper), "ADDRESS", "IPADDR"),
                  a.address)
            << a.network;
    EXPECT_EQ(Entry(NodeConfig(ethernet, "VEXLINK", 7, true, fresh.helper), "ADDRESS", "IPADDR"),
              "192.168.0.1")
        << "only an Ethernet connection";
}

TEST(ConnectionRules, IdentificationSetsExtendedMemoryModelAndMismatch) {
    const CDeviceCatalog catalog;
    const struct {
        int device;
        const char* reply;
        const char* projectModel;
        const char* projectCpu;
        const char* em;
        const char* model;
        bool mismatch;
    } cases[] = {
        {46, "[DEV]DEV:MX7H-H;CPU:CPU67;EM:E9;", "MX7H-H", "CPU67", "E2", "MX7H-H", false},
        {46, "[DEV]DEV:MX7H-H;CPU:CPU66;", "MX7H-H", "CPU67", "E2", "MX7H-H", true},
        {46, "[DEV]DEV:MX7H-H;CPU:CPU67;", "MX7G-H", "CPU67", "E2", "MX7H-H", true},
        // An MX7D-H project shows its own model for an MX7H-H that answers.
        {46, "[DEV]DEV:MX7H-H;CPU:CPU67;", "MX7D-H", "CPU67", "E2", "MX7D-H", false},
        // K-network PLCs count their banks as "EM"; the KQ7H has none.
        {9, "[DEV]DEV:K20HX;CPU:CPU01;", "K20HX", "CPU01", "EM2", "K20HX", false},
        {5, "[DEV]DEV:K200H;CPU:CPU01;", "K200H", "CPU01", "EM2", "K200H", false},
        {44, "[DEV]DEV:KQ7H;CPU:CPU01;EM:E1;", "KQ7H", "CPU01", "", "KQ7H", false},
        // Any model of these devices is the project's.
        {7, "[DEV]DEV:K20H;CPU:CPU09;", "K200H", "CPU01", "EM2", "K20H", false},
        {42, "[DEV]DEV:TDSK;CPU:CPU09;", "MX7H-H", "CPU67", "E2", "TDSK", false},
        // The MX7G's model name follows its CPU.
        {39, "[DEV]DEV:MX7G;CPU:CPU44;", "MX7G/MJ7G", "CPU44", "E2", "MX7G/MJ7G", false},
    };
    for (const auto& c : cases) {
        const ConnectedPlc plc =
            ReadConnectedPlc(catalog, c.reply, c.device, 2, c.projectModel, c.projectCpu);
        EXPECT_EQ(Entry(plc.config, "DEV", "EM"), c.em) << c.reply;
        EXPECT_EQ(plc.model, c.model) << c.reply;
        EXPECT_EQ(plc.cpu, Entry(c.reply, "DEV", "CPU")) << c.reply;
        EXPECT_EQ(plc.modelMismatch, c.mismatch) << c.reply << " for " << c.projectModel;
    }
}
