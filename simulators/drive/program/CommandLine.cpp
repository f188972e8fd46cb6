/*
 * Turns the program's arguments into a CommandLine in two passes. The first checks the option
 * names and gathers the values as text in a map; the second, through Reader, converts them in two
 * groups, identity and faults, into typed fields. Either pass stops at its first problem, which
 * becomes the error text of parse(), and the half-filled CommandLine is dropped. A new option
 * needs a place in the option table, in one of the two reading functions and in the usage text,
 * which is kept in step by hand.
 */
#include "simulators/drive/program/CommandLine.h"

#include <charconv>
#include <map>
#include <utility>

#include "simulators/drive/HexText.h"

namespace drivesim {
namespace {

using Values = std::map<std::string, std::string>;

// Names without their dashes; each of these takes a value. An option read further down but not
// listed here is turned away as unknown before its reader runs.
const char* const kOptions[] = {"catalog",
                                "name",
                                "version",
                                "build",
                                "config",
                                "axis",
                                "bad-checksum",
                                "garbled",
                                "silence",
                                "late",
                                "late-count",
                                "stray",
                                "stray-count",
                                "unfinished",
                                "refuse",
                                "refuse-register",
                                "refuse-count",
                                "drive-error",
                                "drive-error-command",
                                "drive-error-count",
                                "ready-fd",
                                "end-with-fd"};

bool known(const std::string& name) {
    for (const char* option : kOptions)
        if (name == option) return true;
    return false;
}

// The whole text must be a number from min to max, both included: with 0 to 15, "15" passes while
// "16", "-1", "3x", "+3" and an empty text give nullopt. from_chars stops at the first character
// it cannot use, hence the check of end; a number too large for int shows in ec.
std::optional<int> decimal(const std::string& text, int min, int max) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
        return std::nullopt;
    return value;
}

// "once", "always" or a number of replies.
bool setCount(FaultCount& count, const std::string& text) {
    // A number may be 0 to 1073741824 (1 << 30). Any other text returns false with the count
    // untouched, for the caller to report.
    if (text == "once")
        count.once();
    else if (text == "always")
        count.always();
    else if (const auto n = decimal(text, 0, 1 << 30))
        count.times(*n);
    else
        return false;
    return true;
}

class Reader {
public:
    // Keeps only a reference, so the map must outlive the reader.
    explicit Reader(const Values& values) : values_(values) {}

    // nullptr means the option was not given; one given with an empty value, as in --name=, yields
    // a pointer to an empty string.
    const std::string* get(const char* name) const {
        const auto it = values_.find(name);
        return it == values_.end() ? nullptr : &it->second;
    }
    // Only for an option that was given, since the result of get() is dereferenced. The constant
    // false lets callers fail and return in one statement.
    bool fail(const char* name) {
        error = std::string("bad value for --") + name + ": " + *get(name);
        return false;
    }
    // A fault that its main option switches on for every reply unless its
    // count option says otherwise.
    bool count(const char* main, const char* countName, FaultCount& count) {
        // The order matters: --late 500 alone sets always, and --late-count 2 beside it then has
        // the last word. A count option given without its main option still sets the count.
        if (get(main)) count.always();
        if (const auto* text = get(countName); text && !setCount(count, *text)) return fail(countName);
        return true;
    }

    std::string error;

private:
    const Values& values_;
};

bool readIdentity(Reader& r, CommandLine& line) {
    if (const auto* v = r.get("catalog")) line.catalog = *v;
    if (const auto* v = r.get("name")) line.identity.name = *v;
    if (const auto* v = r.get("version")) line.identity.version = *v;
    if (const auto* v = r.get("build")) line.identity.build = *v;
    if (const auto* v = r.get("config")) {
        // The length must be exactly eight, so leading zeros have to be written: 400 is refused.
        const auto config = v->size() == 8 ? parseHex(*v) : std::nullopt;
        if (!config) return r.fail("config");
        line.identity.configuration = *config;
    }
    if (const auto* v = r.get("axis")) {
        line.axis = decimal(*v, 0, 15);
        // Tests whether a number was read, not its value, so node 0 is accepted.
        if (!line.axis) return r.fail("axis");
    }
    // Both descriptors share one range check. Negative numbers are refused, which leaves the
    // default -1 to mean not given.
    for (const auto& [name, fd] :
         {std::pair{"ready-fd", &line.readyFd}, std::pair{"end-with-fd", &line.endWithFd}})
        if (const auto* v = r.get(name)) {
            const auto value = decimal(*v, 0, 1 << 20);
            if (!value) return r.fail(name);
            *fd = *value;
        }
    return true;
}

bool readFaults(Reader& r, FaultSwitches& f) {
    if (const auto* v = r.get("bad-checksum"); v && !setCount(f.badChecksum, *v))
        return r.fail("bad-checksum");
    if (const auto* v = r.get("garbled"); v && !setCount(f.garbled, *v)) return r.fail("garbled");
    if (const auto* v = r.get("silence"); v && !setCount(f.silence, *v)) return r.fail("silence");
    if (const auto* v = r.get("unfinished"); v && !setCount(f.unfinished, *v)) return r.fail("unfinished");
    if (const auto* v = r.get("late")) {
        const auto ms = decimal(*v, 0, 600000);
        if (!ms) return r.fail("late");
        f.lateBy = std::chrono::milliseconds(*ms);
    }
    if (const auto* v = r.get("stray")) f.strayText = *v;
    if (const auto* v = r.get("refuse")) {
        if (*v != "refused" && *v != "unavailable") return r.fail("refuse");
        // The same offsets as WFrame::kRefused and WFrame::kNotAvailable: a read, op 0, is
        // answered with op 4 or op 8.
        f.refusalOffset = *v == "refused" ? 4 : 8;
    }
    if (const auto* v = r.get("refuse-register")) {
        const auto address = v->size() == 4 ? parseHex(*v) : std::nullopt;
        if (!address) return r.fail("refuse-register");
        f.refusalRegister = static_cast<std::uint16_t>(*address);
    }
    if (const auto* v = r.get("drive-error")) {
        // Two hexadecimal digits fit one byte, so the cast below loses nothing.
        const auto code = v->size() == 2 ? parseHex(*v) : std::nullopt;
        if (!code) return r.fail("drive-error");
        f.driveErrorCode = static_cast<std::uint8_t>(*code);
    }
    if (const auto* v = r.get("drive-error-command")) {
        // Decimal, unlike the error code above: op-code 45 hexadecimal is given as 69.
        const auto opCode = decimal(*v, 0, 255);
        if (!opCode) return r.fail("drive-error-command");
        f.driveErrorCommand = static_cast<std::uint8_t>(*opCode);
    }
    // The first bad count ends the chain, so the error names that option.
    return r.count("late", "late-count", f.late) && r.count("stray", "stray-count", f.stray) &&
           r.count("refuse", "refuse-count", f.refusal) &&
           r.count("drive-error", "drive-error-count", f.driveError);
}

}  // namespace

std::optional<CommandLine> CommandLine::parse(const std::vector<std::string>& arguments, std::string& error) {
    CommandLine line;
    Values values;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Reading goes on after help, so a bad option elsewhere still fails the parse.
        if (argument == "--help" || argument == "-h") {
            line.help = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        // For --axis=3, equals is 6 and substr(2, 4) gives "axis"; without an equals sign npos
        // takes the rest. An argument that does not start with two dashes gets an empty name,
        // which known() rejects.
        const std::string name = argument.rfind("--", 0) == 0
                                     ? argument.substr(2, equals == std::string::npos ? equals : equals - 2)
                                     : "";
        if (!known(name)) {
            error = "unknown option: " + argument;
            return std::nullopt;
        }
        if (equals != std::string::npos) {
            // Only the first equals sign splits, so --name=a=b gives "a=b". An option given twice
            // keeps its last value.
            values[name] = argument.substr(equals + 1);
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken as the value even when it begins with dashes; advancing i
            // keeps the loop from reading it as an option.
            values[name] = arguments[++i];
        } else {
            error = "missing value for " + argument;
            return std::nullopt;
        }
    }
    Reader reader(values);
    if (!readIdentity(reader, line) || !readFaults(reader, line.faults)) {
        error = reader.error;
        return std::nullopt;
    }
    return line;
}

const char* CommandLine::usage() {
    return "usage: kivo-drivesim [options]\n"
           "Serves a simulated drive on a pseudo-terminal registered as a COM port: the one a\n"
           "simulator that ended had, else the first free one.\n"
           "Prints \"<port name> <device path>\" on one line once it answers; ends on SIGTERM or SIGINT.\n"
           "\n"
           "  --catalog FILE            parameters and commands (default: KivoStudio.mdb beside the "
           "program)\n"
           "  --name TEXT               drive name (reply to request 106)\n"
           "  --version TEXT            version reply data (default 3260; 'F' as 4th digit: not supported)\n"
           "  --build TEXT              build reply data (default 326)\n"
           "  --config HEX8             configuration word (reply to request 72)\n"
           "  --axis N                  node address 0-15 (digit 2 of Pn000)\n"
           "  --ready-fd FD             also write the port line to descriptor FD, then close it\n"
           "  --end-with-fd FD          also end when descriptor FD reaches its end (a pipe whose\n"
           "                            writers have all gone); what comes through it is dropped\n"
           "\n"
           "Faults; COUNT is once, always or a number of replies:\n"
           "  --silence COUNT           no reply\n"
           "  --bad-checksum COUNT      a wrong reply checksum\n"
           "  --garbled COUNT           a reply with its first data digit garbled\n"
           "  --late MS                 replies held back MS milliseconds (--late-count COUNT)\n"
           "  --stray TEXT              TEXT sent before replies (--stray-count COUNT)\n"
           "  --unfinished COUNT        replies without their closing carriage return\n"
           "  --refuse refused|unavailable  register frames answered with op+4 or op+8\n"
           "                            (--refuse-register HHHH, --refuse-count COUNT)\n"
           "  --drive-error HH          coded commands answered with error code HH\n"
           "                            (--drive-error-command OPCODE, --drive-error-count COUNT)\n";
}

}  // namespace drivesim
