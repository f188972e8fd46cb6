// The I/O signal queries on the fixture's allocation registers.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "servodb/include/tvdbase.h"
#include "servodb/tests/WorkingCopyFixture.h"

namespace {

// Adds the monitor builder's run for axis 0 to the base fixture. The base set-up has to come
// first, because TvdbMonCreate answers a not-open code without an open database. If the assertion
// fails, gtest skips the test body, so no query runs on tables that were not built.
struct IoQueries : tvdb_test::OnFixture {
    void SetUp() override {
        OnFixture::SetUp();
        ASSERT_EQ(TvdbMonCreate(2, 1, 3, 0, 5, TVDB_NO_OPTION, 0xFFFF, 0xFFFF, 0), 0);
    }
};

// The entry starts zeroed, so the bytes behind each copied name are zero too; expectEntries
// compares whole entries and relies on that. The names must fit their fields, as strcpy does not
// check.
TvdbIOEntry entry(const char* logical, const char* physical, int16_t positive, int16_t reverse) {
    TvdbIOEntry e{};
    std::strcpy(e.logical_name, logical);
    std::strcpy(e.physical_name, physical);
    e.positive_logic = positive;
    e.reverse = reverse;
    return e;
}

// Checks as many entries as the list holds, so the array must have at least that many, and entries
// beyond them are not looked at. The field checks come first because they give a readable message,
// which the byte comparison cannot.
void expectEntries(const TvdbIOEntry* actual, std::initializer_list<TvdbIOEntry> expected) {
    int i = 0;
    for (const TvdbIOEntry& e : expected) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(actual[i].logical_name, e.logical_name);
        EXPECT_STREQ(actual[i].physical_name, e.physical_name);
        EXPECT_EQ(+actual[i].positive_logic, +e.positive_logic);
        EXPECT_EQ(+actual[i].reverse, +e.reverse);
        EXPECT_EQ(std::memcmp(&actual[i], &e, sizeof e), 0);  // and nothing else in the entry
        ++i;
    }
}

TEST_F(IoQueries, RegistersOfTheListsAscending) {
    const struct {
        int16_t kind;
        int16_t count;
        int32_t select;
    } lists[] = {
        {1, 2, 100},  // the mode-select register counts among the inputs
        {2, 1, 210},  // not among the outputs
        {3, 0, -1},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.kind);
        int16_t count = -1;
        int32_t select = 0;
        EXPECT_EQ(TvdbGetIONum(0, l.kind, &count), 0);
        EXPECT_EQ(count, l.count);
        EXPECT_EQ(TvdbGetIOSelectAddress(0, l.kind, &select), 0);
        EXPECT_EQ(select, l.select);
    }
    int32_t address = -1;
    EXPECT_EQ(TvdbGetIOAddress(0, 1, 1, &address), 0);
    EXPECT_EQ(address, 101);
    // The inputs have registers 100 and 101, so index 2 is past the end. The list that does not
    // exist and the axis without tables fail with codes of their own, and the address keeps the
    // 101 of the last good call.
    EXPECT_EQ(TvdbGetIOAddress(0, 1, 2, &address), 0x2BC50000 + TVDB_ERR_NO_CURRENT_RECORD);
    EXPECT_EQ(TvdbGetIOAddress(0, 3, 0, &address), 0x2BC30000);
    EXPECT_EQ(TvdbGetIOAddress(4, 1, 0, &address), 0x2A00002E);
    EXPECT_EQ(TvdbGetIOSelectAddress(4, 1, &address), 0x2BC70000);
    EXPECT_EQ(address, 101);
}

TEST_F(IoQueries, InputSignalsFollowTheModeThatTheSelectDigitsGive) {
    TvdbIOEntry entries[4];
    int16_t fixed = -1;

    // The fill shows that blank entries are really written: an entry left alone would still hold
    // 0xAB and differ from the zeroed one expected. It also shows that the bytes behind a short
    // name are cleared.
    std::memset(entries, 0xAB, sizeof entries);
    EXPECT_EQ(TvdbGetIOInfo(0, 1, 100, 0x0010, 0x0000, &fixed, entries), 0);
    EXPECT_EQ(fixed, 1);  // mode 2: the fixed allocation
    expectEntries(entries, {TvdbIOEntry{}, TvdbIOEntry{}, TvdbIOEntry{}, TvdbIOEntry{}});

    for (int32_t select : {0x0001, 0x0005}) {  // mode 1, from the select row or without one
        SCOPED_TRACE(select);
        std::memset(entries, 0xAB, sizeof entries);
        // The digits of 0x1010 from the low end are 0, 1, 0, 1. Only entry 1 gets a signal; entry
        // 3 comes back blank although its digit is 1 as well.
        EXPECT_EQ(TvdbGetIOInfo(0, 1, 100, 0x1010, select, &fixed, entries), 0);
        EXPECT_EQ(fixed, 0);
        expectEntries(entries, {TvdbIOEntry{}, entry("/S-ON", "SI1", 1, 1), TvdbIOEntry{}, TvdbIOEntry{}});
    }

    std::memset(entries, 0xAB, sizeof entries);
    EXPECT_EQ(TvdbGetIOInfo(0, 1, 100, 0x0010, 0x0003, &fixed, entries), 0);  // a mode of no meaning
    // Success is returned but the entries stay as they were. The cast is needed because a signed
    // char holding 0xAB is negative and would not equal the constant.
    EXPECT_EQ(static_cast<unsigned char>(entries[0].logical_name[0]), 0xAB);
    EXPECT_EQ(TvdbGetIOInfo(0, 1, 100, 0x0010, 0x0004, &fixed, entries), 0x2A00007A);
    EXPECT_EQ(TvdbGetIOInfo(4, 1, 100, 0, 0, &fixed, entries), 0x2BC70000);
    EXPECT_EQ(fixed, 0);
}

// Each output takes the reverse setting of the select digits whose key is
// its own; the last one wins, and without one the field keeps its value.
TEST_F(IoQueries, OutputSignalsTakeTheReverseOfTheirSelectDigits) {
    TvdbIOEntry entries[4];
    // 77 is neither of the two reverse settings, so it shows where the query leaves the field
    // alone.
    for (auto& e : entries) e.reverse = 77;
    int16_t fixed = -1;
    EXPECT_EQ(TvdbGetIOInfo(0, 2, 200, 0x0211, 0x0111, &fixed, entries), 0);
    EXPECT_EQ(fixed, 0);
    // The digits of 0x0211 from the low end are 1, 1, 2, 0, which give SO1, SO1, SO2 and no
    // signal. Entry 1 has no matching select digit and keeps 77, while the blank entry 3 is
    // cleared completely, its reverse included.
    expectEntries(entries, {entry("/COIN", "SO1", 1, 0), entry("/TGON", "SO1", 1, 77),
                            entry("/BK", "SO2", 0, 1), TvdbIOEntry{}});
    std::memset(entries, 0xAB, sizeof entries);
    EXPECT_EQ(TvdbGetIOInfo(0, 5, 200, 0x0211, 0x0111, &fixed, entries), 0);  // no such list
    EXPECT_EQ(static_cast<unsigned char>(entries[0].logical_name[0]), 0xAB);
}

TEST_F(IoQueries, FixedAllocationsHaveSevenSignals) {
    TvdbIOEntry entries[7] = {};
    EXPECT_EQ(TvdbGetZR10IOInfo(0, entries), 0);
    EXPECT_STREQ(entries[0].logical_name, "/S-ON");
    expectEntries(entries + 6, {entry("/N-CL", "SI6", 1, 1)});
    // Cleared so that any name found after the next call was written by it and not by the
    // successful one before.
    std::memset(entries, 0, sizeof entries);
    EXPECT_EQ(TvdbGetZR10IOInfo(1, entries), 0x2BCE0000 + TVDB_ERR_NO_CURRENT_RECORD);
    EXPECT_STREQ(entries[1].logical_name, "/P-CON");  // the rows there are stay written
    EXPECT_EQ(TvdbGetZR10IOInfo(9, entries), 0x2A00007B);
}

}  // namespace
