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
// The Set PLC Mode dialog's caption and frame.
inline constexpr uint32_t IDS_SET_PLC_MODE = 4224;
inline constexpr uint32_t IDS_PLC_MODE = 4225;

// Enters the table (at load) and gives one text (empty when unknown).
void EnterStrings();
std::string LoadString(uint32_t id);

}  // namespace rlyapi
