// Bytes only: the numeric text codec, the register frames, the pipe queue,
// version texts and name placeholders.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "servolib/Identification.h"
#include "servolib/LinkFrame.h"
#include "servolib/ModuleInfo.h"
#include "servolib/NumericCodec.h"
#include "servolib/PipeQueue.h"
#include "servolib/include/tvzelta.h"

namespace tvz::test {
namespace {

// The width sits in the low four bits of the flags, and FormatNumber is told no other buffer size,
// so the field must be exactly that long. It starts as '#' characters so that a place the codec
// leaves unwritten shows up in the comparison.
std::string format(uint16_t flags, int32_t value, int* result = nullptr) {
    std::string field(flags & 0xF, '#');
    const int r = FormatNumber(flags, &value, field.data());
    if (result) *result = r;
    return field;
}

// Reading the flags, with 0x8224 as the example: the 4 is the width, 0x20 asks for two decimal
// places, 0x200 is the type (u16) and 0x8000 fills with zeros, so 5 becomes "0.05". Bit 0x0800
// aligns left, 0x1000 asks for the '+', and with 0x2000 and 0x4000 clear the base is decimal. A
// value that does not fit turns the whole field into '*' instead of losing digits.
TEST(NumericCodec, FormatsFixedWidthFields) {
    struct Case {
        uint16_t flags;
        int32_t value;
        const char* text;
        bool fits;
    } cases[] = {
        {kHex1, 0x1A, "*", false},      {kHex4, 0x00AB, "00AB", true},
        {0x4204, 0x00AB, "  AB", true}, {0x8224, 5, "0.05", true},     // u16 decimal, 2 places, zero-filled
        {kHex2, 0x3C, "3C", true},      {0x0305, -42, "  -42", true},  // s16 decimal, right-aligned
        {0x8305, -42, "-0042", true},                                  // zeros after the sign
        {0x0B05, -42, "-42  ", true},                                  // left-aligned
        {0x1305, 42, "  +42", true},                                   // '+' before positive values
        {0x1305, 0, "    0", true},                                    // but not before zero
        {0x2208, 5, "     101", true},                                 // binary
        {0x3305, 8, "  +10", true},                                    // octal shows the '+' too
        {0x0303, -100, "***", false},                                  // the sign does not fit
        {0x5204, 1, "****", false},                                    // base 5 is not defined
    };
    for (const Case& c : cases) {
        int result = -1;
        EXPECT_EQ(format(c.flags, c.value, &result), c.text) << std::hex << c.flags;
        // Zero means that the number was written. A refusal is only required to be nonzero, so no
        // particular code is fixed here.
        EXPECT_EQ(result == 0, c.fits) << std::hex << c.flags;
    }
}

// The text is read under the same flags as in formatting. With 0x0224 two places are implied, so
// "1.2 " is scaled to 120; with 0x0204 there are none and the point itself is an error. Blanks
// around the digits are accepted. Range follows the type: 300 is too large for the u8 of 0x0003,
// and 70000 for the u16 of 0x0208.
TEST(NumericCodec, ParsesFieldsAndRefusesWhatIsNotANumber) {
    struct Case {
        uint16_t flags;
        const char* text;
        int error;
        int64_t value;
    } cases[] = {
        {kHex2, "1F", 0, 31},
        {kHex2, "1G", kParseBadDigit, 0},
        {kHex2, " 7", 0, 7},
        {0x0003, "300", kParseOutOfRange, 0},
        {0x0305, "-1234", 0, -1234},
        {0x0305, "+-1  ", kParseSecondSign, 0},
        {0x0204, "1.23", kParsePointNotAllowed, 0},
        {0x0224, "1.2.", kParseSecondPoint, 0},
        {0x0224, "1.2 ", 0, 120},
        {kHex4, "ab0f", 0, 0xAB0F},
        {0x0208, "   70000", kParseOutOfRange, 0},
    };
    for (const Case& c : cases) {
        int32_t result = 0x5A5A;
        const int error = ParseNumber(c.flags, c.text, &result);
        EXPECT_EQ(error, c.error) << c.text;
        if (c.error == 0) {
            // Bits 8 to 10 of the flags name the type, and only the bytes that type covers are
            // compared. For 0x0305 that is type 3, so the low 16 bits are read as signed and give
            // -1234, whatever stands above them.
            const int type = (c.flags >> 8) & 7;
            const int64_t got = type == 0   ? int64_t(uint8_t(result))
                                : type == 2 ? int64_t(uint16_t(result))
                                : type == 3 ? int64_t(int16_t(result))
                                            : result;
            EXPECT_EQ(got, c.value) << c.text;
        } else {
            EXPECT_EQ(result, 0x5A5A) << c.text << ": the result stays as it was";
        }
    }
}

// The bound counts characters, not the last index: the '\r' at index 5 is found within 8, but a
// bound of 5 covers only indexes 0 to 4. Absence has to be -1 because 0 is a valid index.
TEST(NumericCodec, FindsCharactersWithinABound) {
    EXPECT_EQ(FindChar("W0000\rxx", '\r', 8), 5);
    EXPECT_EQ(FindChar("W0000\rxx", '\r', 5), -1);
    EXPECT_EQ(FindChar("abc", 'z', 3), -1);
}

// After the 'W' come axis and kind as one hex digit each, four digits of register, four of data or
// word count, two of checksum and a carriage return. The checksum is the two's complement of the
// byte sum's low byte: 0x20D keeps 0x0D, and 0x100 - 0x0D is F3.
TEST(LinkFrame, BuildsFramesAsExactBytes) {
    // 00 88 00 00 00 -> sum 0x88, checksum 0x78.
    EXPECT_EQ(BuildFrame(0, kReadOne, 0x8800, 0), "W008800000078\r");
    // 11 20 00 00 01 -> 0x32 -> CE.
    EXPECT_EQ(BuildFrame(1, kWriteOne, 0x2000, 1), "W1120000001CE\r");
    // F2 30 00 03 E8 -> 0x20D -> F3.
    EXPECT_EQ(BuildFrame(15, kReadBlock, 0x3000, 1000), "WF2300003E8F3\r");
    // Block data has neither a head nor a checksum, just four digits per word and the final
    // carriage return. Only the low 16 bits of a word are sent, so 0x10005 goes out as 0005.
    const int32_t words[] = {0x1234, 0xABCD, 0x10005};
    EXPECT_EQ(BuildBlockData(words), "1234ABCD0005\r");
}

// A reply repeats the request's kind, or shows a refusal by adding 4 or 8 to it: a block read,
// kind 2, is refused as 6 or A. The refusals carry valid checksums too. The reply of the write
// kind also adds up (01 + 88 = 89, checksum 77), so it is the kind alone that makes it a link
// error.
TEST(LinkFrame, JudgesRepliesByKindAndChecksum) {
    struct Case {
        int kind;
        std::string reply;
        int32_t code;
    } cases[] = {
        {kReadOne,
         "W0088000002"
         "76\r",
         TV_OK},
        {kReadOne,
         "W0088000002"
         "77\r",
         TV_ERR_LINK},                                        // checksum one off
        {kReadOne, "W048800000074\r", TV_ERR_REFUSED},        // kind + 4
        {kReadOne, "W088800000070\r", TV_ERR_NOT_AVAILABLE},  // kind + 8
        {kWriteOne, "W0520000001DA\r", TV_ERR_REFUSED},
        {kWriteOne, "W0920000001D6\r", TV_ERR_NOT_AVAILABLE},
        {kReadBlock, "W06300003E8DF\r", TV_ERR_BLOCK_READ_REFUSED},
        {kReadBlock, "W0A300003E8DB\r", TV_ERR_NOT_AVAILABLE},
        {kWriteBlock, "W07300003E8DE\r", TV_ERR_BLOCK_WRITE_REFUSED},
        {kWriteBlock, "W0B300003E8DA\r", TV_ERR_NOT_AVAILABLE},
        {kReadOne, "W018800000077\r", TV_ERR_LINK},  // the write kind
        {kReadOne, "W00880000?276\r", TV_ERR_LINK},  // a garbled digit
        {kReadOne, "W0", TV_ERR_LINK},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckReply(c.kind, c.reply), c.code) << c.reply;
    int32_t word = 0;
    // Four hex digits are read from index 7, which is where a frame's data begins. On a bad digit
    // the caller's word keeps its old value, here 9.
    EXPECT_TRUE(ParseWord("W0088000002", 7, word));
    EXPECT_EQ(word, 2);
    word = 9;
    EXPECT_FALSE(ParseWord("W00880000G2", 7, word));
    EXPECT_EQ(word, 9);
}

// The capacity of 2 counts messages, not bytes, and a post to a full queue returns at once with
// false. Each message carries the queue to reply to, which may be null.
TEST(PipeQueue, KeepsOrderAndBounds) {
    CPipeQueue queue(2);
    ASSERT_TRUE(queue.IsValid());
    EXPECT_TRUE(queue.Post("one", 4, nullptr));
    EXPECT_TRUE(queue.Post("two", 4, &queue));
    EXPECT_FALSE(queue.Post("three", 6, nullptr)) << "full";
    char buffer[8];
    uint16_t length = 0;
    // Set to something other than null beforehand, so that the null expected below must have been
    // written by Receive.
    CPipeQueue* reply = &queue;
    ASSERT_TRUE(queue.Receive(false, buffer, sizeof buffer, &length, &reply));
    EXPECT_STREQ(buffer, "one");
    EXPECT_EQ(reply, nullptr);
    // A longer message gives its head and FALSE, and is taken all the same.
    EXPECT_FALSE(queue.Receive(false, buffer, 2, &length, &reply));
    // The length is that of the whole message, terminator included, although only 2 bytes were
    // copied. A caller can tell from it how much was cut off.
    EXPECT_EQ(length, 4);
    EXPECT_EQ(std::string(buffer, 2), "tw");
    EXPECT_EQ(reply, &queue);
    EXPECT_FALSE(queue.Receive(false, buffer, sizeof buffer, &length, nullptr)) << "empty";
}

TEST(PipeQueue, WaitingReceiveReturnsWhenAMessageComes) {
    CPipeQueue queue(1);
    std::thread poster([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        queue.Post("late", 5, nullptr);
    });
    char buffer[8] = {};
    uint16_t length = 0;
    // The check passes whether the message comes before or during the wait; the 50 ms only make
    // the wait likely. It must not be an ASSERT, since returning with the thread not joined would
    // end the program.
    EXPECT_TRUE(queue.Receive(true, buffer, sizeof buffer, &length, nullptr));
    EXPECT_STREQ(buffer, "late");
    poster.join();
}

TEST(PipeQueue, DestroyingAQueueFreesItsMessages) {
    // Under the leak checker: nothing of the queued messages may stay.
    CPipeQueue queue(32);
    for (int i = 0; i < 32; ++i) EXPECT_TRUE(queue.Post("message", 8, nullptr));
}

TEST(ModuleInfo, VersionTextsBecomeNumbers) {
    struct Case {
        const char* text;
        float value;
    } cases[] = {{"1, 0, 2, 5", 1.02f}, {"2.10.3.4", 2.103f}, {"0, 1, 0, 0", 0.10f}, {"v3", 3.0f}};
    for (const Case& c : cases) {
        float value = -1;
        ASSERT_TRUE(VersionStringToFloat(c.text, &value)) << c.text;
        EXPECT_FLOAT_EQ(value, c.value) << c.text;
    }
    float value = -1;
    EXPECT_FALSE(VersionStringToFloat("none", &value));
    EXPECT_FALSE(ParseReleaseDate("2024-13-01"));
    const auto date = ParseReleaseDate("2024-06-01");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->year, 2024);
    EXPECT_EQ(date->month, 6);
    EXPECT_EQ(date->day, 1);
}

// The symbol is laid over the run of placeholders and the name ends where a shorter symbol ends.
// In "KMA-02Aee" the W takes the first 'e' and the end falls on the second; a symbol as long as
// its run leaves the rest of the name in place.
TEST(Identification, PlaceholdersTakeTheSymbols) {
    struct Case {
        const char* name;
        char placeholder;
        const char* symbol;
        const char* result;
    } cases[] = {
        {"KD20-ccvE", 'c', "02", "KD20-02vE"},
        {"KD20-cccvE", 'c', "02", "KD20-02"},    // the symbol's end lands on the third 'c'
        {"KD20-ccvE", 'c', "123", "KD20-12vE"},  // a longer symbol is cut to the run
        {"KD20-AE", 'c', "02", "KD20-AE"},       // no placeholder
        {"KMA-02Aee", 'e', "W", "KMA-02AW"},
    };
    for (const Case& c : cases) {
        std::string name = c.name;
        SubstituteRun(name, c.placeholder, c.symbol, 64);
        EXPECT_EQ(name, c.result) << c.name;
    }
}

}  // namespace
}  // namespace tvz::test
