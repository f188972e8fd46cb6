/*
 * Checks that an HRESULT is composed from severity, facility and code, and splits back into the
 * same parts. The first test works on single values at the edges of the fields, the second runs a
 * table of standard constants through both directions.
 */
#include <gtest/gtest.h>

#include "platform/com/Result.h"

namespace com = platform::com;
using com::Severity;

TEST(Result, SeverityFacilityAndCode) {
    EXPECT_TRUE(com::succeeded(com::S_OK));
    // S_FALSE is 1: success means a clear top bit, not a value of zero.
    EXPECT_TRUE(com::succeeded(com::S_FALSE));
    EXPECT_FALSE(com::failed(com::S_FALSE));
    EXPECT_TRUE(com::failed(com::E_FAIL));

    // Severity gives 0x80000000, facility 10 shifted left by 16 gives 0x000A0000, and the code
    // adds 5: 0x800A0005.
    const com::HRESULT control = com::makeResult(Severity::Failure, com::FACILITY_CONTROL, 5);
    EXPECT_EQ(static_cast<uint32_t>(control), 0x800A0005u);
    EXPECT_EQ(com::facilityOf(control), com::FACILITY_CONTROL);
    EXPECT_EQ(com::codeOf(control), 5);

    // A success of the interface facility carries its code like a failure does.
    const com::HRESULT itfSuccess = com::makeItfResult(Severity::Success, 0x0A05);
    EXPECT_TRUE(com::succeeded(itfSuccess));
    EXPECT_EQ(com::facilityOf(itfSuccess), com::FACILITY_ITF);
    EXPECT_EQ(com::codeOf(itfSuccess), 0x0A05);
    // This code has its own top bit set. It must come back as 35107, neither sign-extended to a
    // negative number nor spilled into the facility.
    const com::HRESULT itfFailure = com::makeItfResult(Severity::Failure, 0x8923);
    EXPECT_TRUE(com::failed(itfFailure));
    EXPECT_EQ(com::codeOf(itfFailure), 0x8923);

    // The facility is 13 bits wide: bits above it do not leak into it.
    EXPECT_EQ(com::facilityOf(static_cast<com::HRESULT>(0xE0040200u)), com::FACILITY_ITF);
    EXPECT_EQ(com::facilityOf(com::S_OK), com::FACILITY_NULL);
}

TEST(Result, WellKnownCodesComposeFromTheirParts) {
    // The parts are written out by hand, so a mistyped constant fails here. E_UNEXPECTED fills all
    // 16 code bits and shows that the field is not cut short.
    const struct {
        com::HRESULT hr;
        uint16_t facility;
        uint16_t code;
    } cases[] = {
        {com::E_NOTIMPL, com::FACILITY_NULL, 0x4001},
        {com::E_UNEXPECTED, com::FACILITY_NULL, 0xFFFF},
        {com::E_ACCESSDENIED, com::FACILITY_WIN32, 5},
        {com::E_OUTOFMEMORY, com::FACILITY_WIN32, 14},
        {com::E_INVALIDARG, com::FACILITY_WIN32, 0x57},
        {com::REGDB_E_CLASSNOTREG, com::FACILITY_ITF, 0x154},
        {com::CLASS_E_NOAGGREGATION, com::FACILITY_ITF, 0x110},
        {com::SELFREG_E_CLASS, com::FACILITY_ITF, 0x201},
        {com::DISP_E_MEMBERNOTFOUND, com::FACILITY_DISPATCH, 3},
        {com::DISP_E_TYPEMISMATCH, com::FACILITY_DISPATCH, 5},
        {com::DISP_E_EXCEPTION, com::FACILITY_DISPATCH, 9},
        {com::DISP_E_BADPARAMCOUNT, com::FACILITY_DISPATCH, 14},
        {com::CONNECT_E_NOCONNECTION, com::FACILITY_ITF, 0x200},
        {com::CONNECT_E_CANNOTCONNECT, com::FACILITY_ITF, 0x202},
    };
    for (const auto& c : cases) {
        // For E_INVALIDARG, failure, facility 7 and code 0x57 must give exactly 0x80070057; the
        // two checks after it take the same constant apart.
        EXPECT_EQ(c.hr, com::makeResult(Severity::Failure, c.facility, c.code)) << std::hex << c.hr;
        EXPECT_EQ(com::facilityOf(c.hr), c.facility);
        EXPECT_EQ(com::codeOf(c.hr), c.code);
    }
}
