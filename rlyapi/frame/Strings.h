#pragma once

// The library's own texts, by resource id.

#include <cstdint>
#include <string>

namespace rlyapi {

inline constexpr uint32_t IDS_PROJECT_FILTER = 4200;
inline constexpr uint32_t IDS_CREATE_PROJECT = 4201;
inline constexpr uint32_t IDS_OPEN_PROJECT = 4202;
inline constexpr uint32_t IDS_SAVE_PROJECT_AS = 4203;

// Enters the table (at load) and gives one text (empty when unknown).
void EnterStrings();
std::string LoadString(uint32_t id);

}  // namespace rlyapi
