/*
 * Checks how physical address texts are put together and taken apart, in the form
 * PLC/modifier:location/count/type. Joining and the PLC-only reader are tested with direct calls,
 * splitting with a table of cases that all run through one test body. Refused cases check the
 * return value alone, apart from one that also expects an emptied PLC name.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/address/PhysicalAddress.h"

using namespace rly;

TEST(PhysicalAddress, MakeWritesTheParts) {
    std::string address;
    // A count of 0 is written as 1, and a null modifier or type leaves out its separator too.
    ASSERT_TRUE(MakePhysicalAddressText("PLC1", nullptr, "D100", 0, nullptr, &address));
    EXPECT_EQ(address, "PLC1/D100/1");
    ASSERT_TRUE(MakePhysicalAddressText("PLC1", "B", "D100", 1, "INT", &address));
    EXPECT_EQ(address, "PLC1/B:D100/1/INT");
    ASSERT_TRUE(MakePhysicalAddressText("PLC1", "", "D100", 10, "", &address));
    EXPECT_EQ(address, "PLC1/D100/10");

    // One character beyond the 32 that a plain PLC name may have, as the split table also expects.
    const std::string name33(33, 'P');
    EXPECT_FALSE(MakePhysicalAddressText(name33.c_str(), nullptr, "D100", 1, nullptr, &address));
    EXPECT_FALSE(MakePhysicalAddressText("", nullptr, "D100", 1, nullptr, &address));
    EXPECT_FALSE(MakePhysicalAddressText("PLC1", nullptr, nullptr, 1, nullptr, &address));
    EXPECT_FALSE(MakePhysicalAddressText("PLC1", nullptr, "D100", 1, nullptr, nullptr));
}

struct Split {
    std::string address;
    bool ok;
    std::string plc;
    const char* modifier;
    const char* location;
    int count;
    const char* type;
};

// The parts are fillers; the test stops at the return value for these rows.
Split refused(std::string address) {
    return {std::move(address), false, "", "", "", 0, ""};
}

class SplitTable : public ::testing::TestWithParam<Split> {};

// Test names show the address, not the bytes of the case.
void PrintTo(const Split& s, std::ostream* out) {
    *out << s.address;
}

TEST_P(SplitTable, SplitsAndChecksTheParts) {
    const Split& s = GetParam();
    // Preset to values no row expects, so a part that the split leaves untouched shows up as a
    // failure, for example a modifier that should come back empty.
    std::string plc = "x", modifier = "x", location = "x", type = "x";
    int count = -1;
    EXPECT_EQ(SplitPhysicalAddressText(s.address.c_str(), &plc, &modifier, &location, &count, &type), s.ok);
    if (!s.ok) return;
    EXPECT_EQ(plc, s.plc);
    EXPECT_EQ(modifier, s.modifier);
    EXPECT_EQ(location, s.location);
    EXPECT_EQ(count, s.count);
    EXPECT_EQ(type, s.type);
}

// A count of 0 or an empty one reads as 1, and the type takes everything after the third slash,
// further slashes included. An empty modifier is accepted, and ":Z" after the location is dropped.
// A PLC part starting with "[" may far exceed 32 characters: 4009 pass here, 4097 do not. The
// 16-digit count and the 33-character location are refused for their length.
INSTANTIATE_TEST_SUITE_P(Text, SplitTable,
                         ::testing::Values(Split{"PLC1/B:D100", true, "PLC1", "B", "D100", 1, ""},
                                           Split{"PLC1/D100/10/INT", true, "PLC1", "", "D100", 10, "INT"},
                                           Split{"PLC1/D100/0", true, "PLC1", "", "D100", 1, ""},
                                           Split{"PLC1/D100//UINT/X", true, "PLC1", "", "D100", 1, "UINT/X"},
                                           Split{"PLC1/:D100:Z/2", true, "PLC1", "", "D100", 2, ""},
                                           Split{"[DEV]X:1;" + std::string(4000, 'c') + "/D0/1", true,
                                                 "[DEV]X:1;" + std::string(4000, 'c'), "", "D0", 1, ""},
                                           refused("PLC1/BB:D100"), refused("PLC1"), refused("/D100"),
                                           refused("PLC1/"), refused("PLC1/D100/" + std::string(16, '1')),
                                           refused(std::string(33, 'P') + "/D100"),
                                           refused("[" + std::string(4096, 'c') + "/D0"),
                                           refused("PLC1/" + std::string(33, 'D'))));

TEST(PhysicalAddress, PlcPartAlone) {
    std::string plc = "old";
    EXPECT_TRUE(GetPhysicalAddressPLC("PLC7/D0/2", &plc));
    EXPECT_EQ(plc, "PLC7");
    // Without a slash there is no PLC part; the old name must be cleared, not left for the caller
    // to mistake for a result.
    EXPECT_FALSE(GetPhysicalAddressPLC("PLC7", &plc));
    EXPECT_EQ(plc, "");
    EXPECT_FALSE(GetPhysicalAddressPLC(nullptr, &plc));
}
