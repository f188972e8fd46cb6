// The device-type table, CPU names, node limits, the classification tests
// and the model names of configuration strings, with the device catalogue
// read from a registry fixture.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/registry/Registry.h"
#include "plc/DeviceCatalog.h"
#include "plc/DeviceTypes.h"

namespace {

using platform::registry::Hive;

// Both prefixes end in a backslash because the fixture appends the device key straight to them.
constexpr const char* kComponents = "SOFTWARE\\Vantrel\\Category Manager\\COMPONENTS\\DeviceConfigurations\\";
constexpr const char* kLegacy = "SOFTWARE\\Vantrel\\Category Manager\\GROUPS\\AllLegacyDevices\\";

// The key is created even when no values follow, and a value left out of the list stays absent
// from the registry, which is not the same case as one written empty.
void Device(const std::string& key, std::vector<std::pair<const char*, const char*>> values) {
    platform::registry::createKey(Hive::LocalMachine, key);
    for (const auto& [name, value] : values)
        platform::registry::setValue(Hive::LocalMachine, key, name, value);
}

// A small catalogue: a device with a bracketed type, one with a blank in
// its display name, one without a name, and one key in both groups.
void WriteCatalogue() {
    // Type, Name and VersionName spell the version differently, so a result shows which value it
    // came from: "(V2)" can only be from Type, "(Ver 2)" only from Name. Keep them distinct when
    // editing.
    Device(std::string(kComponents) + "MX7G-H", {{"Name", "MX7G-H (Ver 2)"},
                                                 {"Type", "MX7G-H(V2)"},
                                                 {"VersionName", "Ver 2.0"},
                                                 {"MajorVersion", "2.9"},
                                                 {"MinorVersion", "1"}});
    // Type is present but empty here, so that the lookup has to fall back to the key rather than
    // return an empty string.
    Device(std::string(kComponents) + "MJ7M", {{"Name", "MJ7M"}, {"Type", ""}, {"MajorVersion", ""}});
    // The same key goes into both groups, and only VersionName tells the two records apart. This
    // one also lacks a Name.
    Device(std::string(kComponents) + "MX7H", {{"Type", "MX7H"}, {"VersionName", "Component"}});
    Device(std::string(kLegacy) + "MX7H", {{"Name", "MX7H"}, {"Type", "MX7H"}, {"VersionName", "Legacy"}});
    // Type differs from the key on purpose: a lookup that found this device by its type would
    // answer to "Plain" instead of "NoName".
    Device(std::string(kLegacy) + "NoName", {{"Type", "Plain"}});
}

}  // namespace

// The two directions are not inverses. Several names can share a code ("MX7G/MJ7G" and "MX7G" both
// give 39) and several codes can share a name, so each direction has its own cases. An unknown or
// empty name gives 255.
TEST(DeviceTypes, TableInBothDirectionsKeepsItsOrder) {
    struct Case {
        const char* name;
        int code;
    };
    for (const Case& c :
         {Case{"K50", 25}, Case{"MX7G-H", 47}, Case{"MX7G/MJ7G", 39}, Case{"MX7G", 39}, Case{"K**H", 20},
          Case{"PKC", 0}, Case{"MX7D-H", 10002}, Case{"", 255}, Case{"Nothing", 255}})
        EXPECT_EQ(DeviceTypeCode(c.name), c.code) << c.name;
    struct Back {
        int code;
        const char* name;
    };
    // Codes 24 and 28 both read "K50", while that name leads to 25, so going from code to name and
    // back can change the code. A code without a name gives an empty string, as 12, 18 and 999 do
    // here.
    for (const Back& b : {Back{24, "K50"}, Back{28, "K50"}, Back{46, "MX7H-H"}, Back{48, "KP8*-S*"},
                          Back{12, ""}, Back{18, ""}, Back{255, ""}, Back{10001, "MX7D-S"}, Back{999, ""}})
        EXPECT_EQ(DeviceTypeName(b.code), b.name) << b.code;
}

// The layout of a CPU name depends on the device code: 48 pads the number with blanks ("S  5"), 51
// pads it with a zero ("CPU01"), 47 adds an H, and 43 gives "CPUxx" whatever became of the 12
// passed in.
TEST(DeviceTypes, CpuNamesNodeLimitsAndTrailingNumbers) {
    EXPECT_EQ(CpuName(47, 67), "CPU67H");
    EXPECT_EQ(CpuName(48, 5), "S  5");
    EXPECT_EQ(CpuName(43, 12), "CPUxx");
    EXPECT_EQ(CpuName(19, 3), "C03");
    EXPECT_EQ(CpuName(20, 3), "C3D");
    EXPECT_EQ(CpuName(51, 1), "CPU01");
    EXPECT_EQ(CpuName(1, 21), "CPU21");
    // The vector type is spelled out because a range-for cannot deduce pairs from nested braces. A
    // limit of 0 answers for a network without one, and the lower-case "vexlink" gets it too,
    // since names are compared with case.
    for (const auto& [network, limit] : std::vector<std::pair<const char*, int>>{{"VEXLINK", 62},
                                                                                 {"TESSELLINK", 62},
                                                                                 {"VEXNET", 126},
                                                                                 {"ETHERNET", 254},
                                                                                 {"ETNTCPFINS", 254},
                                                                                 {"DEVICENET", 63},
                                                                                 {"SPMA", 0},
                                                                                 {"vexlink", 0}})
        EXPECT_EQ(MaxNodeNumber(network), limit) << network;
    EXPECT_EQ(TrailingNumber("CPU42"), 42);
    // No digits at all gives 0, so a caller cannot tell this from a name that ends in a real zero.
    EXPECT_EQ(TrailingNumber("CPU"), 0);
    EXPECT_EQ(TrailingNumber("X1234567"), 34567) << "the last five characters";
    // Worked through: the 1 becomes 10 when the next character arrives, and B adds 66 - 48 = 18,
    // which makes 28.
    EXPECT_EQ(TrailingNumber("A1B"), 10 + ('B' - 48)) << "a letter after the first digit counts by its code";
}

// Each row names codes that must pass and codes that must fail, chosen mostly next to the edges of
// a range or in its gaps. IsHCpuFamily, for example, takes 47 and 49 but not 48. A code in neither
// list is not checked, so a changed range needs its new edges added here.
TEST(DeviceTypes, ClassificationsOnTheirBoundaries) {
    struct Case {
        bool (*test)(int);
        const char* name;
        std::vector<int> in;
        std::vector<int> out;
    };
    const Case cases[] = {
        {IsHCpuFamily, "IsHCpuFamily", {46, 47, 49, 50, 66, 68, 10001, 10002}, {45, 48, 51, 65, 69, 10000}},
        {IsNetworkPLC, "IsNetworkPLC", {0, 4, 38, 41, 51, 47}, {5, 37, 42, 52}},
        {IsRVSeries, "IsRVSeries", {1, 4, 41}, {0, 5, 40}},
        {IsMXSeries, "IsMXSeries", {38, 39, 51, 10002}, {37, 40, 41}},
        {IsKNetworkPLC, "IsKNetworkPLC", {5, 11, 13, 15, 44, 48}, {4, 12, 16, 43, 45}},
        {IsCompactPLC, "IsCompactPLC", {16, 17, 19, 42, 43, 45}, {15, 18, 44}},
        {IsK50, "IsK50", {24, 25}, {23, 26}},
        {IsPCDevice, "IsPCDevice", {0, 40}, {1, 39}},
        {IsGatewayDevice, "IsGatewayDevice", {40}, {0, 41}},
        {IsK20HAlpha, "IsK20HAlpha", {9, 11, 13, 15}, {8, 12, 16}},
        {IsRoutingPLC, "IsRoutingPLC", {0, 11, 13, 15, 38, 41, 44, 51, 66}, {12, 16, 24, 37, 42, 48}},
        {IsUnitSetupPLC, "IsUnitSetupPLC", {0, 24, 25, 40, 44, 50}, {12, 16, 26, 48}},
        {IsIOTablePLC, "IsIOTablePLC", {2, 3, 38, 39, 51, 46, 10002}, {1, 4, 16, 41, 44}},
        {HasDebugMode, "HasDebugMode", {1, 4, 41}, {0, 5, 38, 46}},
        {IsNetworkBoard, "IsNetworkBoard", {0}, {40, 1, 255}},
        {IsKQ7H, "IsKQ7H", {44}, {43, 45}},
        {IsMX7G, "IsMX7G", {39}, {38, 47}},
        {IsRefusedDevice, "IsRefusedDevice", {66, 67, 68}, {65, 69, 47}},
        {IsKnownDevice, "IsKnownDevice", {0, 4, 11, 16, 25, 40, 45, 48, 10002}, {12, 18, 26, 37, 255}},
        {IsAnyModelDevice, "IsAnyModelDevice", {7, 8, 16, 42}, {6, 9, 17, 41, 43}},
        {HasFixedIoTable, "HasFixedIoTable", {16, 19, 42, 44, 45}, {17, 43, 46}},
        {HasNoDmSize, "HasNoDmSize", {5, 11, 13, 15, 44}, {4, 12, 16, 48}},
        {HasUnitStatus, "HasUnitStatus", {0, 47, 49}, {48}},
    };
    for (const Case& c : cases) {
        for (int code : c.in) EXPECT_TRUE(c.test(code)) << c.name << " " << code;
        for (int code : c.out) EXPECT_FALSE(c.test(code)) << c.name << " " << code;
    }
    // Only the accepted names are listed; the refused ones follow from the full list below, so a
    // new network added there is tested against every row at once.
    struct Net {
        bool (*test)(const std::string&);
        const char* name;
        std::vector<const char*> in;
    };
    // The lower-case "vexnet" stands in no row's list, so every test has to refuse it. A name that
    // a row accepts must also stand here, or the loop never tries it.
    const std::vector<const char*> all = {"VEXLINK",    "TESSELLINK", "VEXNET",   "ETHERNET",
                                          "ETNTCPFINS", "DEVICENET",  "VEXWAY",   "RVTAP",
                                          "KTAPBUS",    "SPMA",       "GATEWISE", "vexnet"};
    const Net nets[] = {
        {IsSerialConnection, "IsSerialConnection", {"VEXWAY", "RVTAP", "KTAPBUS", "SPMA"}},
        {IsPLCNetwork,
         "IsPLCNetwork",
         {"VEXLINK", "TESSELLINK", "ETHERNET", "VEXNET", "DEVICENET", "ETNTCPFINS"}},
        {IsLinkNetwork, "IsLinkNetwork", {"VEXLINK", "TESSELLINK"}},
        {IsDataLinkNetwork, "IsDataLinkNetwork", {"VEXLINK", "TESSELLINK", "VEXNET"}},
        {IsEthernet, "IsEthernet", {"ETHERNET", "ETNTCPFINS"}},
        {IsGatewiseNetwork, "IsGatewiseNetwork", {"GATEWISE"}},
        {IsVexNet, "IsVexNet", {"VEXNET"}},
        {IsVexLink, "IsVexLink", {"VEXLINK"}},
        {IsTesselLink, "IsTesselLink", {"TESSELLINK"}},
        {IsVexWay, "IsVexWay", {"VEXWAY"}},
        {IsDeviceNet, "IsDeviceNet", {"DEVICENET"}},
        {IsEthernetTcp, "IsEthernetTcp", {"ETNTCPFINS"}},
        {IsPlainEthernet, "IsPlainEthernet", {"ETHERNET"}},
        {IsNodeTargetNetwork,
         "IsNodeTargetNetwork",
         {"VEXLINK", "TESSELLINK", "VEXNET", "ETHERNET", "ETNTCPFINS"}},
    };
    for (const Net& n : nets)
        for (const char* network : all) {
            // One side is made a std::string so that the text is compared; two const char pointers
            // would compare addresses.
            const bool expected = std::find_if(n.in.begin(), n.in.end(), [&](const char* in) {
                                      return std::string(in) == network;
                                  }) != n.in.end();
            EXPECT_EQ(n.test(network), expected) << n.name << " " << network;
        }
}

// The second value matters for code 44: 11 and 21 mean no tables, 51 and 61 bring the optical unit
// and the options, and 0 brings none of the three. The rows 43/11 and 9/51 show that the same
// second values do nothing for those other codes.
TEST(DeviceTypes, DecisionsBySecondValueAndTheNetworksOfUnitsAndBoards) {
    struct Second {
        int code;
        int second;
        bool withoutTables;
        bool optical;
        bool vexNetOptions;
    };
    for (const Second& s : {Second{44, 11, true, false, false}, Second{44, 21, true, false, false},
                            Second{44, 51, false, true, true}, Second{44, 61, false, true, true},
                            Second{44, 0, false, false, false}, Second{43, 11, false, false, false},
                            Second{0, 0, false, true, true}, Second{40, 0, false, false, true},
                            Second{50, 0, false, true, true}, Second{66, 0, false, false, true},
                            Second{41, 0, false, false, true}, Second{9, 51, false, false, false}}) {
        EXPECT_EQ(IsKQ7HWithoutTables(s.code, s.second), s.withoutTables) << s.code << "/" << s.second;
        EXPECT_EQ(HasOpticalTesselUnit(s.code, s.second), s.optical) << s.code << "/" << s.second;
        EXPECT_EQ(HasVexNetOptions(s.code, s.second), s.vexNetOptions) << s.code << "/" << s.second;
    }
    EXPECT_STREQ(NetworkOfUnitType(1), "VEXLINK");
    EXPECT_STREQ(NetworkOfUnitType(2), "VEXNET");
    EXPECT_STREQ(NetworkOfUnitType(4), "ETHERNET");
    EXPECT_STREQ(NetworkOfUnitType(8), "TESSELLINK");
    // 9 is 8 + 1, yet it yields no network: the type is matched as a whole number, not as a set of
    // bits. Callers have to check for null before using the name.
    EXPECT_EQ(NetworkOfUnitType(9), nullptr);
    // Board numbers are a separate numbering from unit types: 1 is "TESSELLINK" here but "VEXLINK"
    // above.
    EXPECT_STREQ(NetworkOfPCDevice(0), "VEXLINK");
    EXPECT_STREQ(NetworkOfPCDevice(1), "TESSELLINK");
    EXPECT_EQ(NetworkOfPCDevice(2), nullptr);
    EXPECT_STREQ(NetworkOfReply(234), "TESSELLINK");
    EXPECT_EQ(NetworkOfReply(221), nullptr);
}

// The CPU picks between "MX7G" and "MX7G/MJ7G" first, and a bracketed suffix is then appended
// unless the model already has a bracket. The returned flag does not mean that the text changed:
// "RV50" with "Ver 2" stays as it is and still returns true.
TEST(DeviceTypes, ModelNamesAreAdjustedByCpuAndSuffix) {
    struct Case {
        const char* model;
        const char* cpu;
        const char* suffix;
        const char* result;
        bool returned;
    };
    for (const Case& c :
         {Case{"MX7G", "CPU42", "", "MX7G", true}, Case{"MX7G", "CPU44", "(x)", "MX7G/MJ7G(x)", true},
          Case{"MX7G/MJ7G", "CPU43", "", "MX7G", true}, Case{"RV50", "CPU11", "", "RV50", false},
          Case{"RV50", "CPU11", "(V2)", "RV50(V2)", true},
          Case{"RV50(V2)", "CPU11", "(V3)", "RV50(V2)", false},
          Case{"RV50", "CPU11", "Ver 2", "RV50", true}}) {
        // The function edits its argument in place, so each case works on its own copy.
        std::string model = c.model;
        EXPECT_EQ(AdjustModelName(model, c.cpu, c.suffix), c.returned) << c.model << c.suffix;
        EXPECT_EQ(model, c.result) << c.model << c.suffix;
    }
    std::string model = "MX7G/MJ7G";
    EXPECT_TRUE(NormaliseMXGModel(model));
    EXPECT_EQ(model, "MX7G");
    // A second pass finds nothing left to shorten and reports false.
    EXPECT_FALSE(NormaliseMXGModel(model));
    // Outer blanks go as well as the one before the suffix. A text that is nothing but the suffix
    // leaves an empty name.
    EXPECT_EQ(DeviceOfModel(" MX7H (FB) "), "MX7H");
    EXPECT_EQ(DeviceOfModel("MX7G/MJ7G(x)"), "MX7G/MJ7G(x)") << "only the function-block suffix goes";
    EXPECT_EQ(DeviceOfModel("(FB)"), "");
}

// The registry is filled before the catalogue object is made, so the order holds whenever the
// object does its reading. The output string starts as "kept" to show whether a call wrote to it.
TEST(DeviceCatalogue, GroupsNamesAndVersionsFromTheRegistry) {
    WriteCatalogue();
    const CDeviceCatalog catalog;
    std::string out = "kept";
    EXPECT_TRUE(catalog.KeyFromDisplayName("NoName", out)) << "a key without a name is found by its own name";
    EXPECT_EQ(out, "NoName");
    EXPECT_TRUE(catalog.GetType("MJ7M", out));
    EXPECT_EQ(out, "MJ7M") << "an empty type reads as the key";
    int major = -1, minor = -1;
    EXPECT_TRUE(catalog.GetVersion("MX7H", out, major, minor));
    EXPECT_EQ(out, "Legacy") << "the second group's record wins";
    EXPECT_TRUE(catalog.GetVersion("MX7G-H", out, major, minor));
    EXPECT_EQ(major, 2) << "\"2.9\" counts as 2";
    EXPECT_EQ(minor, 1);
    out = "kept";
    // The major version comes in as 2 from the call before and leaves as 0, while the string keeps
    // its old text. After a failed lookup only the returned flag tells a caller that the string is
    // stale.
    EXPECT_FALSE(catalog.GetVersion("Unknown", out, major, minor));
    EXPECT_EQ(major, 0);
    EXPECT_EQ(out, "kept");
    EXPECT_FALSE(catalog.GetDisplayName("Unknown", out));
    EXPECT_EQ(out, "kept");
}

TEST(DeviceCatalogue, ConfigurationsGiveCodeModelVersionAndSuffix) {
    WriteCatalogue();
    const CDeviceCatalog catalog;
    // The outputs are shared by all the calls, so the empty version expected for "RV50" also
    // proves that the earlier "(V2)" was overwritten.
    std::string model, cpu, version;
    EXPECT_EQ(DeviceTypeFromConfig(catalog, "[DEV]DEV:MX7G-H;CPU:CPU67;", model, cpu, version), 47);
    EXPECT_EQ(model, "MX7G-H");
    EXPECT_EQ(version, "(V2)") << "the type's bracket is the version";
    EXPECT_EQ(cpu, "CPU67");
    // The empty Type of this key does not stop the lookup: the key itself names the device, and
    // that gives 51.
    EXPECT_EQ(DeviceTypeFromConfig(catalog, "[DEV]DEV:MJ7M;", model, cpu, version), 51);
    EXPECT_EQ(DeviceTypeFromConfig(catalog, "[DEV]DEV:RV50;CPU:CPU11;", model, cpu, version), 2);
    EXPECT_EQ(version, "") << "only MX and MJ keys are looked up";
    // A configuration without a device part gives the same 255 as an unknown device name.
    EXPECT_EQ(DeviceTypeFromConfig(catalog, "[NET]NET:SPMA;", model, cpu, version), 255);
    EXPECT_EQ(ModelSuffix(catalog, "[DEV]DEV:MX7G-H;"), "(Ver 2)") << "from the first blank on, trimmed";
    // The display name "MJ7M" has no blank, so there is nothing to cut off as a suffix.
    EXPECT_EQ(ModelSuffix(catalog, "[DEV]DEV:MJ7M;"), "");
    EXPECT_EQ(ModelSuffix(catalog, "[DEV]DEV:RV50(V2);"), "") << "other keys have none";
}
