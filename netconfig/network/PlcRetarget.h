#pragma once

// Pointing the open PLC connection of a network dialog at node 0, the
// locally connected unit, which alone takes a network parameter write, and
// back at the PLC's node afterwards: each way the current configuration is
// read from the middleware, changed and applied on line.
//
// A read that fails applies nothing: a configuration that was never read
// is never applied to the connection.
//
// GUI thread only.

#include <cstdint>
#include <functional>
#include <string>

#include "rlyapi.h"

class CDeviceCatalog;

class CPlcRetarget {
public:
    enum class Result {
        Done,    // applied, or the apply failed with another code than a lock (the write goes on)
        Locked,  // another program holds the PLC exclusively
        Failed,  // the current configuration could not be read; nothing applied
    };
    // RLYChangePLCOnline with mode 0 and no mode output: reads the current
    // configuration into `oldConfig` (a buffer of kConfigBuffer characters)
    // when `newConfig` is null, else applies `newConfig`.
    using ChangeOnline = std::function<RLYRESULT(uint16_t hPLC, const char* newConfig, char* oldConfig)>;

    static constexpr std::size_t kConfigBuffer = 4096;

    // To node 0 with the device `deviceKey`; `removeEm` drops [DEV]EM.
    Result ToNodeZero(uint16_t hPLC, const std::string& deviceKey, bool removeEm) const;
    // Back to `node`; `removeEm` drops [DEV]EM.
    Result BackToNode(uint16_t hPLC, int node, bool removeEm) const;

    // The configurations applied each way.
    static std::string NodeZeroConfig(std::string config, const std::string& deviceKey, bool removeEm);
    static std::string BackToNodeConfig(std::string config, int node, bool removeEm);

    // The middleware's call; tests record the calls in its place.
    ChangeOnline m_changeOnline = [](uint16_t hPLC, const char* newConfig, char* oldConfig) {
        return RLYChangePLCOnline(hPLC, newConfig, oldConfig, 0, nullptr);
    };

private:
    Result Change(uint16_t hPLC, const std::function<std::string(std::string)>& edit) const;
};

// The [DEV]DEV that names a model: the catalogue's key for it as a display
// name, else the model itself.
std::string DeviceKeyOfModel(const CDeviceCatalog& catalog, const std::string& model);
