#pragma once

// The one place where QF-Net decides by device code and network identifier:
// the device-type table in both directions, CPU names, node limits, the
// classification tests of PLCs and networks, and the model names of
// configuration strings (which read the device catalogue).
//
// Plain functions of their arguments; any thread.

#include <cstdint>
#include <map>
#include <string>

class CDeviceCatalog;

// The code of "no device", and of a name the table does not hold.
inline constexpr int kNoDevice = 255;

// "MX7G/MJ7G" counts as "MX7G"; an unknown name gives kNoDevice.
int DeviceTypeCode(const std::string& name);
// An unknown code gives an empty name.
std::string DeviceTypeName(int code);
std::string CpuName(int code, int cpu);
// The description the middleware gave for the network type at start-up, or "".
std::string NetworkDescription(const std::map<std::string, std::string>& networkTypes,
                               const std::string& name);
int MaxNodeNumber(const std::string& network);
int TrailingNumber(const std::string& text);

bool IsHCpuFamily(int code);
bool IsNetworkPLC(int code);
bool IsRVSeries(int code);
bool IsMXSeries(int code);
bool IsKNetworkPLC(int code);
bool IsCompactPLC(int code);
bool IsK50(int code);
bool IsPCDevice(int code);
bool IsGatewayDevice(int code);
bool IsK20HAlpha(int code);
bool IsRoutingPLC(int code);
bool IsUnitSetupPLC(int code);
// The PLCs that make their I/O table on command, and those that have a
// debug mode.
bool IsIOTablePLC(int code);
bool HasDebugMode(int code);
// The network service board in the computer, and the KQ7H.
bool IsNetworkBoard(int code);
bool IsKQ7H(int code);
// The MX7G, which the information dialog names "MX7G/MJ7G".
bool IsMX7G(int code);
// The devices QF-Net refuses to connect to, and those whose identification
// it takes (every other code refuses the connection too).
bool IsRefusedDevice(int code);
bool IsKnownDevice(int code);
// Any model of these devices counts as the project's model.
bool IsAnyModelDevice(int code);
// The PLCs whose I/O table is fixed (no Create IO).
bool HasFixedIoTable(int code);
// The K-series PLCs whose DM size the identification does not give.
bool HasNoDmSize(int code);
// The PLCs whose units report their status and error log.
bool HasUnitStatus(int code);
// By the device code and the identification's second value (the unit's
// sub-code): a KQ7H that has neither data links nor routing tables; the
// devices whose Tessel Link unit is optical; those VEXTOR Net Options serves.
bool IsKQ7HWithoutTables(int code, int second);
bool HasOpticalTesselUnit(int code, int second);
bool HasVexNetOptions(int code, int second);

// A configuration pointed at another node names this device (the MX7H),
// with kNodeTargetCpu as its CPU on the networks IsNodeTargetNetwork
// holds for, and with kToolTargetCpu when a PLC tool builds it.
inline constexpr int kTargetDevice = 38;
inline constexpr const char* kNodeTargetCpu = "CPU67";
inline constexpr const char* kToolTargetCpu = "CPU64";
// The gate model of a VEXWAY configuration that names no gate, to which the
// online data-link table gives a dummy gate.
inline constexpr int kDummyGateDevice = kTargetDevice;

bool IsSerialConnection(const std::string& network);
bool IsPLCNetwork(const std::string& network);
bool IsLinkNetwork(const std::string& network);
bool IsDataLinkNetwork(const std::string& network);
bool IsTesselLink(const std::string& network);
bool IsVexWay(const std::string& network);
bool IsVexLink(const std::string& network);
bool IsVexNet(const std::string& network);
bool IsGatewiseNetwork(const std::string& network);
bool IsEthernet(const std::string& network);
// Ethernet by "ETNTCPFINS", and Ethernet without it ("ETHERNET").
bool IsEthernetTcp(const std::string& network);
bool IsPlainEthernet(const std::string& network);
bool IsDeviceNet(const std::string& network);
bool IsNodeTargetNetwork(const std::string& network);
// The network that a network identification reply of this structure type
// names ("VEXLINK" for 222 ...); null for any other structure.
const char* NetworkOfReply(uint16_t type);
// The network of a unit of this type in a unit list ("VEXLINK" for 1 ...);
// null for a unit of no network.
const char* NetworkOfUnitType(int type);
// The network that the second identification value of a board or gateway
// names: "VEXLINK" for 0, "TESSELLINK" for 1, null for others.
const char* NetworkOfPCDevice(int second);

// The device name of a model text: the text before a function-block
// suffix "(FB)", without blanks around it.
std::string DeviceOfModel(const std::string& model);
// "MX7G/MJ7G" becomes "MX7G" (true); any other model stays (false).
bool NormaliseMXGModel(std::string& model);
// The MX7G's name by its CPU, then the suffix appended when it is one in
// brackets that the model does not carry yet.
bool AdjustModelName(std::string& model, const std::string& cpu, const std::string& suffix);
// The connected model as shown beside the project's: an MX7D-H answers its
// identification as an MX7H-H, and is shown as the project's model.
std::string ShownConnectedModel(const std::string& projectModel, const std::string& connectedModel);
// The device code of a configuration's [DEV]DEV, with the model, CPU and
// version the catalogue gives for it.
int DeviceTypeFromConfig(const CDeviceCatalog& catalog, const std::string& config, std::string& model,
                         std::string& cpu, std::string& version);
// The suffix of the configuration's model name ("" for most devices).
std::string ModelSuffix(const CDeviceCatalog& catalog, const std::string& config);
