#pragma once

// Device configuration components: the server's objects that know one
// configuration string's device. The calling thread's client instance keeps
// the ones it asked for by configuration string; others are made for one use.
//
// Calling thread, with its client instance.

#include <string>

#include "platform/com/ComPtr.h"
#include "platform/com/Result.h"
#include "protocol/IRLYItem.h"
#include "protocol/IRLYItemFactory.h"

// A new component (a text in braces loses them first). E_POINTER without a
// client instance, E_FAIL when the factory cannot be had, else the
// factory's answer.
platform::com::HRESULT CreateDeviceConfigurationComponent(
    const std::string& config, platform::com::ComPtr<middleware::IRLYItem>& component);
// The instance's component of the string, made and kept on first use.
platform::com::HRESULT GetDeviceConfigurationComponent(
    const std::string& config, platform::com::ComPtr<middleware::IRLYItem>& component);
// Whether a device configuration component is registered for the device
// type the record names.
bool HasDeviceConfigurationComponent(const RLYITEMINFO& record);
