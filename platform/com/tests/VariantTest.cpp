/*
 * Pins down how a Variant converts between types, how it counts references to the objects it
 * holds, and how the thread's error info behaves. The conversion tests run tables of inputs and
 * start the output at a known value, so a failed conversion that writes to it is caught. The
 * ownership tests read the count through refsOf after each step, which leaves the count as it
 * found it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <thread>
#include <utility>

#include "platform/com/ComPtr.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/Variant.h"
#include "platform/com/tests/TestObjects.h"

namespace com = platform::com;
using com::Variant;
using comtest::refsOf;

namespace {

constexpr com::HRESULT kMismatch = com::DISP_E_TYPEMISMATCH;
constexpr com::HRESULT kOverflow = com::DISP_E_OVERFLOW;

}  // namespace

// True converts to -1, the automation value for true. Text may have blanks around it but must
// otherwise be one whole decimal number with at most one sign. A number too large for 32 bits is
// an overflow, even one of 23 digits; text that is no number is a mismatch.
TEST(Variant, ConvertsToInt32) {
    const struct {
        Variant from;
        com::HRESULT hr;
        int32_t value;
    } cases[] = {
        {Variant(), com::S_OK, 0},
        {Variant(int16_t{-7}), com::S_OK, -7},
        {Variant(int32_t{123456}), com::S_OK, 123456},
        {Variant(true), com::S_OK, -1},
        {Variant(false), com::S_OK, 0},
        {Variant(" 42 "), com::S_OK, 42},
        {Variant("-2147483648"), com::S_OK, std::numeric_limits<int32_t>::min()},
        {Variant("+5"), com::S_OK, 5},
        {Variant("+-5"), kMismatch, 99},
        {Variant("2147483648"), kOverflow, 99},
        {Variant("99999999999999999999999"), kOverflow, 99},
        {Variant("12abc"), kMismatch, 99},
        {Variant(""), kMismatch, 99},
        {Variant("0x10"), kMismatch, 99},
        {Variant::error(com::E_FAIL), kMismatch, 99},
        {Variant::window(0x1234), kMismatch, 99},
        {Variant(static_cast<com::IUnknown*>(nullptr)), kMismatch, 99},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Failing rows expect 99, the starting value: an error leaves the output alone.
        int32_t value = 99;
        EXPECT_EQ(cases[i].from.toInt32(value), cases[i].hr) << "case " << i;
        EXPECT_EQ(value, cases[i].value) << "case " << i;
    }
}

TEST(Variant, NarrowsToInt16WithinRange) {
    int16_t value = 1;
    EXPECT_EQ(Variant(int32_t{-32768}).toInt16(value), com::S_OK);
    EXPECT_EQ(value, -32768);
    // One above the largest value, 32767. A plain cast would wrap it to -32768 without a word.
    EXPECT_EQ(Variant(int32_t{32768}).toInt16(value), kOverflow);
    EXPECT_EQ(Variant("-32769").toInt16(value), kOverflow);
    // Wrapping -32769 would have given 32767, so the old value shows that the failed conversion
    // wrote nothing.
    EXPECT_EQ(value, -32768);
}

// A number other than zero is true, also when it comes as text such as "-1". The words true and
// false are accepted in capitals or small letters, and other words are a mismatch. An error value
// is refused even when its code is S_OK: the type decides, not the zero inside.
TEST(Variant, ConvertsToBool) {
    const struct {
        Variant from;
        com::HRESULT hr;
        bool value;
    } cases[] = {
        {Variant(), com::S_OK, false},           {Variant(int32_t{2}), com::S_OK, true},
        {Variant(int16_t{0}), com::S_OK, false}, {Variant(true), com::S_OK, true},
        {Variant("TRUE"), com::S_OK, true},      {Variant(" false"), com::S_OK, false},
        {Variant("-1"), com::S_OK, true},        {Variant("0"), com::S_OK, false},
        {Variant("yes"), kMismatch, true},       {Variant::error(com::S_OK), kMismatch, true},
        {Variant::window(1), kMismatch, true},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Starts as true, so the rows expecting false prove a write and the failing rows prove
        // that there was none.
        bool value = true;
        EXPECT_EQ(cases[i].from.toBool(value), cases[i].hr) << "case " << i;
        EXPECT_EQ(value, cases[i].value) << "case " << i;
    }
}

// Booleans become the words "True" and "False", not the -1 and 0 that toInt32 gives. Text outside
// ASCII comes back unchanged.
TEST(Variant, ConvertsToString) {
    const struct {
        Variant from;
        com::HRESULT hr;
        std::string value;
    } cases[] = {
        {Variant(), com::S_OK, ""},
        {Variant(int16_t{-12}), com::S_OK, "-12"},
        {Variant(int32_t{7}), com::S_OK, "7"},
        {Variant(true), com::S_OK, "True"},
        {Variant(false), com::S_OK, "False"},
        {Variant("Grüße"), com::S_OK, "Grüße"},
        {Variant::error(com::E_FAIL), kMismatch, "unchanged"},
        {Variant::window(5), kMismatch, "unchanged"},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        std::string value = "unchanged";
        EXPECT_EQ(cases[i].from.toString(value), cases[i].hr) << "case " << i;
        EXPECT_EQ(value, cases[i].value) << "case " << i;
    }
}

TEST(Variant, KeepsWindowHandlesAndErrorCodesApart) {
    // This handle needs 47 bits; passed through a 32-bit integer it would shrink to 0x12345678.
    const intptr_t wide = static_cast<intptr_t>(0x7FFF12345678);
    intptr_t handle = 0;
    EXPECT_EQ(Variant::window(wide).toWindow(handle), com::S_OK);
    EXPECT_EQ(handle, wide);
    // A plain integer is accepted as a handle, but text is not, even when it spells a number.
    EXPECT_EQ(Variant(int32_t{77}).toWindow(handle), com::S_OK);
    EXPECT_EQ(handle, 77);
    EXPECT_EQ(Variant("77").toWindow(handle), kMismatch);

    com::HRESULT code = com::S_OK;
    EXPECT_EQ(Variant::error(com::DISP_E_PARAMNOTFOUND).toError(code), com::S_OK);
    EXPECT_EQ(code, com::DISP_E_PARAMNOTFOUND);
    // The opposite rule holds for error codes: a plain integer is not taken for one.
    EXPECT_EQ(Variant(int32_t{5}).toError(code), kMismatch);
    EXPECT_EQ(Variant::error(com::E_FAIL).type(), com::VariantType::Error);
    EXPECT_EQ(Variant::window(1).type(), com::VariantType::Window);
}

TEST(Variant, OwnsOneReferencePerCopy) {
    auto* object = new comtest::EmptyAutomation;  // our reference: 1
    {
        Variant held(object);
        EXPECT_EQ(held.type(), com::VariantType::Dispatch);
        // Two references: ours and the one in held.
        EXPECT_EQ(refsOf(object), 2u);

        Variant copy = held;
        EXPECT_EQ(refsOf(object), 3u);

        Variant moved = std::move(copy);
        // Moving hands the reference over, so the count stays at 3 and the source ends up empty.
        EXPECT_EQ(refsOf(object), 3u);
        EXPECT_TRUE(copy.isEmpty());

        copy = moved;  // assigned back into the moved-from one
        // Four references: ours, held, moved and copy.
        EXPECT_EQ(refsOf(object), 4u);
        copy = Variant(int32_t{1});  // replacing an object releases it
        EXPECT_EQ(refsOf(object), 3u);

        moved.clear();
        EXPECT_EQ(refsOf(object), 2u);
        held = held;  // self-assignment keeps the one reference
        EXPECT_EQ(refsOf(object), 2u);
    }
    // At the end of the block only held still had the object: copy holds an integer and moved was
    // cleared. Its destructor leaves just our reference.
    EXPECT_EQ(refsOf(object), 1u);
    object->Release();
}

TEST(Variant, HandsOutObjectsWithTheirOwnReference) {
    auto* automation = new comtest::EmptyAutomation;
    auto* plain = new comtest::EventSink;
    {
        const Variant asUnknown(static_cast<com::IUnknown*>(automation));
        com::ComPtr<com::IDispatch> dispatch;
        EXPECT_EQ(asUnknown.toDispatch(dispatch), com::S_OK);  // asked for IDispatch
        EXPECT_EQ(dispatch.get(), automation);
        // Three references: ours, the variant's and the one given to dispatch.
        EXPECT_EQ(refsOf(automation), 3u);

        com::ComPtr<com::IUnknown> unknown;
        // The temporary Variant takes a reference and drops it at the end of the statement, so
        // only the one in unknown remains and the count goes from 3 to 4.
        EXPECT_EQ(Variant(static_cast<com::IDispatch*>(automation)).toUnknown(unknown), com::S_OK);
        EXPECT_EQ(refsOf(automation), 4u);

        const Variant noDispatch(static_cast<com::IUnknown*>(plain));
        EXPECT_EQ(noDispatch.toDispatch(dispatch), kMismatch);
        EXPECT_EQ(dispatch.get(), automation);  // left unchanged
        // Ours and the one in noDispatch: the failed request for IDispatch left no reference
        // behind.
        EXPECT_EQ(refsOf(plain), 2u);
        EXPECT_EQ(Variant("text").toUnknown(unknown), kMismatch);
    }
    EXPECT_EQ(refsOf(automation), 1u);
    EXPECT_EQ(refsOf(plain), 1u);
    automation->Release();
    plain->Release();
}

TEST(ErrorInfo, BelongsToTheThreadAndIsReadOnce) {
    com::setErrorInfo({com::E_INVALIDARG, "Source", "Description", "", 12});
    // Starts with a value, so finding it empty afterwards proves that the other thread asked and
    // got nothing.
    std::optional<com::ErrorInfo> elsewhere = com::ErrorInfo{};
    // The join comes before the check because the thread writes to a local variable of this test.
    std::thread([&] { elsewhere = com::takeErrorInfo(); }).join();
    EXPECT_FALSE(elsewhere);

    // The other thread's attempt must not have used up the info set here.
    const auto info = com::takeErrorInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->code, com::E_INVALIDARG);
    EXPECT_EQ(info->source, "Source");
    EXPECT_EQ(info->description, "Description");
    EXPECT_EQ(info->helpContext, 12u);
    // Taking the info also removed it, so a second take finds nothing.
    EXPECT_FALSE(com::takeErrorInfo());

    com::setErrorInfo({com::E_FAIL, "", "", "", 0});
    com::clearErrorInfo();
    EXPECT_FALSE(com::takeErrorInfo());
}
