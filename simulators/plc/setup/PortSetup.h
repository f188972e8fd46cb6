#pragma once

// Points a PLC of a middleware project at a port ([DRVR]PORT, "VIRTUAL1"
// for a virtual PLC), for working without a PLC network: the simulated
// set-up gives KivoStudio's gateway PLC a virtual PLC, so that QF-Net,
// which starts on a copy of that project, connects at once, and puts the
// simulated drive's serial line behind that virtual PLC's serial unit, so
// that KivoStudio's remote link reaches the drive through it.
//
// The port is the user's to choose: it changes only while it is still the
// port the shipped project gives that PLC, and the serial line is set only
// on a PLC that is on the port asked for. The project is read, changed and
// written by the middleware's own project code and the entry set as its PLC
// dialog sets it; a project another program holds open is left alone, as
// that program would write over the change.
//
// Any thread; the files are not guarded against another such set-up at the
// same time.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vplc {

enum class PortSetupOutcome {
    Set,           // the PLC is on the port (and the line) now
    AlreadyThere,  // it was on them already; the file is not touched
    UsersOwn,      // it is on a port its user chose, which stays
    NoSuchPlc,     // the project has no PLC of that name
    InUse,         // another program has the project open
    Unreadable,    // missing, or no project file
    NotWritten,    // the change could not be written; the file is as it was
};

// The serial line behind a virtual PLC's serial unit ([VPLC]SERIAL<unit
// address>): the unit passes the CompoWay/F frames sent to its address on
// to that line.
struct SerialUnitLine {
    int unitAddress = 0;  // 128 for the first port of unit 0
    std::string setting;  // "COM3,9600,Even,7,1"
};

struct PortSetupResult {
    PortSetupOutcome outcome;
    std::string port;  // the PLC's port after the set-up (empty without the PLC)
};

// Points PLC `plc` (its name without regard to case) of `project` at `port`
// while its port is the one PLC `plc` of `shipped` has, and then gives it
// `line` (Set when anything was written, AlreadyThere when all was so).
PortSetupResult PointPlcAtPort(const std::filesystem::path& project, const std::filesystem::path& shipped,
                               std::string_view plc, std::string_view port,
                               const std::optional<SerialUnitLine>& line = std::nullopt);

// The same for the user's copy of the shipped project `fileName` in the
// writable program folder, copied there first when it is missing (as
// KivoStudio copies it on its first start).
PortSetupResult PointSeededPlcAtPort(const std::filesystem::path& fileName, std::string_view plc,
                                     std::string_view port,
                                     const std::optional<SerialUnitLine>& line = std::nullopt);

}  // namespace vplc
