#pragma once

// The class served by libkivo_com_testserver.so. Its dispatch members:
//   1 Value     property get/put, 32-bit integer, 0 at creation
//   2 Greet     method (string name) returns "Hello, " + name
//   3 Fail      method; fails with DISP_E_EXCEPTION and says why
//   4 Warn      method; leaves an error on the thread's channel and succeeds

#include "platform/com/Guid.h"

namespace comtest {

inline constexpr platform::com::Guid kTestClassId =
    platform::com::Guid::literal("{6D1F3C52-8E0B-4A77-9C21-3B5E0F4A9D10}");
inline constexpr const char* kTestProgId = "Kivo.ComTest.Greeter.1";
inline constexpr const char* kTestLibrary = "libkivo_com_testserver.so";

}  // namespace comtest
