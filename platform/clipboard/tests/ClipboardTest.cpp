/*
 * Tests the global memory blocks and the clipboard that carries them, using two helpers that turn
 * strings into blocks and back. A fake provider keeps the placed data in a map in place of the
 * desktop's clipboard. The provider is shared by the whole process, so the fake installs itself
 * when constructed and removes itself when destroyed, and a test has a clipboard only while its
 * fake lives.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

#include "platform/clipboard/Clipboard.h"

using namespace platform::clipboard;

namespace {

// The caller owns the block and must free it unless the clipboard takes it.
HGLOBAL blockOf(const std::string& bytes) {
    HGLOBAL block = globalAlloc(GMEM_MOVEABLE, bytes.size());
    std::memcpy(globalLock(block), bytes.data(), bytes.size());
    globalUnlock(block);
    return block;
}

std::string bytesOf(HGLOBAL block) {
    const auto* p = static_cast<const char*>(globalLock(block));
    // Built with an explicit size, so NUL bytes inside the block survive the comparison.
    std::string bytes(p, globalSize(block));
    globalUnlock(block);
    return bytes;
}

// A clipboard in this process, by MIME type.
struct FakeClipboard {
    FakeClipboard() {
        setClipboardProvider({[this](const std::string& type, const std::string& bytes) {
                                  // Assigning a whole new map drops the data of every other type,
                                  // as placing on a clipboard replaces what it held.
                                  held = {{type, bytes}};
                                  return true;
                              },
                              [this](const std::string& type) -> std::optional<std::string> {
                                  const auto it = held.find(type);
                                  if (it == held.end()) return std::nullopt;
                                  return it->second;
                              }});
    }
    // The installed functions hold a pointer to this object, so they must be gone before it is.
    ~FakeClipboard() { setClipboardProvider({}); }
    std::map<std::string, std::string> held;
};

}  // namespace

TEST(GlobalMemory, BlocksAreZeroedCountTheirLocksAndRefuseForeignHandles) {
    HGLOBAL block = globalAlloc(GMEM_MOVEABLE | GMEM_SHARE, 5);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(globalSize(block), 5u);
    EXPECT_EQ(bytesOf(block), std::string(5, '\0'));
    // bytesOf has undone its own lock, so the count goes from 0 to 1 here, the first unlock brings
    // it back to 0 and the second is refused.
    ASSERT_NE(globalLock(block), nullptr);
    EXPECT_TRUE(globalUnlock(block));
    EXPECT_FALSE(globalUnlock(block)) << "not locked any more";

    int local = 0;
    // Neither a real address that globalAlloc did not give nor null is in the table. globalFree
    // reports the refusal by returning the handle itself.
    for (HGLOBAL foreign : {static_cast<HGLOBAL>(&local), static_cast<HGLOBAL>(nullptr)}) {
        EXPECT_EQ(globalLock(foreign), nullptr);
        EXPECT_EQ(globalSize(foreign), 0u);
        EXPECT_EQ(globalFree(foreign), foreign);
    }
    EXPECT_EQ(globalFree(block), nullptr);
    EXPECT_EQ(globalLock(block), nullptr) << "a freed block is no block";

    HGLOBAL empty = globalAlloc(0, 0);
    EXPECT_NE(globalLock(empty), nullptr) << "a block of no bytes still locks";
    globalUnlock(empty);
    EXPECT_EQ(globalFree(empty), nullptr);
}

TEST(Clipboard, FormatsAreNumberedByName) {
    const uint32_t items = registerClipboardFormat("RLY_QF_SERVER_CLIPBOARD_FORMAT");
    EXPECT_GE(items, 0xC000u);
    EXPECT_EQ(registerClipboardFormat("RLY_QF_SERVER_CLIPBOARD_FORMAT"), items);
    // Formats stay registered for the life of the process, so the test compares numbers and does
    // not expect exact ones.
    EXPECT_NE(registerClipboardFormat("Other"), items);
    EXPECT_EQ(registerClipboardFormat(""), 0u);
    EXPECT_EQ(clipboardFormatName(items), "RLY_QF_SERVER_CLIPBOARD_FORMAT");
    // CF_TEXT has a fixed number but was never registered by name, so no name is found.
    EXPECT_EQ(clipboardFormatName(CF_TEXT), std::nullopt);
}

TEST(Clipboard, DataTravelsUnderItsFormatsNameAndTheClipboardTakesTheBlock) {
    const uint32_t items = registerClipboardFormat("RLY_QF_SERVER_CLIPBOARD_FORMAT");
    FakeClipboard clipboard;
    // The length is given because the second byte is a NUL. It must arrive, since only text is cut
    // there.
    const std::string bytes("\x01\x00\x02\xFF", 4);
    HGLOBAL block = blockOf(bytes);
    ASSERT_TRUE(setClipboardData(items, block));
    // A freed handle has size 0, which shows that the block was taken.
    EXPECT_EQ(globalSize(block), 0u) << "taken by the clipboard";
    EXPECT_EQ(clipboard.held["RLY_QF_SERVER_CLIPBOARD_FORMAT"], bytes);
    HGLOBAL pasted = getClipboardData(items);
    ASSERT_NE(pasted, nullptr);
    EXPECT_EQ(bytesOf(pasted), bytes);
    globalFree(pasted);

    // Text ends at its NUL on the clipboard and comes back with one.
    ASSERT_TRUE(setClipboardData(CF_TEXT, blockOf(std::string("Line\tOne\r\n\0junk", 16))));
    // Of the 16 bytes placed, the 10 before the NUL are kept; reading them back adds one NUL,
    // which makes 11.
    EXPECT_EQ(clipboard.held["text/plain"], "Line\tOne\r\n");
    EXPECT_EQ(getClipboardData(items), nullptr) << "placing text replaced the items";
    HGLOBAL text = getClipboardData(CF_TEXT);
    EXPECT_EQ(bytesOf(text), std::string("Line\tOne\r\n\0", 11));
    globalFree(text);
}

TEST(Clipboard, WhatCannotBePlacedStaysTheCallers) {
    HGLOBAL block = blockOf("abc");
    // This has to run before the fake is constructed, while no provider is installed.
    EXPECT_FALSE(setClipboardData(CF_TEXT, block)) << "no provider: no clipboard";
    EXPECT_EQ(getClipboardData(CF_TEXT), nullptr);
    FakeClipboard clipboard;
    // The number lies in the registered range, but numbers are given upwards from 0xC000, so only
    // the 16369th name would get it.
    EXPECT_FALSE(setClipboardData(0xFFF0, block)) << "never registered";
    int local = 0;
    EXPECT_FALSE(setClipboardData(CF_TEXT, &local)) << "no block";
    // The block is still live and unchanged after both refusals, so the test frees it.
    EXPECT_EQ(bytesOf(block), "abc");
    globalFree(block);
}
