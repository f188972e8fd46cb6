#pragma once

// The files of a VEXTOR NET data-link table, which the network tool and the
// middleware's data-link editor both read and write: ".VN3" (the current
// layout, the only one written), ".VNT" (an older RV-mode layout, exactly
// 287 bytes) and ".VN2" (an older K-mode layout, exactly 393 bytes).
//
// From the table's start (byte 30; 136 in VN2): the entry count, then 32
// entries of 8 bytes (node, first-area start, second-area type, second-area
// start, first-area size, second-area size; words little-endian). A VN3
// file goes on at byte 287 with the format and three texts (author, title,
// comment), each a length byte and its characters. The leading bytes are
// other programs' and written as zeros. Texts are bytes, kept as they come.
//
// Bytes only, apart from the file writer; any thread.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace rly::datalink {

constexpr int kMaxEntries = 32;
constexpr uint8_t kFormatRV = 0;
constexpr uint8_t kFormatK = 1;
// At most this much of a file is read: a longer one is no table file.
constexpr std::size_t kFileBufferSize = 610;
// A text holds at most 255 bytes, and the three together at most 318: a
// VN3 file is at most 609 bytes long.
constexpr std::size_t kLongestText = 255;
constexpr std::size_t kTextRoom = 318;

struct VnEntry {
    uint8_t node = 0;
    uint16_t firstStart = 0;
    uint8_t secondType = 0;
    uint16_t secondStart = 0;
    uint8_t firstSize = 0;
    uint8_t secondSize = 0;

    bool operator==(const VnEntry&) const = default;
};

struct VnTable {
    uint8_t count = 2;  // the valid entries; the others travel all the same
    std::array<VnEntry, kMaxEntries> entries{};
    uint8_t format = kFormatRV;
    std::string author, title, comment;

    bool operator==(const VnTable&) const = default;
};

// True when the table's VN3 file reads back as the same table: its format
// is 0 or 1, and its texts fit the room above.
bool vnTableFits(const VnTable& table);

// The first kFileBufferSize bytes (or fewer) of a file into `table`;
// `extension` without its dot, in any case. False, and the table unchanged,
// when extension and size do not fit, or when a VN3 file holds a table that
// would not read back from the file written of it (a format other than 0
// or 1; texts cut at the end of a full file). A count above 32 is taken as
// 32; VNT and VN2 set the format and keep the texts; a text whose length
// runs past the bytes is cut there.
bool parseVnTableFile(std::string_view bytes, std::string_view extension, VnTable& table);
// The VN3 file of the table; texts longer than 255 bytes are cut.
std::string vnTableFileBytes(const VnTable& table);
// Replaces the file at `path` with the table's VN3 file
// (platform::files::writeFileAtomic; `durable` as there). A table that
// does not fit is not written: false, with value_too_large in `ec`.
bool writeVnTableFile(const std::filesystem::path& path, const VnTable& table, std::error_code& ec,
                      bool durable = true);

}  // namespace rly::datalink
