/*
 * Rewrites an open connection's configuration text so that it addresses node 0, and later the
 * PLC's own node again. Both directions share one read, edit and apply sequence and differ just in
 * the edit. Nothing is remembered between the calls, so the way back starts from the configuration
 * the middleware reports then.
 */
#include "network/PlcRetarget.h"

#include <vector>

#include "common/config/ConfigString.h"
#include "plc/DeviceCatalog.h"

CPlcRetarget::Result CPlcRetarget::ToNodeZero(uint16_t hPLC, const std::string& deviceKey,
                                              bool removeEm) const {
    return Change(hPLC,
                  [&](std::string config) { return NodeZeroConfig(std::move(config), deviceKey, removeEm); });
}

CPlcRetarget::Result CPlcRetarget::BackToNode(uint16_t hPLC, int node, bool removeEm) const {
    return Change(hPLC,
                  [&](std::string config) { return BackToNodeConfig(std::move(config), node, removeEm); });
}

CPlcRetarget::Result CPlcRetarget::Change(uint16_t hPLC,
                                          const std::function<std::string(std::string)>& edit) const {
    std::vector<char> buffer(kConfigBuffer, '\0');
    const RLYRESULT read = m_changeOnline(hPLC, nullptr, buffer.data());
    // The lock is tested first because its code is non-zero too and would otherwise be reported as
    // Failed.
    if (RLY_CODE(read) == RLY_E_LOCKED) return Result::Locked;
    if (RLY_CODE(read) != 0) return Result::Failed;
    // Guarantees a terminator before the buffer is read as a C string, even if the call filled all
    // 4096 characters.
    buffer.back() = '\0';
    const RLYRESULT applied = m_changeOnline(hPLC, edit(buffer.data()).c_str(), nullptr);
    return RLY_FAILED(applied) && RLY_CODE(applied) == RLY_E_LOCKED ? Result::Locked : Result::Done;
}

std::string CPlcRetarget::NodeZeroConfig(std::string config, const std::string& deviceKey, bool removeEm) {
    rly::SetConfigEntryInPlace(config, "ADDRESS", "DA1", "0");
    rly::SetConfigEntryInPlace(config, "DEV", "UM", nullptr);
    rly::SetConfigEntryInPlace(config, "DEV", "DEV", deviceKey.c_str());
    if (removeEm) rly::SetConfigEntryInPlace(config, "DEV", "EM", nullptr);
    return config;
}

// UM and DEV stay as the configuration just read has them.
std::string CPlcRetarget::BackToNodeConfig(std::string config, int node, bool removeEm) {
    rly::SetConfigEntryInPlace(config, "ADDRESS", "DA1", std::to_string(node).c_str());
    if (removeEm) rly::SetConfigEntryInPlace(config, "DEV", "EM", nullptr);
    return config;
}

std::string DeviceKeyOfModel(const CDeviceCatalog& catalog, const std::string& model) {
    std::string key;
    return catalog.KeyFromDisplayName(model, key) ? key : model;
}
