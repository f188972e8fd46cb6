/*
 * Turns an error-log code of a network unit into its translated message. ForNetwork picks the
 * table class for the network and hands the caller a new object; the first Lookup on it calls the
 * class's Fill, which writes the table as text lines through Add, and later lookups search those
 * kept lines. The same code can mean different things on different networks, so a code must be
 * looked up in the table of the network its unit belongs to. Add and Lookup must agree on how a
 * code is spelled, or nothing is found.
 */
#include "plc/UnitErrorCodes.h"

#include <QCoreApplication>
#include <initializer_list>
#include <utility>

#include "plc/DeviceTypes.h"

namespace {

using Entry = std::pair<uint16_t, const char*>;

// Appends one line for each entry, after whatever the list already holds, so a Fill can build its
// table from several calls. The code is padded with zeros to four digits: 0x000D becomes "0x000d",
// a tab and the message. That fixed width lets Lookup cut the message off at a constant position.
// The message is put in by the last arg call, so a percent sign in a translation is not taken for
// a place marker.
void Add(QStringList& lines, std::initializer_list<Entry> entries) {
    for (const auto& [code, text] : entries)
        lines << QString("0x%1\t%2")
                     .arg(code, 4, 16, QLatin1Char('0'))
                     .arg(QCoreApplication::translate("CUnitErrorCodes", text));
}

// The transmission failures that the Tessel Link and VEXTOR LINK units share.
void AddTransmissionFailures(QStringList& lines) {
    // Both callers insert this run between their codes up to 0x0013 and those from 0x0124 or
    // 0x0206 on, which keeps their tables in ascending order. Code 0x0102 has no entry, so looking
    // it up gives an empty text. A change of wording here shows on both kinds of unit; a message
    // meant for one of them belongs in that class's own lists.
    Add(lines, {{0x0101, "Transmission failed (local node not in network)"},
                {0x0103, "Transmission failed (retry count exceeded)"},
                {0x0104, "Transmission failed (max. number of frames exceeded)"},
                {0x0105, "Transmission failed (node address incorrect)"},
                {0x0106, "Transmission failed (redundant node address)"},
                {0x0107, "Transmission failed (destination node not in network)"},
                {0x0108, "Transmission failed (specified unit does not exist)"},
                {0x0109, "Transmission failed (destination busy)"},
                {0x010A, "Transmission failed (communication controller error)"},
                {0x010B, "Transmission failed (PLC error)"},
                {0x010C, "Transmission failed (unit number incorrect)"},
                {0x010D, "Transmission failed (destination address incorrect)"},
                {0x010E, "Transmission failed (routing table not registered)"},
                {0x010F, "Transmission failed (routing table error)"},
                {0x0110, "Transmission failed (too many relay points)"},
                {0x0111, "Transmission failed (command packet too long)"},
                {0x0112, "Transmission failed (header error)"},
                {0x0113, "Transmission failed (I/O setting error)"},
                {0x0114, "Transmission failed (CPU Bus error)"},
                {0x0115, "Transmission failed (redundant I/O allocations)"},
                {0x0116, "Transmission failed (CPU Bus Unit error)"},
                {0x0117, "Internal buffer full"},
                {0x0118, "Illegal packet discarded"}});
}

// The table for networks that IsTesselLink accepts, in three parts: the codes up to 0x0013, the
// shared transmission failures, and the codes from 0x0124 on. It has entries that the VEXTOR LINK
// table lacks, among them 0x0003, 0x0005, 0x000D, 0x0203 and 0x021E.
class CTesselLinkCodes : public CUnitErrorCodes {
    void Fill(QStringList& lines) const override {
        Add(lines, {{0x0001, "PLC watchdog timer error"},
                    {0x0002, "PLC service monitor error"},
                    {0x0003, "PLC shared RAM error"},
                    {0x0004, "CPU Bus Unit ID number error"},
                    {0x0005, "Unit number error"},
                    {0x0006, "CPU Unit error"},
                    {0x000D, "PLC model error"},
                    {0x000E, "I/O Bus Error"},
                    {0x000F, "PLC Initialization error"},
                    {0x0010, "PLC Setup capacity exceeded"},
                    {0x0011, "PLC initialization error (time out)"},
                    {0x0012, "CPU Unit memory error"},
                    {0x0013, "CPU Unit protected"}});
        AddTransmissionFailures(lines);
        // None of these codes may repeat one from the two parts above: Lookup returns the first
        // line that matches, so a second entry for a code would never be shown.
        Add(lines, {{0x0124, "Routing failed (maximum frame size exceeded)"},
                    {0x0203, "EEPROM error"},
                    {0x0206, "Participating nodes decreased (local node still participating)"},
                    {0x0207, "Participating nodes decreased (local node not participating)"},
                    {0x0208, "Polling node changed"},
                    {0x0209, "Incosistent network parameter"},
                    {0x020C, "Time out with token"},
                    {0x0210, "Communications controller send error"},
                    {0x0211, "Duplicate address error"},
                    {0x0214, "Node address setting error"},
                    {0x0216, "Backup power supply error (optical units only)"},
                    {0x021A, "Set table logic error"},
                    {0x021B, "Hardware error"},
                    {0x021C, "Datalink error inactive"},
                    {0x021E, "Network disconnection occurred"},
                    {0x0220, "Additional information #1 (participating nodes decreased)"},
                    {0x0221, "Additional information #2 (participating nodes decreased)"},
                    {0x0222, "Additional information #3 (participating nodes decreased)"},
                    {0x0223, "Additional information #4 (participating nodes decreased)"},
                    {0x0300, "Packet discarded"},
                    {0x0601, "Unit error"}});
    }
};

// The table for networks that IsVexLink accepts. It shares the transmission failures with the
// Tessel Link table but keeps its own lists around them, because the sets and some wordings
// differ: 0x021D appears only here, and 0x0209 has another text.
class CVexLinkCodes : public CUnitErrorCodes {
    void Fill(QStringList& lines) const override {
        Add(lines, {{0x0001, "PLC watchdog timer error"},
                    {0x0002, "PLC service monitor error"},
                    {0x0004, "CPU Bus Unit ID number error"},
                    {0x0006, "CPU Unit error"},
                    {0x000E, "I/O Bus Error"},
                    {0x000F, "PLC Initialization error"},
                    {0x0010, "PLC Setup capacity exceeded"},
                    {0x0011, "PLC initialization error (time out)"},
                    {0x0012, "CPU Unit memory error"},
                    {0x0013, "CPU Unit protected"}});
        AddTransmissionFailures(lines);
        // Codes 0x0220 to 0x0223 carry one and the same message here, while the Tessel Link table
        // numbers them #1 to #4. A user who has to tell them apart needs the code shown beside the
        // message.
        Add(lines, {{0x0206, "Participating nodes decreased (local node still participating)"},
                    {0x0207, "Participating nodes decreased (local node not participating)"},
                    {0x0208, "Polling node changed"},
                    {0x0209, "Network parameter disagreement error"},
                    {0x020C, "Time out with token"},
                    {0x0210, "Communications controller send error"},
                    {0x0211, "Duplicate address error"},
                    {0x0214, "Node address setting error"},
                    {0x0216, "Backup power supply error (optical units only)"},
                    {0x021A, "Set table logic error"},
                    {0x021B, "Hardware error"},
                    {0x021C, "Datalink error inactive"},
                    {0x021D, "Datalink table communications cycle time setting error"},
                    {0x0220, "Participating nodes reduced (removed node information)"},
                    {0x0221, "Participating nodes reduced (removed node information)"},
                    {0x0222, "Participating nodes reduced (removed node information)"},
                    {0x0223, "Participating nodes reduced (removed node information)"},
                    {0x0300, "Packet discarded"},
                    {0x0601, "Unit error"}});
    }
};

// The table for networks that IsEthernet accepts. It lists its transmission failures itself
// instead of calling AddTransmissionFailures, since it has only some of those codes and words
// several differently: 0x010D speaks of a missing routing table address here and of an incorrect
// destination address there. Calling the shared function as well would add second lines for codes
// such as 0x0103 and bring in 0x0101, which this table leaves without a message.
class CEthernetCodes : public CUnitErrorCodes {
    void Fill(QStringList& lines) const override {
        Add(lines, {{0x0001, "PLC watchdog timer error"},
                    {0x0002, "PLC service monitor error"},
                    {0x0006, "CPU Unit error"},
                    {0x000F, "CPU Unit initialization error"},
                    {0x0010, "Insufficient system setup area"},
                    {0x0011, "Event timeout"},
                    {0x0012, "CPU Unit memory error"},
                    {0x0013, "CPU Unit protected"},
                    {0x0103, "Transmission failed (resend count exceeded)"},
                    {0x0105, "Transmission failed (node address setting error)"},
                    {0x0107, "Transmission failed (remote node not in network)"},
                    {0x0108, "Transmission failed (specified unit does not exist)"},
                    {0x010B, "Transmission failed (CPU Unit error)"},
                    {0x010D, "Transmission failed (no destination address in routing table)"},
                    {0x010E, "Transmission failed (no routing table entry)"},
                    {0x010F, "Transmission failed (routing table error)"},
                    {0x0110, "Transmission failed (too many relay points)"},
                    {0x0111, "Transmission failed (command too long)"},
                    {0x0112, "Transmission failed (header error)"},
                    {0x0117, "Internal buffer full (packet discarded)"},
                    {0x0118, "Illegal packet discarded"},
                    {0x0119, "Transmission failed (local node busy)"},
                    {0x0120, "Unexpected routing error"},
                    {0x0121, "Packet discarded (no setting in IP address table)"},
                    {0x0122, "Packet discarded (service not supported in current mode)"},
                    {0x0123, "Packet discarded (internal send buffer full)"},
                    {0x0124, "Routing failed (maximum frame size exceeded)"},
                    {0x021A, "Logic error in setting table"},
                    {0x0300, "Packet discarded (parameter error)"},
                    {0x0601, "CPU Bus Unit error"},
                    {0x0602, "CPU Bus Unit memory error"}});
    }
};

// The table for networks that IsDeviceNet accepts, and the only one with codes from 0x0340 to
// 0x0348 and from 0x0701 to 0x0784. Some familiar codes mean something else here: 0x0110 is too
// many repetitions, not too many relay points, and 0x0103 is a destroyed response message, not an
// exceeded retry count. Different codes can also share a text, as 0x0340 and 0x0782 both do with
// "Bus Off detected", so a message does not lead back to one code.
class CDeviceNetCodes : public CUnitErrorCodes {
    void Fill(QStringList& lines) const override {
        Add(lines, {{0x0001, "PLC watchdog timer error"},
                    {0x0002, "PLC service monitor error"},
                    {0x0006, "CPU Unit error"},
                    {0x000B, "Routing Table Error"},
                    {0x000F, "CPU Unit initialization error"},
                    {0x0011, "Event timeout"},
                    {0x0012, "CPU Unit memory error"},
                    {0x0101, "Transmission failed (local node not in network)"},
                    {0x0103, "Send response message destroyed (local node not participating)"},
                    {0x0105, "Transmission failed (node address setting error)"},
                    {0x0106, "Transmission failed (node address duplication error)"},
                    {0x0107, "Transmission failed (destination node not in network)"},
                    {0x0108, "Transmission failed (specified unit does not exist)"},
                    {0x0109, "Transmission failed (other node is busy)"},
                    {0x010B, "Transmission failed (CPU Unit error)"},
                    {0x010D, "Transmission failed (destination address not in routing tables)"},
                    {0x010E, "Transmission failed (routing table not registered)"},
                    {0x010F, "Transmission failed (routing table error)"},
                    {0x0110, "Transmission failed (too many repetitions)"},
                    {0x0111, "Transmission failed (command packet too long)"},
                    {0x0112, "Transmission failed (header error)"},
                    {0x0117, "Internal buffer full (packet discarded)"},
                    {0x0118, "Illegal packet discarded"},
                    {0x0119, "Send response message destroyed (local node busy)"},
                    {0x0120, "Unexpected routing error"},
                    {0x0123, "Packet discarded (internal send buffer full)"},
                    {0x0124, "Routing failed (maximum frame size exceeded)"},
                    {0x0125, "Packet discarded (response timeout)"},
                    {0x0211, "Node address duplication"},
                    {0x021A, "Set table logic error"},
                    {0x0300, "Packet discarded (parameter error)"},
                    {0x0340, "Bus Off detected"},
                    {0x0341, "Network power supply error"},
                    {0x0342, "Transmission timeout"},
                    {0x0343, "Structure error"},
                    {0x0344, "Verification error"},
                    {0x0345, "Remote I/O communications error"},
                    {0x0346, "Remote I/O communications stopped (remote I/O communications error)"},
                    {0x0347, "I/O refreshing error"},
                    {0x0348, "Message discarded (new request was received)"},
                    {0x0601, "Special Unit Error"},
                    {0x0602, "Special Unit memory error"},
                    {0x0701, "Configuration error"},
                    {0x0702, "I/O area overlap"},
                    {0x0703, "I/O area range exceeded"},
                    {0x0704, "Unsupported slave"},
                    {0x0705, "Verification error (slave missing)"},
                    {0x0706, "Verification error (slave I/O size differs)"},
                    {0x0707, "Communication error"},
                    {0x0708, "Scan list operation failed"},
                    {0x0709, "PLC mounting error"},
                    {0x0781, "Node address duplication"},
                    {0x0782, "Bus Off detected"},
                    {0x0783, "No communications power supply"},
                    {0x0784, "Send timeout"}});
    }
};

}  // namespace

// The tests run in order and the first that accepts the name decides, so a new kind whose test
// overlaps an earlier one must be placed with care. The caller owns the object, whose table is
// still empty at this point. For a network without a table the result is null and must be checked
// before Lookup is called.
std::unique_ptr<CUnitErrorCodes> CUnitErrorCodes::ForNetwork(const std::string& network) {
    if (IsTesselLink(network)) return std::make_unique<CTesselLinkCodes>();
    if (IsVexLink(network)) return std::make_unique<CVexLinkCodes>();
    if (IsEthernet(network)) return std::make_unique<CEthernetCodes>();
    if (IsDeviceNet(network)) return std::make_unique<CDeviceNetCodes>();
    return nullptr;
}

// Searches the table line by line for the code's spelling and returns what follows the tab. For
// 0x020C the key is "0x020c", six characters long; the message starts at position 7, after the tab
// at position 6.
QString CUnitErrorCodes::Lookup(uint16_t code) const {
    // Filled on first use and then kept, so the messages stay in the language that was active at
    // that moment; after a change of language, a new object is needed to get new texts. Although
    // the method is const, this call writes to the object, so two threads must not share one
    // without a lock.
    if (m_lines.isEmpty()) Fill(m_lines);
    // Must be built with the same width, base and padding as in Add. Because a 16-bit code always
    // gives exactly four digits, the prefix test below compares whole codes: 0x0010 cannot match
    // the line of 0x0100. The key has to stay in lower case, since the lines are lowered before
    // they are compared.
    const QString key = QString("0x%1").arg(code, 4, 16, QLatin1Char('0'));
    for (const QString& line : m_lines)
        if (line.toLower().startsWith(key)) return line.mid(key.size() + 1);
    // An unknown code is not reported as an error; a caller that wants to show something for it
    // must test for the empty text.
    return QString();
}
