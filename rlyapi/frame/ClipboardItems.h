#pragma once

// The library's clipboard format for points, groups and devices: its
// registration, the rendering of an item block from items added one by one,
// and the extraction of the items of a block (placed, perhaps, by another
// program). The caller puts the finished block on the clipboard and takes
// it from there; these functions never touch the clipboard itself.
//
// The item block (little-endian 32-bit integers, no padding):
//
//    0  number of items
//    4  bytes of all items together (not this header, not the closing byte)
//    8  items of type 2 (groups)
//   12  items of type 1 (points)
//   16  items of type 3 (devices)
//   20  the items in the order they were added, then one zero byte
//
// Each item: type, position (from 1), 0, then the offsets of its name, its
// configuration text, its comment and of the end of its texts, counted from
// byte 28 of the item, where its key, name, configuration text and comment
// follow, each with its NUL.
//
// A block being rendered belongs to the thread that renders it, a block
// being extracted to the one that extracts it; the format's number serves
// every thread. Blocks that the library did not hand out (as rendering
// blocks or extraction addresses) are refused, and a block to extract is
// read only within its bounds.

#include <cstdint>

#include "rlyresult.h"

namespace rlyapi {

inline constexpr const char* kClipboardFormatName = "RLY_QF_SERVER_CLIPBOARD_FORMAT";

RLYRESULT RegisterClipboard();
RLYRESULT GetClipboardFormat(uint32_t* pFormat);
RLYRESULT StartClipboardRendering(void** pClipInfo);
RLYRESULT AddItemToClipboard(void** pClipInfo, int32_t ddtType, const char* lpszKey, const char* lpszItemName,
                             const char* lpszConfig, const char* lpszComment);
RLYRESULT EndClipboardRendering(void** hGlobal, void* clipInfo);
RLYRESULT StartClipboardExtraction(void* hGlobal, int32_t* pNumOfItems, int32_t* pNumOfPoints,
                                   int32_t* pNumOfGroups, int32_t* pNumOfDevices, void** pClipInfo);
RLYRESULT ExtractItemFromClipboard(void* pClipInfo, int32_t nItem, int32_t* pddType, char* lpszKey,
                                   char* lpszItemName, char* lpszConfig, char* lpszComment);
RLYRESULT EndClipboardExtraction(void* hGlobal);

}  // namespace rlyapi
