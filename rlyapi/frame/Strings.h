#pragma once

// The library's own texts, by resource id.

#include <cstdint>
#include <string>

namespace rlyapi {

inline constexpr uint32_t IDS_PROJECT_FILTER = 4200;
inline constexpr uint32_t IDS_CREATE_PROJECT = 4201;
inline constexpr uint32_t IDS_OPEN_PROJECT = 4202;
inline constexpr uint32_t IDS_SAVE_PROJECT_AS = 4203;
inline constexpr uint32_t IDS_OPEN_PLC_CAPTION = 4204;
inline constexpr uint32_t IDS_READ_ONLY = 4205;
inline constexpr uint32_t IDS_READ_WRITE = 4206;
inline constexpr uint32_t IDS_COLUMN_NAME = 4208;
inline constexpr uint32_t IDS_COLUMN_DEVICE = 4209;
inline constexpr uint32_t IDS_COLUMN_NETWORK = 4210;
inline constexpr uint32_t IDS_PLC_LOCKED = 4211;
inline constexpr uint32_t IDS_PLC_BUSY = 4212;
inline constexpr uint32_t IDS_PLC_NOT_OPENED = 4213;
// The information dialog.
inline constexpr uint32_t IDS_VERSION = 4198;
inline constexpr uint32_t IDS_NOT_FOUND = 4199;
inline constexpr uint32_t IDS_NO_CATEGORY_MANAGER = 4214;
inline constexpr uint32_t IDS_UNKNOWN = 4215;
inline constexpr uint32_t IDS_ALL_FILES_TITLE = 4216;
inline constexpr uint32_t IDS_SYSTEM_FILES_TITLE = 4217;
inline constexpr uint32_t IDS_PLC_TOOLS_TITLE = 4218;
inline constexpr uint32_t IDS_DEVICE_DRIVERS_TITLE = 4219;
inline constexpr uint32_t IDS_ALL_FILES = 4220;
inline constexpr uint32_t IDS_SYSTEM_FILES = 4221;
inline constexpr uint32_t IDS_PLC_TOOLS = 4222;
inline constexpr uint32_t IDS_DEVICE_DRIVERS = 4223;
// The Set PLC Mode dialog's caption and frame.
inline constexpr uint32_t IDS_SET_PLC_MODE = 4224;
inline constexpr uint32_t IDS_PLC_MODE = 4225;

// Enters the table (at load) and gives one text (empty when unknown).
void EnterStrings();
std::string LoadString(uint32_t id);

}  // namespace rlyapi
