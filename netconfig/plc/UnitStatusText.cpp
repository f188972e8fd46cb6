/*
 * Turns one status sub-block of a network unit into display text, and such text into CSV lines.
 * DecodeUnitStatus picks a routine by the sub-block's type. The routine lists its rows as tables
 * of label, kind and byte offset, which AddSections reads through ValueOf and appends through
 * AddItem. Nothing is cleared on the way, so the order of the calls is the order of the lines.
 * CsvOfText reads the text back by its tabs and line ends, so a change to the line format in
 * AddItem or AddNodes must be matched there.
 */
#include "plc/UnitStatusText.h"

#include <QCoreApplication>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "plc/DeviceTypes.h"

namespace {

// One word per node, so a node table takes 124 bytes: the one at 35 in TesselUnit ends just before
// the word at 159.
constexpr int kLinkNodes = 62;

// How ValueOf reads a field and words its value. The last three are words with a meaning of their
// own; DataLinkExists is the reverse of Flag, since there zero means yes.
enum class Kind { Flag, Word, Byte, Long, DataLinkExists, AutoMode, Master };

// One row of the text. The label is the untranslated source string, which serves as the
// translation key, and `at` is a byte offset into the sub-block.
struct Item {
    const char* label;
    Kind kind;
    std::size_t at;
};

// A null header writes no header line, so the items carry on under whatever was appended before
// them.
struct Section {
    const char* header;
    std::vector<Item> items;
};

// Labels, headers and values share the one context "CUnitStatus"; Qt hands back the source text
// when it finds no translation.
std::string Translated(const char* text) {
    return QCoreApplication::translate("CUnitStatus", text).toStdString();
}

std::string YesNo(bool yes) {
    return Translated(yes ? "Yes" : "No");
}

// An offset past the data gives an empty optional and so an empty string, which keeps "not in the
// reply" apart from a real 0 or "No".
std::string ValueOf(const CReplyBlock::SubBlock& sub, const Item& item) {
    const auto word = sub.Word(item.at);
    switch (item.kind) {
        case Kind::Flag:
            return word ? YesNo(*word != 0) : std::string();
        case Kind::Word:
            return word ? std::to_string(*word) : std::string();
        // Read on its own and not taken from `word`, so that a byte at the very end of the data
        // still shows where no whole word is left.
        case Kind::Byte: {
            const auto byte = sub.Byte(item.at);
            return byte ? std::to_string(*byte) : std::string();
        }
        case Kind::Long: {
            const auto value = sub.Long(item.at);
            return value ? std::to_string(*value) : std::string();
        }
        case Kind::DataLinkExists:
            return word ? YesNo(*word == 0) : std::string();
        case Kind::AutoMode:
            // Either 1 or 0x81 counts as automatic; any other value, 0x80 for example, gives "No".
            return word ? YesNo(*word == 1 || *word == 0x81) : std::string();
        case Kind::Master:
            return word ? Translated(*word ? "Master" : "Slave") : std::string();
    }
    return std::string();
}

// The leading tab marks an item and the second tab ends its label, so a label must not contain a
// tab. "CRC Errors: " with 5 becomes tab, label, tab, 5, CR LF.
void AddItem(std::string& text, const std::string& label, const std::string& value) {
    text += "\t" + label + "\t" + value + "\r\n";
}

void AddSections(std::string& text, const CReplyBlock::SubBlock& sub, const std::vector<Section>& sections) {
    for (const Section& section : sections) {
        if (section.header) text += Translated(section.header) + "\r\n";
        for (const Item& item : section.items) AddItem(text, Translated(item.label), ValueOf(sub, item));
    }
}

// "NODES IN NETWORK" and the present nodes' numbers, from 62 words at `at`.
void AddNodes(std::string& text, const CReplyBlock::SubBlock& sub, std::size_t at) {
    std::string nodes;
    for (int k = 0; k < kLinkNodes; ++k) {
        // A word beyond the data counts as 0, so a short reply lists fewer nodes.
        if (!sub.Word(at + 2 * k).value_or(0)) continue;
        char number[16];
        // Node numbers start at 1 while k starts at 0: words 1, 0, 1 give "01,03".
        std::snprintf(number, sizeof number, "%02d", k + 1);
        if (!nodes.empty()) nodes += ',';
        nodes += number;
    }
    // The list's line is written even when no node is present, because CsvOfText takes the line
    // after this header as the list and would otherwise swallow the next one.
    text += Translated("NODES IN NETWORK") + "\r\n\t" + nodes + "\r\n";
}

// Flags come first in the block, then byte counters at 28 to 34, the node words from 35 and, for
// optical units only, the fields from 159 on.
void TesselUnit(const CReplyBlock::SubBlock& sub, int device, int subCode, UnitStatusTexts& t) {
    AddNodes(t.status, sub, 35);
    AddSections(t.status, sub,
                {{"FREQUENCY",
                  {{"CRC Errors: ", Kind::Byte, 28},
                   {"Times Token Resent: ", Kind::Byte, 29},
                   {"Times Token Passed: ", Kind::Byte, 30},
                   {"Times Token Timeouts: ", Kind::Byte, 31},
                   {"Polling Timeouts: ", Kind::Byte, 32},
                   {"Times Polling Unit Changed: ", Kind::Byte, 33},
                   {"Changes to Logical Ring: ", Kind::Byte, 34}}}});
    if (HasOpticalTesselUnit(device, subCode)) {
        // An empty optional is not equal to 1, so a block that ends before this word takes the
        // other branch.
        if (sub.Word(159) == 1) {
            // With no header of its own, this row is shown under FREQUENCY.
            AddSections(t.status, sub, {{nullptr, {{"Power Supply", Kind::Flag, 163}}}});
        } else {
            AddSections(t.status, sub, {{nullptr, {{"Termination Resistance Switch Set", Kind::Flag, 161}}}});
            static const char* const kRates[] = {"Invalid", "2 Mbps", "1 Mbps", "500 Kbps"};
            const auto rate = sub.Byte(165);
            AddItem(t.status, Translated("Transmission Rate Setting"),
                    rate ? Translated(kRates[*rate <= 3 ? *rate : 0]) : std::string());
        }
    }
    AddSections(t.errors, sub,
                {{"NODE ERRORS",
                  {{"Node Address Setup Error: ", Kind::Flag, 2},
                   {"Node Address Duplication Error: ", Kind::Flag, 4},
                   {"Network Parameter Mismatch Error: ", Kind::Flag, 6},
                   {"PLC Model Error: ", Kind::Flag, 24},
                   {"System Setup Error: ", Kind::Flag, 22},
                   {"Error Logs Present: ", Kind::Flag, 14}}},
                 {"CONTROLLER ERRORS",
                  {{"Hardware Error: ", Kind::Flag, 8},
                   {"Data Link Stop Error: ", Kind::Flag, 12},
                   {"JABBER Error: ", Kind::Flag, 10}}},
                 {"BACKUP STATUS ERRORS",
                  {{"Network Parameter Error: ", Kind::Flag, 16},
                   {"Data Link Table Error: ", Kind::Flag, 18},
                   {"Routing Table Error: ", Kind::Flag, 20},
                   {"EEPROM Error: ", Kind::Flag, 26}}}});
}

// Shares many labels with TesselUnit but not its offsets: the byte counters are at 37 to 42 and
// the node words start at 44, so neither table can stand in for the other.
void VexLinkUnit(const CReplyBlock::SubBlock& sub, UnitStatusTexts& t) {
    AddNodes(t.status, sub, 44);
    AddSections(t.status, sub,
                {{"NETWORK STATUS", {{"Line Power Available: ", Kind::Flag, 4}}},
                 {"TEST STATUS", {{"Internode Test Running: ", Kind::Flag, 2}}},
                 {"FREQUENCY",
                  {{"Times Token Resent: ", Kind::Byte, 37},
                   {"Times Token Passed: ", Kind::Byte, 38},
                   {"Times Token Timeouts: ", Kind::Byte, 39},
                   {"Polling Timeouts: ", Kind::Byte, 40},
                   {"Times Polling Unit Changed: ", Kind::Byte, 41},
                   {"Changes to Logical Ring: ", Kind::Byte, 42}}}});
    AddSections(t.errors, sub,
                {{"NODE ERRORS",
                  {{"Node Address Setup Error: ", Kind::Flag, 6},
                   {"Node Address Duplication Error: ", Kind::Flag, 8},
                   {"Network Parameter Mismatch Error: ", Kind::Flag, 10},
                   {"Error Logs Present: ", Kind::Flag, 32},
                   {"Error Log Overflow: ", Kind::Flag, 34}}},
                 {"CONTROLLER ERRORS",
                  {{"Watch Timer Error: ", Kind::Flag, 12},
                   {"Memory Error: ", Kind::Flag, 14},
                   {"Chip Error: ", Kind::Flag, 16},
                   {"Transmitter Error: ", Kind::Flag, 18},
                   {"Internal Echo Test Error: ", Kind::Flag, 20}}},
                 {"BACKUP STATUS ERRORS",
                  {{"Network Parameter Error: ", Kind::Flag, 22},
                   {"Data Link Table Error: ", Kind::Flag, 24},
                   {"Routing Table Error: ", Kind::Flag, 26},
                   {"System Setup Error: ", Kind::Flag, 28},
                   {"EEPROM Error: ", Kind::Flag, 30}}}});
}

void VexNetUnit(const CReplyBlock::SubBlock& sub, UnitStatusTexts& t) {
    static const char* const kLoops[] = {"Normal", "BCD", "NCD", "Error"};
    // The header is written by hand because the loop condition needs its own lookup between table
    // rows; the null header below keeps all three rows in this section.
    t.status += Translated("NETWORK STATUS") + "\r\n";
    AddSections(
        t.status, sub,
        {{nullptr, {{"Line Power Available: ", Kind::Flag, 4}, {"Recepton Possible: ", Kind::Flag, 8}}}});
    const auto loop = sub.Word(6);
    AddItem(t.status, Translated("Loop Condition: "),
            loop && *loop <= 3 ? Translated(kLoops[*loop]) : std::string());
    AddSections(t.status, sub, {{"TEST STATUS", {{"Internode Test Running: ", Kind::Flag, 2}}}});
    AddSections(t.errors, sub,
                {{"UNIT ERRORS",
                  {{"Routing Table Error: ", Kind::Flag, 10},
                   {"System Setup Error: ", Kind::Flag, 12},
                   {"CPU Error: ", Kind::Flag, 14},
                   {"CPU Bus Monitor Error: ", Kind::Flag, 16}}},
                 {"FREQUENCY",
                  {{"Interface Errors: ", Kind::Word, 18},
                   {"Optical LAN Errors: ", Kind::Word, 20},
                   {"RAM Errors: ", Kind::Word, 22}}}});
}

// Each field read here is also read by EthernetFull 14 bytes further on: the transceiver error at
// 2 is at 16 there, the collisions at 34 are at 48.
void EthernetShort(const CReplyBlock::SubBlock& sub, UnitStatusTexts& t) {
    AddSections(t.status, sub,
                {{"TEST STATUS", {{"Internode Test Running: ", Kind::Flag, 0}}},
                 {"FREQUENCY",
                  {{"Total Packets Recieved: ", Kind::Word, 18},
                   {"Total Errors Detected During Receive: ", Kind::Word, 22},
                   {"Total Packets Sent: ", Kind::Word, 26},
                   {"Total Errors Detected During Send: ", Kind::Word, 30},
                   {"Total Packet Collisions with Other Nodes: ", Kind::Word, 34}}}});
    AddSections(t.errors, sub,
                {{"UNIT ERRORS",
                  {{"Transceiver Error: ", Kind::Flag, 2},
                   {"Internal Transceiver Error: ", Kind::Flag, 14},
                   {"Internal Echo Test Error: ", Kind::Flag, 16}}},
                 {"NODE ERRORS",
                  {{"Node Number Setting Error: ", Kind::Flag, 6}, {"Routing Table Error: ", Kind::Flag, 4}}},
                 {"IP ERRORS",
                  {{"Router Table Error: ", Kind::Flag, 8},
                   {"Address Table Error: ", Kind::Flag, 10},
                   {"Address (setup) Error: ", Kind::Flag, 12}}}});
}

// The full Ethernet form: its general, UDP and socket status, and its errors.
void EthernetFull(const CReplyBlock::SubBlock& sub, UnitStatusTexts& t) {
    constexpr std::size_t kSocketCount = 572;
    // The records follow the two-byte count directly. Each holds eight four-byte fields, so the
    // second record starts at 606 and its last field at 634.
    constexpr std::size_t kSockets = 574;
    constexpr std::size_t kSocketSize = 32;
    AddSections(t.status, sub,
                {{"General Status",
                  {{"Internode Test Running: ", Kind::Flag, 14},
                   {"Total Packets Recieved: ", Kind::Word, 32},
                   {"Total Errors Detected During Receive: ", Kind::Word, 36},
                   {"Total Packets Sent: ", Kind::Word, 40},
                   {"Total Errors Detected During Send: ", Kind::Word, 44},
                   {"Total Packet Collisions with Other Nodes: ", Kind::Word, 48}}},
                 {"UDP Status",
                  {{"Packets discarded as buffer too small :", Kind::Long, 468},
                   {"Packets discarded due to checksum :", Kind::Long, 472},
                   {"Packets with invalid length :", Kind::Long, 476}}}});
    t.status += Translated("Socket Status") + "\r\n";
    // Without a count no socket is listed, but the "Socket Status" header stays.
    const int sockets = sub.Word(kSocketCount).value_or(0);
    for (int k = 0; k < sockets; ++k) {
        const std::size_t at = kSockets + kSocketSize * k;
        if (!sub.Long(at + kSocketSize - 4)) break;  // a record cut off by the block's end
        t.status += Translated("Socket Item") + "\r\n";
        // The check above found the record's last four bytes, so its first four are there as well
        // and the optional holds a value.
        const uint32_t protocol = *sub.Long(at);
        // These are the IP protocol numbers; any other number leaves the value empty but keeps the
        // row.
        AddItem(t.status, Translated("Protocol used  :"),
                protocol == 1    ? "ICMP"
                : protocol == 6  ? "TCP"
                : protocol == 17 ? "UDP"
                                 : "");
        AddSections(t.status, sub,
                    {{nullptr,
                      {{"Receive queue :", Kind::Long, at + 4},
                       {"Send queue :", Kind::Long, at + 8},
                       {"Local IP address :", Kind::Long, at + 12},
                       {"Local Port Number :", Kind::Long, at + 16},
                       {"Remote IP address :", Kind::Long, at + 20},
                       {"Remote port number :", Kind::Long, at + 24},
                       {"TCP transitions :", Kind::Long, at + 28}}}});
    }
    // The last two fields have fixed offsets that do not move with the socket count: 2558 is 574 +
    // 62 * 32, the end of 62 records.
    AddSections(
        t.errors, sub,
        {{"UNIT ERRORS",
          {{"Transceiver Error: ", Kind::Flag, 16},
           {"Internal Transceiver Error: ", Kind::Flag, 28},
           {"Internal Echo Test Error: ", Kind::Flag, 30}}},
         {"NODE ERRORS",
          {{"Node Number Setting Error: ", Kind::Flag, 20}, {"Routing Table Error: ", Kind::Flag, 18}}},
         {"IP ERRORS",
          {{"Router Table Error: ", Kind::Flag, 22},
           {"Address Table Error: ", Kind::Flag, 24},
           {"Address (setup) Error: ", Kind::Flag, 26},
           {"EEPROM Error: ", Kind::Flag, 2558},
           {"IP Address Setting Error : ", Kind::Flag, 2560}}}});
}

// The three layouts overlap but differ in meaning. Word 0 is the setup error in 321 and 306 but
// the running flag otherwise, and word 8 is the automatic mode in 321 but the current refresh time
// in 306.
void DataLink(const CReplyBlock::SubBlock& sub, UnitStatusTexts& t) {
    std::vector<Item> items;
    if (sub.type == 321)
        items = {{"Setup Error: ", Kind::Flag, 0},
                 {"Data Link Table Exists: ", Kind::DataLinkExists, 2},
                 {"Automatic Setup Running: ", Kind::Flag, 4},
                 {"Data Link Mode Automatic Setup: ", Kind::AutoMode, 8},
                 {"Data Link Running: ", Kind::Flag, 6}};
    else if (sub.type == 306)
        items = {
            {"Data Link Running: ", Kind::Flag, 6},    {"Data Link Table Exists: ", Kind::DataLinkExists, 2},
            {"Setup Error: ", Kind::Flag, 0},          {"Automatic Setup Running: ", Kind::Flag, 4},
            {"Current Refresh Time: ", Kind::Word, 8}, {"Maximum Refresh Time: ", Kind::Word, 10}};
    else
        items = {{"Data Link Running: ", Kind::Flag, 0},
                 {"Node Type: ", Kind::Master, 2},
                 {"Master Node Number: ", Kind::Byte, 4}};
    AddSections(t.status, sub, {{"DATA LINK STATUS", items}});
}

std::string Trimmed(const std::string& text) {
    const std::size_t first = text.find_first_not_of(": \t");
    // Text made up only of colons, blanks and tabs ends here; substr would throw for a start of
    // npos.
    if (first == std::string::npos) return std::string();
    // For a tab followed by "01,02", first is 1 and the last kept index is 5, so the length is 5.
    return text.substr(first, text.find_last_not_of(": \t") - first + 1);
}

// The quotation marks hold the node list together as one CSV field in spite of its commas.
std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

}  // namespace

// Appends to both texts, so a caller that wants only this sub-block's lines must pass them empty.
// `device` and `subCode` matter for type 235 alone.
bool DecodeUnitStatus(const CReplyBlock::SubBlock& sub, int device, int subCode, UnitStatusTexts& texts) {
    switch (sub.type) {
        case 235:
            TesselUnit(sub, device, subCode, texts);
            return true;
        case 227:
            VexLinkUnit(sub, texts);
            return true;
        case 228:
            VexNetUnit(sub, texts);
            return true;
        case 229:
            EthernetShort(sub, texts);
            return true;
        case 244:
            EthernetFull(sub, texts);
            return true;
        // DataLink looks at the type again to choose its layout; a type added here without a
        // branch there would be read with the layout of 316.
        case 321:
        case 306:
        case 316:
            DataLink(sub, texts);
            return true;
        default:
            return false;
    }
}

std::string CsvOfText(const std::string& text) {
    if (text.rfind("N/A", 0) == 0) return std::string();
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // getline splits at LF only, so the CR of each CR LF is still at the end and would get
        // into the quoted value.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    std::string csv;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.find("NODES IN NETWORK") != std::string::npos) {
            // Moving i on consumes the list's line; it starts with a tab, so the loop would
            // otherwise write it a second time as an item. A header on the last line gives an
            // empty list.
            const std::string next = i + 1 < lines.size() ? Trimmed(lines[++i]) : std::string();
            csv += Quoted("NODES IN NETWORK") + "," + Quoted(next) + "\r\n";
        } else if (!line.empty() && line[0] == '\t') {
            // The search starts at 1 to pass the leading tab. For the "CRC Errors: " row it finds
            // 13, which makes the label 12 characters long.
            const std::size_t tab = line.find('\t', 1);
            const std::string label = line.substr(1, tab == std::string::npos ? std::string::npos : tab - 1);
            const std::string value = tab == std::string::npos ? std::string() : line.substr(tab + 1);
            std::string trimmed = label;
            // If nothing but colons, blanks and tabs is found, npos + 1 wraps to 0 and the whole
            // label is erased.
            trimmed.erase(trimmed.find_last_not_of(": \t") + 1);
            csv += Quoted(trimmed) + "," + Quoted(value) + "\r\n";
        }
    }
    return csv;
}

// The checks run in this order and the first that accepts the name decides.
std::string CsvNetworkName(const std::string& network) {
    if (IsTesselLink(network)) return "TLK";
    if (IsVexNet(network)) return "VNT";
    if (IsVexLink(network)) return "VLK";
    if (IsEthernet(network)) return "ETN";
    if (IsDeviceNet(network)) return "DRM";
    return std::string();
}
