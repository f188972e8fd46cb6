#pragma once

// The records that the device configuration components and the data object
// exchange with their clients (little-endian, texts NUL-terminated in their
// fields):
//
// RLYITEMINFO, 2404 bytes: one entry of what a component knows of its
// device, by kind (the device, its network, its route, its data locations,
// data types, address modifiers and operating modes).
//
// RLYLOCATIONINFO, 2284 bytes: a data location of a device, which a
// component checks and completes (8-bit texts).
//
// PhysicalAddressRecord, 2104 bytes: a physical address text and its parts
// (8-bit texts), which the data object makes and splits and a component parses.

#include <cstddef>
#include <cstdint>

namespace middleware {

// Kinds of RLYITEMINFO.
inline constexpr uint32_t kInfoDevice = 1;
inline constexpr uint32_t kInfoNetwork = 4;
inline constexpr uint32_t kInfoDeviceData = 27;
inline constexpr uint32_t kInfoRoute = 34;
inline constexpr uint32_t kInfoDataType = 39;
inline constexpr uint32_t kInfoModifier = 40;
inline constexpr uint32_t kInfoMode = 41;

// Flags of an information record.
inline constexpr uint32_t kInfoAskNetwork = 0x100;          // network: ask the PLC which one it is on
inline constexpr uint32_t kInfoDeviceTypeRecord = 0x40000;  // built by a client to name a device type

}  // namespace middleware

struct RLYITEMINFO {
    uint32_t dwKind;
    char16_t szClass[17];  // "DEV" in device-type records
    char16_t szGroup[17];  // "DEV" in device-type records
    char16_t szName[1025];
    char16_t szDescription[131];
    uint32_t dwFlags;
    uint32_t dwValue;     // a mode's value; of a device: 0 when it has no operating modes
    uint32_t dwDataType;  // a data type's number (low word)
    uint8_t reserved[8];
};
static_assert(sizeof(RLYITEMINFO) == 2404);
static_assert(offsetof(RLYITEMINFO, szName) == 72);
static_assert(offsetof(RLYITEMINFO, szDescription) == 2122);
static_assert(offsetof(RLYITEMINFO, dwFlags) == 2384);
static_assert(offsetof(RLYITEMINFO, dwValue) == 2388);
static_assert(offsetof(RLYITEMINFO, dwDataType) == 2392);

#pragma pack(push, 1)
struct RLYLOCATIONINFO {
    uint8_t reserved1[1053];
    char szAnswer[1084];  // the rest of the address in the device's own form
    char szModifier[3];
    char szLocation[33];  // RLYEnumModifiers writes up to 48 bytes here (through the suffix)
    char szSuffix[15];
    uint32_t dwElements;
    uint8_t reserved2[28];
    uint32_t dwUnitKind;  // filled by a component for memory transfers
    uint8_t reserved3[60];
};
static_assert(sizeof(RLYLOCATIONINFO) == 2284);
static_assert(offsetof(RLYLOCATIONINFO, szAnswer) == 1053);
static_assert(offsetof(RLYLOCATIONINFO, szModifier) == 2137);
static_assert(offsetof(RLYLOCATIONINFO, szLocation) == 2140);
static_assert(offsetof(RLYLOCATIONINFO, szSuffix) == 2173);
static_assert(offsetof(RLYLOCATIONINFO, dwElements) == 2188);
static_assert(offsetof(RLYLOCATIONINFO, dwUnitKind) == 2220);

struct PhysicalAddressRecord {
    char szAddress[1049];
    char szPLC[1001];
    char szModifier[3];
    char szLocation[35];
    uint32_t dwElements;
    uint32_t dwInternalType;
    char szSuffix[4];
    uint32_t dwExternalType;
};
static_assert(sizeof(PhysicalAddressRecord) == 2104);
static_assert(offsetof(PhysicalAddressRecord, szPLC) == 1049);
static_assert(offsetof(PhysicalAddressRecord, szModifier) == 2050);
static_assert(offsetof(PhysicalAddressRecord, szLocation) == 2053);
static_assert(offsetof(PhysicalAddressRecord, dwElements) == 2088);
static_assert(offsetof(PhysicalAddressRecord, dwInternalType) == 2092);
static_assert(offsetof(PhysicalAddressRecord, szSuffix) == 2096);
static_assert(offsetof(PhysicalAddressRecord, dwExternalType) == 2100);
#pragma pack(pop)
