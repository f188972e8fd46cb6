#pragma once

// The PLC command sender of one window (the main view, each online dialog).
// It hands the middleware its own reply procedure and keeps itself alive
// while commands are in flight, so that a reply arriving after its window
// has gone is dropped instead of reaching a deleted window; every other
// reply goes on to the window's reply procedure.
//
// Beside the sending it keeps the node table of an Ethernet unit (command
// 84: node number to host number) and builds the configuration strings that
// point an open PLC at another node.
//
//     m_pHelper = new CCallbackHelper(this, &CNetView::PLCCommandHelper);
//     m_pHelper->SendCommand(hPLC, 20, block.Block());
//     ...
//     CCallbackHelper::Cancel(m_pHelper);  // when the window closes; never delete it
//
// GUI thread only: the middleware calls the reply procedure on the thread
// that sent the command.

#include <array>
#include <cstdint>
#include <string>

#include "rlyapi.h"

class CCallbackHelper {
public:
    CCallbackHelper(void* pOwner, RLYCOMMANDPROC pfnOwnerProc);
    CCallbackHelper(const CCallbackHelper&) = delete;
    CCallbackHelper& operator=(const CCallbackHelper&) = delete;

    // The result of RLYPLCCommand; the caller keeps (and frees) the block.
    RLYRESULT SendCommand(uint16_t hPLC, uint16_t wCommand, RLYPARAMETERBLOCK* pBlock);
    // The owner gives its reference up; the helper goes now, or after the
    // last reply of a command in flight.
    void Cancel();
    // The same through the owner's pointer, which it clears: a pointer
    // cleared already is left alone, so that an owner's cancel may run twice.
    static void Cancel(CCallbackHelper*& pHelper);
    // Once the client library has ended no reply can come any more: the
    // helpers whose owners went while commands were in flight go now.
    static void FreeOrphans();

    // The reply procedure handed to the middleware (lParam: the helper).
    static int32_t PLCCommandHelper(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult,
                                    intptr_t lParam);

    // Sends command 84, which asks an Ethernet unit for its node table.
    bool RequestNodeTable(uint16_t hPLC);
    // Puts the node's host number as the address's last octet.
    bool NodeAddress(uint8_t node, std::string& address) const;
    // The node's address on the local network of the configuration;
    // 0xFFFFFFFF and false when it is not on it.
    bool NodeAddressFromConfig(uint8_t node, const std::string& config, uint32_t& address) const;
    // Points the open PLC at the node (an argument of -1 leaves its key).
    bool RetargetPLC(int node, int network, int sourceNode, int sourceNetwork, bool fullDuplex, uint16_t hPLC,
                     const std::string& config) const;
    std::string BuildTargetConfig(int node, int network, int sourceNode, int sourceNetwork, bool fullDuplex,
                                  const std::string& config) const;
    static bool NetworkTypeName(uint16_t code, std::string& name);

    // For tests: the references held (the owner's and one per command in flight).
    int GetReferenceCount() const { return m_nRefs; }
    int GetNodeCount() const { return m_nNodeCount; }

private:
    static constexpr int kMaxNodes = 32;
    static constexpr std::size_t kEntrySize = 6;

    virtual ~CCallbackHelper() = default;
    int32_t OnReply(uint16_t hPLC, uint16_t wCommand, void* pResults, uint16_t wResult);
    // False when the reply's block cannot be read (the owner is then not called).
    bool ReadNodeTable(const void* pResults);
    bool Release();  // true when the helper is gone
    std::string TargetConfig(int node, int network, int sourceNode, int sourceNetwork, bool fullDuplex,
                             const std::string& config, bool forTarget) const;

    int m_nRefs = 1;
    void* m_pOwner;
    RLYCOMMANDPROC m_pfnOwnerProc;
    bool m_bCancelled = false;
    uint8_t m_nNodeCount = kMaxNodes;
    bool m_bNodeTablePending = false;
    std::array<std::array<uint8_t, kEntrySize>, kMaxNodes> m_nodeTable{};
};
