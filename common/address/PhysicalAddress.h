#pragma once

// Physical address texts: PLC "/" [modifier ":"] location "/" count
// ["/" data type], for example "PLC1/D100/10" or "PLC1/B:D100/1/INT".
// A PLC part that begins with '[' is a whole configuration string.
//
// Plain functions without state; any thread. Every output may be null.

#include <cstdint>
#include <string>

namespace rly {

inline constexpr std::size_t kAddressPartMax = 32;   // PLC name, data location
inline constexpr std::size_t kAddressCountMax = 15;  // digits of the count

// False when the PLC or the location is missing, empty or longer than
// kAddressPartMax. A count of 0 is written as 1; an empty modifier or type is
// left out.
bool MakePhysicalAddressText(const char* plc, const char* modifier, const char* location, uint16_t count,
                             const char* type, std::string* address);

// False when a part breaks its rule (the PLC output is then emptied when the
// PLC part itself was wrong). A missing, empty or 0 count gives 1.
bool SplitPhysicalAddressText(const char* address, std::string* plc, std::string* modifier,
                              std::string* location, int* count, std::string* type);

// The PLC part alone, checked as SplitPhysicalAddressText checks it.
bool GetPhysicalAddressPLC(const char* address, std::string* plc);

}  // namespace rly
