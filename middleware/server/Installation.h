#pragma once

// The middleware's installation: its classes registered as a local server
// (one process per user, shared by every client), the controls its clients
// host registered as an in-process server (the controls' library beside the
// server program) and the registry values its clients read, under HKLM "SOFTWARE\Vantrel\RLY20\SYSTEM":
//
//   PATH         the folder of the middleware's programs (the suite's)
//   HELPFILE     its help folder
//   QFNETRT      where routing tables are kept (writable)
//   QFNETDLK     where data-link tables are kept (writable)
//   PLCDATAFILE  its PLC data file
//   DATAPATH     its writable folder, in the writable program folder
//
// and the category manager's device configurations under HKLM
// "SOFTWARE\Vantrel\Category Manager" (COMPONENTS\DeviceConfigurations and
// GROUPS\AllLegacyDevices, a key per device with Name, Type, VersionName,
// MajorVersion and MinorVersion).

#include <filesystem>

namespace middleware {

inline constexpr const char* kCategoryManagerKey = "SOFTWARE\\Vantrel\\Category Manager";

// The middleware's writable folder (made when missing).
std::filesystem::path middlewareHome();

// `program`: the server program's absolute path. False when the registry
// cannot be written.
bool install(const std::filesystem::path& program);
bool uninstall();

}  // namespace middleware
