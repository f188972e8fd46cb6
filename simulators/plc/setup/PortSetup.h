#pragma once

// Points a PLC of a middleware project at a port ([DRVR]PORT, "VIRTUAL1"
// for a virtual PLC), for working without a PLC network: the simulated
// set-up gives KivoStudio's gateway PLC a virtual PLC, so that QF-Net,
// which starts on a copy of that project, connects at once.
//
// The port is the user's to choose: it changes only while it is still the
// port the shipped project gives that PLC. The project is read, changed and
// written by the middleware's own project code and the entry set as its PLC
// dialog sets it; a project another program holds open is left alone, as
// that program would write over the change.
//
// Any thread; the files are not guarded against another such set-up at the
// same time.

#include <filesystem>
#include <string>
#include <string_view>

namespace vplc {

enum class PortSetupOutcome {
    Set,           // the PLC is on the port now
    AlreadyThere,  // it was on it already; the file is not touched
    UsersOwn,      // it is on a port its user chose, which stays
    NoSuchPlc,     // the project has no PLC of that name
    InUse,         // another program has the project open
    Unreadable,    // missing, or no project file
    NotWritten,    // the change could not be written; the file is as it was
};

struct PortSetupResult {
    PortSetupOutcome outcome;
    std::string port;  // the PLC's port after the set-up (empty without the PLC)
};

// Points PLC `plc` (its name without regard to case) of `project` at `port`
// while its port is the one PLC `plc` of `shipped` has.
PortSetupResult PointPlcAtPort(const std::filesystem::path& project, const std::filesystem::path& shipped,
                               std::string_view plc, std::string_view port);

// The same for the user's copy of the shipped project `fileName` in the
// writable program folder, copied there first when it is missing (as
// KivoStudio copies it on its first start).
PortSetupResult PointSeededPlcAtPort(const std::filesystem::path& fileName, std::string_view plc,
                                     std::string_view port);

}  // namespace vplc
