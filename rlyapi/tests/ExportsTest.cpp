/*
 * Calls the exports that need no client instance directly: reading and writing entries of a
 * configuration text, and building parameter blocks in memory. The tests check the result code
 * together with what the caller's buffer holds afterwards, since a refused call and a failed one
 * treat it differently. The configuration tests work on text owned by the test; a parameter block
 * comes from the library and goes back to it through RLYDeleteParameterBlock.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "rlyapi.h"

namespace {

// NET is both a section and a key in it, so a lookup that mixes up the two would show.
constexpr const char* S = "[DEV]GATE:FALSE;CPU:CPU1;[NET]NET:CompowayF;TMO:2000;";

}  // namespace

struct BadGet {
    const char* config;
    const char* section;
    const char* key;
    // False passes a null buffer in place of the real one.
    bool value;
    uint16_t length;
};

TEST(ConfigExports, GetResults) {
    char value[16] = "keep";
    EXPECT_EQ(RLYGetConfigEntry(S, "NET", "TMO", value, sizeof value), 0x0100);
    EXPECT_STREQ(value, "2000");
    // Section names are case-sensitive, and an entry not found is a success with an empty value.
    EXPECT_EQ(RLYGetConfigEntry(S, "net", "TMO", value, sizeof value), 0x0100);
    EXPECT_STREQ(value, "");

    EXPECT_EQ(RLYGetConfigEntry(S, "NET", "NET", value, 10), 0x0100) << "9 characters and the NUL";
    EXPECT_STREQ(value, "CompowayF");
    // One character short: the value is emptied, not cut off.
    EXPECT_EQ(RLYGetConfigEntry(S, "NET", "NET", value, 9), 0x8104);
    EXPECT_STREQ(value, "");

    const BadGet refused[] = {{nullptr, "NET", "TMO", true, 8}, {"", "NET", "TMO", true, 8},
                              {S, nullptr, "TMO", true, 8},     {S, "", "TMO", true, 8},
                              {S, "NET", "", true, 8},          {S, "NET", "TMO", false, 8},
                              {S, "NET", "TMO", true, 0}};
    for (const BadGet& r : refused) {
        // Bad arguments leave the buffer alone, unlike a buffer that is too short, which is why
        // the text is set anew each time.
        strcpy(value, "keep");
        EXPECT_EQ(RLYGetConfigEntry(r.config, r.section, r.key, r.value ? value : nullptr, r.length), 0x810D);
        EXPECT_STREQ(value, "keep");
    }
}

TEST(ConfigExports, SetResults) {
    char config[RLY_CONFIG_BUFFER] = "[DEV]CPU:CPU1;";
    EXPECT_EQ(RLYSetConfigEntry(config, "DEV", "EM", "1"), 0x0100);
    EXPECT_STREQ(config, "[DEV]CPU:CPU1;EM:1;");
    EXPECT_EQ(RLYSetConfigEntry(config, "", "EM", "1"), 0x810D);
    EXPECT_EQ(RLYSetConfigEntry(nullptr, "DEV", "EM", "1"), 0x810D);

    // Exactly RLY_CONFIG_MAX characters are accepted, one more is refused.
    std::string fill(RLY_CONFIG_MAX - std::strlen(config) - std::strlen("[X]K:;"), 'v');
    // config now has 19 characters and the frame "[X]K:;" adds 6, so fill is RLY_CONFIG_MAX - 25
    // long and the result ends exactly at the limit.
    char full[RLY_CONFIG_BUFFER];
    strcpy(full, config);
    EXPECT_EQ(RLYSetConfigEntry(full, "X", "K", fill.c_str()), 0x0100);
    EXPECT_EQ(std::strlen(full), static_cast<std::size_t>(RLY_CONFIG_MAX));
    char refused[RLY_CONFIG_BUFFER];
    strcpy(refused, config);
    fill += 'v';
    EXPECT_EQ(RLYSetConfigEntry(refused, "X", "K", fill.c_str()), 0x8104);
    EXPECT_STREQ(refused, config);
}

TEST(ParameterBlockExports, CreateExtendDelete) {
    void* block = nullptr;
    void* data = nullptr;
    ASSERT_EQ(RLYCreateParameterBlock(718, 1030, &block, &data), 0);
    const auto* header = static_cast<const RLYPARAMETERBLOCK*>(block);
    EXPECT_EQ(header->wMarker, RLY_PARAMETER_BLOCK_MARKER);
    // The block's length counts the sub-block's own 4-byte head: 1030 + 4.
    EXPECT_EQ(header->wLength, 1034);
    const auto* sub = reinterpret_cast<const RLYSUBBLOCK*>(header + 1);
    EXPECT_EQ(sub->wStructType, 718);
    EXPECT_EQ(sub->wLength, 1030);
    EXPECT_EQ(data, sub + 1);

    ASSERT_EQ(RLYExtendParameterBlock(720, 4, 0, &block, &data), 0);
    // Another 4 bytes of data with a 4-byte head: 1034 + 8 = 1042. The block pointer is passed by
    // address and may change, so header and sub are not used after this.
    EXPECT_EQ(static_cast<const RLYPARAMETERBLOCK*>(block)->wLength, 1042);
    // Would bring the total to 1042 + 4 + 65535 = 66581, beyond 16 bits. The refusal leaves the
    // block usable, as the delete that follows shows.
    EXPECT_EQ(RLYExtendParameterBlock(1, 65535, 1, &block, &data), 0x800D);
    EXPECT_EQ(RLYDeleteParameterBlock(block), 0);
    EXPECT_EQ(RLYCreateParameterBlock(1, 2, nullptr, nullptr), 0x800D);
}
