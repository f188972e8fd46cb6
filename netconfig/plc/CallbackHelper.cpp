/*
 * Sends PLC commands for an owner and passes the replies on to it, while a reference count keeps
 * the helper alive: one reference for the owner and one for each command in flight. The helper's
 * own address travels as lParam, so each reply finds its way to OnReply(), which gives up the
 * command's reference before it calls the owner. A helper cancelled with commands outstanding sits
 * in a static set until its last reply or FreeOrphans(). The node table read from a reply is later
 * used to turn node numbers into host numbers when configuration strings are built.
 */
#include "plc/CallbackHelper.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "common/config/ConfigString.h"
#include "plc/CommandCodes.h"
#include "plc/DeviceTypes.h"
#include "plc/ParameterBlock.h"
#include "plc/ReplyBlock.h"
#include "plc/ReplyTo.h"
#include "support/NetStrings.h"

namespace {

constexpr uint16_t kNodeTableRequest = 206;
constexpr uint16_t kTerminator = 3;

// The four octets of an address in the order they are written.
using Octets = std::array<uint8_t, 4>;

// Dotted text to octets; none for a text that does not convert or converts
// to 0.0.0.0, which stands for "no address".
std::optional<Octets> ParseAddress(const std::string& text) {
    in_addr address{};
    if (inet_aton(text.c_str(), &address) == 0 || address.s_addr == 0) return std::nullopt;
    Octets octets;
    // s_addr is in network byte order, so its bytes in memory are already the octets as written,
    // whatever the host's byte order.
    std::memcpy(octets.data(), &address.s_addr, 4);
    return octets;
}

std::string DottedText(const Octets& octets) {
    return std::to_string(octets[0]) + "." + std::to_string(octets[1]) + "." + std::to_string(octets[2]) +
           "." + std::to_string(octets[3]);
}

// Keeps the octets' memory order, as s_addr does; the number itself therefore depends on the host
// and should be read back through OctetsOf().
uint32_t AddressValue(const Octets& octets) {
    uint32_t value;
    std::memcpy(&value, octets.data(), 4);
    return value;
}

Octets OctetsOf(uint32_t value) {
    Octets octets;
    std::memcpy(octets.data(), &value, 4);
    return octets;
}

void SetEntry(std::vector<char>& buffer, const char* section, const char* key, const std::string& value) {
    // Edits the text in place, so the buffer needs room to grow; TargetConfig() allocates
    // RLY_CONFIG_BUFFER bytes for this.
    RLYSetConfigEntry(buffer.data(), section, key, value.c_str());
}

void SetNumber(std::vector<char>& buffer, const char* section, const char* key, int value) {
    if (value != -1) SetEntry(buffer, section, key, std::to_string(value));
}

}  // namespace

CCallbackHelper::CCallbackHelper(void* pOwner, RLYCOMMANDPROC pfnOwnerProc)
    : m_pOwner(pOwner), m_pfnOwnerProc(pfnOwnerProc) {}

RLYRESULT CCallbackHelper::SendCommand(uint16_t hPLC, uint16_t wCommand, RLYPARAMETERBLOCK* pBlock) {
    // Taken before the call, so that a reply delivered during it could not use up the owner's
    // reference.
    ++m_nRefs;
    uint16_t length = 0;
    // The block carries its own length in bytes 2 and 3; without a block the length sent is 0.
    if (pBlock) std::memcpy(&length, reinterpret_cast<const uint8_t*>(pBlock) + 2, 2);
    const RLYRESULT result = RLYPLCCommand(hPLC, wCommand, pBlock, length, &CCallbackHelper::PLCCommandHelper,
                                           reinterpret_cast<intptr_t>(this));
    // No reply comes for a command that did not go out.
    if (RLY_CODE(result) != 0) --m_nRefs;
    return result;
}

namespace {

// Helpers whose owners went while commands were in flight (GUI thread only).
std::set<CCallbackHelper*>& Orphans() {
    static std::set<CCallbackHelper*> orphans;
    return orphans;
}

}  // namespace

void CCallbackHelper::Cancel() {
    // When this was the last reference the helper is already deleted, and no member may be
    // touched.
    if (Release()) return;
    m_bCancelled = true;
    Orphans().insert(this);
}

void CCallbackHelper::Cancel(CCallbackHelper*& pHelper) {
    if (CCallbackHelper* helper = std::exchange(pHelper, nullptr)) helper->Cancel();
}

void CCallbackHelper::FreeOrphans() {
    // The set is emptied before the deletes, and the reference counts are ignored. A reply
    // arriving after this would reach a deleted helper, so the client library must have ended.
    for (CCallbackHelper* helper : std::exchange(Orphans(), {})) delete helper;
}

bool CCallbackHelper::Release() {
    if (--m_nRefs > 0) return false;
    // Leaves the set before the delete, so that FreeOrphans() cannot delete the helper again; for
    // one that was never an orphan this does nothing.
    Orphans().erase(this);
    delete this;
    return true;
}

int32_t CCallbackHelper::PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                          intptr_t lParam) {
    return ReplyTo<&CCallbackHelper::OnReply>(hPLC, wCommand, pResults, wResult, lParam);
}

int32_t CCallbackHelper::OnReply(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult) {
    // The owner is gone, so the reply only gives back its reference; the last one deletes the
    // helper.
    if (m_bCancelled) {
        Release();
        return 0;
    }
    if (Release()) return 0;
    // The table is updated before the owner is called, so the owner can use it from its reply
    // procedure. A reply whose block cannot be read stops here.
    if (m_bNodeTablePending && wCommand == kCmdNodeTable) {
        m_bNodeTablePending = false;
        if (!ReadNodeTable(pResults)) return 0;
    }
    // The command's reference is already given up and nothing of the helper is read after the
    // call, so the owner may cancel it from inside its procedure.
    return m_pfnOwnerProc(hPLC, wCommand, pResults, wResult, reinterpret_cast<intptr_t>(m_pOwner));
}

bool CCallbackHelper::ReadNodeTable(const void* pResults) {
    const auto block = CReplyBlock::Read(pResults);
    if (!block) return false;
    const auto sub = block->Sub(1);
    if (!sub) return false;
    // Other block types leave the table as it is, and the reply still goes to the owner.
    if (sub->type != 211 && sub->type != 205) return true;
    const auto mode = sub->Word(3);
    if (!mode) return false;
    if (*mode == 1) {
        // An empty table makes NodeAddress() use the node number itself as the host number.
        m_nNodeCount = 0;
    } else if (*mode == 2 || *mode == 3) {
        const auto count = sub->Byte(41);
        if (!count) return false;
        const std::size_t kept = std::min<std::size_t>(*count, kMaxNodes);
        // Checked before anything is copied, so a short block leaves the old table whole. Three
        // entries need 42 + 3 * 6 = 60 bytes. A count above kMaxNodes is cut to that number first.
        if (42 + kept * kEntrySize > sub->data.size()) return false;
        for (std::size_t i = 0; i < kept; ++i)
            std::memcpy(m_nodeTable[i].data(), sub->data.data() + 42 + i * kEntrySize, kEntrySize);
        m_nNodeCount = static_cast<uint8_t>(kept);
    }
    return true;
}

bool CCallbackHelper::RequestNodeTable(uint16_t hPLC) {
    CParameterBlock block;
    if (auto* data = static_cast<uint8_t*>(block.Create(kNodeTableRequest, 9))) {
        data[0] = 4;
        const uint16_t one = 1;
        // Copied bytewise because the 16-bit value starts at an odd offset.
        std::memcpy(data + 1, &one, 2);
    }
    block.Extend(kTerminator, 2, false);
    m_bNodeTablePending = true;
    SendCommand(hPLC, kCmdNodeTable, block.Block());
    return true;
}

bool CCallbackHelper::NodeAddress(uint8_t node, std::string& address) const {
    // The node number stands in for the host when no entry matches, which is also the case before
    // a table has arrived, as its entries are zero. If byte 0 of an entry is 5 and byte 2 is 20,
    // node 5 gets 20 as its last octet.
    uint8_t host = node;
    for (int i = 0; i < m_nNodeCount; ++i)
        if (m_nodeTable[i][0] == node) {
            host = m_nodeTable[i][2];
            break;
        }
    auto octets = ParseAddress(address);
    // Text that is not a usable address is left unchanged, and the result is still true.
    if (!octets) return true;
    (*octets)[3] = host;
    address = DottedText(*octets);
    return true;
}

bool CCallbackHelper::NodeAddressFromConfig(uint8_t node, const std::string& config,
                                            uint32_t& address) const {
    const std::string sna = rly::GetConfigEntryString(config.c_str(), "ADDRESS", "SNA");
    const std::string dna = rly::GetConfigEntryString(config.c_str(), "ADDRESS", "DNA");
    auto octets = ParseAddress(rly::GetConfigEntryString(config.c_str(), "ADDRESS", "IPADDR"));
    // The node counts as local when source and destination network are the same text or no source
    // network is given. The node number then becomes the last octet, without a look at the node
    // table.
    if (octets && (sna == dna || sna.empty())) {
        (*octets)[3] = node;
        address = AddressValue(*octets);
        return true;
    }
    address = 0xFFFFFFFF;
    return false;
}

std::string CCallbackHelper::TargetConfig(int node, int network, int sourceNode, int sourceNetwork,
                                          bool fullDuplex, const std::string& config, bool forTarget) const {
    std::vector<char> buffer(RLY_CONFIG_BUFFER, '\0');
    std::memcpy(buffer.data(), config.data(), std::min<std::size_t>(config.size(), RLY_CONFIG_MAX));
    // The network numbers go in first, because NodeAddressFromConfig() below compares SNA and DNA
    // as they stand in this buffer.
    SetNumber(buffer, "ADDRESS", "DNA", network);
    SetNumber(buffer, "ADDRESS", "DA1", node);
    SetNumber(buffer, "ADDRESS", "SNA", sourceNetwork);
    SetNumber(buffer, "ADDRESS", "SA1", sourceNode);
    uint32_t address = 0;
    NodeAddressFromConfig(static_cast<uint8_t>(node), buffer.data(), address);
    // On the local network the last octet ends up as the host number from the node table.
    // Otherwise IPADDR keeps the value it came with.
    if (address != 0xFFFFFFFF) {
        std::string text = DottedText(OctetsOf(address));
        SetEntry(buffer, "ADDRESS", "IPADDR", text);
        NodeAddress(static_cast<uint8_t>(node), text);
        SetEntry(buffer, "ADDRESS", "IPADDR", text);
    }
    // Without fullDuplex an existing DUPLEX entry stays in force; it is not reset.
    if (fullDuplex) SetEntry(buffer, "NET", "DUPLEX", "FULL");
    for (const char* key : {"UM", "EM", "FM"}) SetEntry(buffer, "DEV", key, "");
    SetEntry(buffer, "DEV", "CPU", forTarget ? kToolTargetCpu : "");
    SetEntry(buffer, "DEV", "CLOCK", "");
    SetEntry(buffer, "DEV", "DEV", DeviceTypeName(kTargetDevice));
    // RetargetPLC() passes false and so keeps the project entries for the PLC it changes;
    // BuildTargetConfig() gets them emptied.
    if (forTarget) {
        SetEntry(buffer, "PROJECT", "HANDLE", "");
        SetEntry(buffer, "PROJECT", "KEY", "");
    }
    return buffer.data();
}

bool CCallbackHelper::RetargetPLC(int node, int network, int sourceNode, int sourceNetwork, bool fullDuplex,
                                  uint16_t hPLC, const std::string& config) const {
    const std::string target =
        TargetConfig(node, network, sourceNode, sourceNetwork, fullDuplex, config, false);
    return RLY_CODE(RLYChangePLCOnline(hPLC, target.c_str(), nullptr, 0, nullptr)) == 0;
}

std::string CCallbackHelper::BuildTargetConfig(int node, int network, int sourceNode, int sourceNetwork,
                                               bool fullDuplex, const std::string& config) const {
    return TargetConfig(node, network, sourceNode, sourceNetwork, fullDuplex, config, true);
}

bool CCallbackHelper::NetworkTypeName(uint16_t code, std::string& name) {
    // The code is compared as a whole, not bit by bit: 3 matches no case and gives an empty name.
    // The result is true even then, so a caller has to look at the name.
    switch (code) {
        case 1:
            name = NetString(IDS_VEXTOR_LINK).toStdString();
            break;
        case 2:
            name = NetString(IDS_VEXTOR_NET).toStdString();
            break;
        case 4:
            name = NetString(IDS_ETHERNET).toStdString();
            break;
        case 8:
            name = NetString(IDS_TESSEL_LINK).toStdString();
            break;
        default:
            name.clear();
    }
    return true;
}
