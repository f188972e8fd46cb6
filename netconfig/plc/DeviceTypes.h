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
bool IsUnitSetupPLCOnly(int code);
// The PLCs that make their I/O table on command, and those that have a
// debug mode.
bool IsIOTablePLC(int code);
bool HasDebugMode(int code);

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
bool IsDeviceNet(const std::string& network);
// The network that a network identification reply of this structure type
// names ("VEXLINK" for 222 ...); null for any other structure.
const char* NetworkOfReply(uint16_t type);

bool IsNonZeroNode(uint8_t node);
bool IsNonEmpty(const std::string& text);

// The device name of a model text: the text before a function-block
// suffix "(FB)", without blanks around it.
std::string DeviceOfModel(const std::string& model);
// "MX7G/MJ7G" becomes "MX7G" (true); any other model stays (false).
bool NormaliseMXGModel(std::string& model);
// The MX7G's name by its CPU, then the suffix appended when it is one in
// brackets that the model does not carry yet.
bool AdjustModelName(std::string& model, const std::string& cpu, const std::string& suffix);
// The device code of a configuration's [DEV]DEV, with the model, CPU and
// version the catalogue gives for it.
int DeviceTypeFromConfig(const CDeviceCatalog& catalog, const std::string& config, std::string& model,
                         std::string& cpu, std::string& version);
// The suffix of the configuration's model name ("" for most devices).
std::string ModelSuffix(const CDeviceCatalog& catalog, const std::string& config);
