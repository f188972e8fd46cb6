/*
 * Exercises the text helpers, the result line formatter and the lock wait that keeps a thread's
 * messages moving. The text tests pass a string in and check both the return value and the string
 * changed in place. Positions and counts are in UTF-8 characters where the helper says so, while
 * the limits on formatted text are in bytes. The lock test needs a second thread, because a mutex
 * can only be waited for while another thread holds it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

#include "common/result/ResultNames.h"
#include "common/util/LockWait.h"
#include "common/util/PlatformInfo.h"
#include "common/util/StringResources.h"
#include "common/util/StringRoutines.h"
#include "platform/queue/MessageQueue.h"

using namespace rly;

TEST(StringRoutines, NextTokenWalksASource) {
    std::string source = "A,B";
    std::string token;
    EXPECT_TRUE(NextToken(source, token, ","));
    EXPECT_EQ(token, "A");
    EXPECT_EQ(source, "B");
    // The last token has no separator behind it, yet it still counts as found and empties the
    // source. Only the call after that returns false, and it clears the token too.
    EXPECT_TRUE(NextToken(source, token, ","));
    EXPECT_EQ(token, "B");
    EXPECT_EQ(source, "");
    EXPECT_FALSE(NextToken(source, token, ","));
    EXPECT_EQ(token, "");

    source = "12::7";
    int number = -1;
    EXPECT_TRUE(NextTokenNumber(source, number, "::"));
    EXPECT_EQ(number, 12);
    // With an empty separator nothing is taken, even though "5" is a number, and the 12 from the
    // call before is overwritten with 0.
    EXPECT_FALSE(NextTokenNumber(source = "5", number, ""));
    EXPECT_EQ(number, 0);
}

TEST(StringRoutines, CountsCharactersNotBytes) {
    const std::string text = "日本x";  // two three-byte characters and one byte
    EXPECT_EQ(CharCount(text), 3);
    EXPECT_EQ(CharAt(text, 1), "本");
    EXPECT_EQ(CharAt(text, 3), "");
    EXPECT_EQ(CharByteOffset(text, 2), 6);
    // An index past the end gives the byte length of the text, here 3 + 3 + 1 = 7, so the result
    // can still serve as an end position.
    EXPECT_EQ(CharByteOffset(text, 9), 7);
    EXPECT_EQ(LeftChars(text, 1), "日");
    EXPECT_EQ(RightChars(text, 2), "本x");
    EXPECT_EQ(MidChars(text, 1, 2), "本x");
    EXPECT_EQ(MidChars(text, 1, 3), "") << "the text ends before three characters";
    EXPECT_EQ(MidChars(text, 4, 0), "");
    EXPECT_EQ(CharCount("\xE6\x97"), 2) << "a cut sequence counts byte by byte";
}

TEST(StringRoutines, ClassifiesAndTrims) {
    EXPECT_TRUE(IsIdentifier("Pump_1"));
    EXPECT_FALSE(IsIdentifier("1Pump"));
    EXPECT_FALSE(IsIdentifier("Pump-1"));
    EXPECT_FALSE(IsIdentifier(""));
    EXPECT_TRUE(IsIdentifier("Größe"));
    EXPECT_TRUE(IsAlphaCharAt("日1", 0));
    EXPECT_FALSE(IsAlphaCharAt("日1", 1));
    EXPECT_TRUE(IsAlnumCharAt("日1", 1));

    std::string text = " \t a b \t ";
    TrimLeftBlanks(text);
    EXPECT_EQ(text, "a b \t ");
    TrimRightBlanks(text);
    EXPECT_EQ(text, "a b");
}

TEST(StringRoutines, FindsAndReplaces) {
    EXPECT_EQ(FindCharIndex("ab;c;", ';'), 2);
    EXPECT_EQ(FindCharIndex("abc", ';'), -1);

    std::string path = "a/b/c";
    EXPECT_EQ(ReplaceChar(path, '/', "\\"), 2);
    EXPECT_EQ(path, "a\\b\\c");
    std::string doubled = "aa";
    // Text that was just put in is not searched again. Otherwise replacing "a" with "aa" would
    // never come to an end.
    EXPECT_EQ(ReplaceChar(doubled, 'a', "aa"), 2);
    EXPECT_EQ(doubled, "aaaa");
    std::string text = "xyxy";
    EXPECT_EQ(ReplaceText(text, "xy", "z"), 2);
    EXPECT_EQ(text, "zz");
    EXPECT_EQ(ReplaceText(text, "", "q"), 0);
}

TEST(StringRoutines, FormattingIsCutAtItsLimit) {
    std::string text;
    FormatText(text, "%s-%d", "n", 7);
    EXPECT_EQ(text, "n-7");
    FormatText(text, "%s", std::string(1200, 'x').c_str());
    EXPECT_EQ(text.size(), 1000u);
    // Appending has its own limit of 511 bytes for the new part, whatever the string already
    // holds: 1 + 511 = 512.
    EXPECT_EQ(AppendFormatCount(text = "a", "%s", std::string(600, 'y').c_str()), 511);
    EXPECT_EQ(text.size(), 512u);
    // 510 bytes and the two-byte "é" make 512, one over the limit, so the whole character is
    // dropped and 510 bytes remain.
    AppendFormat(text = "", "%s", (std::string(510, 'z') + "é").c_str());
    EXPECT_EQ(text, std::string(510, 'z')) << "a character is never cut in two";
}

TEST(StringRoutines, VersionTextHasFourNumbers) {
    std::string text;
    uint32_t high = 0;
    ASSERT_TRUE(GetModuleVersionText(text, &high));
    unsigned major = 0, minor = 0, patch = 0, build = 0;
    ASSERT_EQ(std::sscanf(text.c_str(), "%u.%u.%u.%u", &major, &minor, &patch, &build), 4);
    EXPECT_EQ(high, (major << 16) | minor);
}

TEST(ResultNames, ResultLines) {
    EXPECT_EQ(FormatResultLine(0x0100), "   Result: RLY_SUCCESS RLY_C_SESSION      RLY_S_OK\n");
    EXPECT_EQ(FormatResultLine(0x800F), "   Result: RLY_ERROR   RLY_C_CORE         RLY_E_INVALID_PROJECT\n");
    // The top bit selects error or success, the rest of the high byte the component and the low
    // byte the code. 0x8A24 splits into error, component 0x0A and code 0x24.
    EXPECT_EQ(FormatResultLine(0x8A24), "   Result: RLY_ERROR   RLY_C_DEVICE       RLY_E_INVALID_DATA\n");
    EXPECT_EQ(FormatResultLine(0x0025), "   Result: RLY_SUCCESS RLY_C_CORE         ")
        << "no name, no line break";
    // Component 0x0B has no name, so its column is left out altogether, not filled with blanks.
    EXPECT_EQ(FormatResultLine(0x8B00), "   Result: RLY_ERROR   RLY_S_OK\n");
}

TEST(StringRoutines, FormatFromAStringResource) {
    static const rly::StringResource table[] = {{4300, "%d of them"}};
    rly::SetStringResources(table);
    std::string text = "Found ";
    EXPECT_EQ(rly::AppendFormatResource(text, 4300, 12), 10);
    EXPECT_EQ(text, "Found 12 of them");
    EXPECT_EQ(rly::AppendFormatResource(text, 4301, 1), 0);
    EXPECT_EQ(text, "Found 12 of them");
    // The table is shared by the whole process, so it is emptied again before other tests run.
    rly::SetStringResources({});
}

TEST(LockWait, KeepsMessagesFlowingUntilTheLockIsHadOrQuitCame) {
    // Only the thread that holds a mutex may free it.
    std::mutex lock;
    std::atomic<bool> handled{false}, locked{false};
    auto& queue = platform::queue::MessageQueue::current();
    // The holder frees the lock only after this message has been handled, and the message sits in
    // this thread's own queue. A wait that merely blocked on the mutex would hang here.
    queue.post({0, 0, 0, [&] { handled = true; }});
    std::thread holder([&] {
        lock.lock();
        locked = true;
        while (!handled) std::this_thread::yield();
        lock.unlock();
    });
    while (!locked) std::this_thread::yield();
    EXPECT_TRUE(rly::LockWait(lock));
    // A true result means that this thread now owns the mutex and has to unlock it.
    lock.unlock();
    holder.join();

    std::mutex busy;
    std::atomic<bool> held{false}, done{false};
    std::thread other([&] {
        busy.lock();
        held = true;
        while (!done) std::this_thread::yield();
        busy.unlock();
    });
    while (!held) std::this_thread::yield();
    // Posted only once the other thread holds the mutex, so the wait cannot succeed and has to end
    // through the quit message.
    queue.postQuit(0);
    EXPECT_FALSE(rly::LockWait(busy));
    EXPECT_FALSE(queue.peek(false)) << "the quit message is taken";
    done = true;
    other.join();
}

TEST(StringRoutines, ListsAreSplitTrimmedAndJoined) {
    EXPECT_EQ(rly::SplitList(" a, b ,,c", ','), (std::vector<std::string>{"a", "b", "", "c"}));
    // Splitting an empty text gives one empty entry, not an empty list.
    EXPECT_EQ(rly::SplitList("", ','), std::vector<std::string>{""});
    EXPECT_EQ(rly::JoinList({"!00001", "!00002"}, ','), "!00001,!00002");
    EXPECT_EQ(rly::JoinList({}, ','), "");
}
