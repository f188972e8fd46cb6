/*
 * Turns the bytes of a table file into a VnTable and a VnTable back into VN3 bytes. Reading
 * settles the layout from extension and exact size together, which gives the offset of the count
 * byte; from there the three layouts share one decoding of count and entries. Decoding works on a
 * copy that replaces the caller's table as the last step. Reading a VN3 file and writing one apply
 * the same test of format and text lengths, and the writer passes the finished bytes to the
 * platform's atomic file replacement.
 */
#include "common/datalink/VnTableFile.h"

#include <algorithm>
#include <cctype>

#include "platform/files/Files.h"

namespace rly::datalink {
namespace {

constexpr std::size_t kLeadBytes = 30;      // VNT and VN3
constexpr std::size_t kVN2LeadBytes = 136;  // VN2
constexpr std::size_t kEntrySize = 8;
constexpr std::size_t kFormatAt = kLeadBytes + 1 + kMaxEntries * kEntrySize;  // 287
constexpr std::size_t kVNTSize = 287;
constexpr std::size_t kVN2Size = 393;
// 288 bytes up to and including the format, plus three length bytes of empty texts; the 318 bytes
// of text room on top give 609.
constexpr std::size_t kVN3Least = 291;
constexpr std::size_t kVN3Most = 609;

std::string upper(std::string_view text) {
    std::string out(text);
    // The unsigned char parameter matters: toupper is undefined for negative values other than
    // EOF, which a signed char above 0x7F would become.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::toupper(c); });
    return out;
}

// The cast keeps bytes from 0x80 up positive, so they neither spoil the OR in wordAt nor turn into
// huge lengths in readTexts. The caller checks the range.
uint8_t byteAt(std::string_view bytes, std::size_t at) {
    return static_cast<uint8_t>(bytes[at]);
}

uint16_t wordAt(std::string_view bytes, std::size_t at) {
    return static_cast<uint16_t>(byteAt(bytes, at) | (byteAt(bytes, at + 1) << 8));
}

// Each text a length byte and its characters; a length that runs past the
// end is cut there, and the texts after it are empty.
void readTexts(std::string_view bytes, VnTable& table) {
    std::size_t at = 0;
    for (std::string* text : {&table.author, &table.title, &table.comment}) {
        text->clear();
        if (at >= bytes.size()) continue;
        // The subtraction cannot wrap, since `at` is below the size here. With 10 bytes left and a
        // length byte of 20, the text gets the 9 bytes after it.
        const std::size_t length = std::min<std::size_t>(byteAt(bytes, at), bytes.size() - at - 1);
        text->assign(bytes.substr(at + 1, length));
        at += 1 + length;
    }
}

}  // namespace

bool vnTableFits(const VnTable& table) {
    const std::size_t texts = table.author.size() + table.title.size() + table.comment.size();
    return table.format <= kFormatK && table.author.size() <= kLongestText &&
           table.title.size() <= kLongestText && table.comment.size() <= kLongestText && texts <= kTextRoom;
}

bool parseVnTableFile(std::string_view bytes, std::string_view extension, VnTable& table) {
    // A longer file is cut to 610 bytes, one more than the largest VN3 file, so it matches none of
    // the sizes below.
    bytes = bytes.substr(0, std::min(bytes.size(), kFileBufferSize));
    const std::string kind = upper(extension);
    const std::size_t size = bytes.size();
    std::size_t start = 0;
    if (kind == "VNT" && size == kVNTSize)
        start = kLeadBytes;
    else if (kind == "VN2" && size == kVN2Size)
        start = kVN2LeadBytes;
    else if (kind == "VN3" && size >= kVN3Least && size <= kVN3Most)
        start = kLeadBytes;
    else
        return false;
    // Starting from the caller's table keeps the texts for VNT and VN2, which have none, and lets
    // a refusal further down leave `table` as it was.
    VnTable read = table;
    read.count = std::min<uint8_t>(byteAt(bytes, start), kMaxEntries);
    for (std::size_t i = 0; i < kMaxEntries; ++i) {
        const std::size_t at = start + 1 + kEntrySize * i;
        read.entries[i] = {byteAt(bytes, at),     wordAt(bytes, at + 1), byteAt(bytes, at + 3),
                           wordAt(bytes, at + 4), byteAt(bytes, at + 6), byteAt(bytes, at + 7)};
    }
    if (kind == "VN2") read.format = kFormatK;
    if (kind == "VNT") read.format = kFormatRV;
    if (kind == "VN3") {
        read.format = byteAt(bytes, kFormatAt);
        // Example for the check below: in a 609-byte file 321 bytes follow the format. An author
        // of 255 takes 256, a title claiming more than 64 is cut to 64, and the sum of 319 exceeds
        // 318.
        readTexts(bytes.substr(kFormatAt + 1), read);
        // A full file whose comment has no length byte left holds one byte
        // of text too many for the file written again.
        if (!vnTableFits(read)) return false;
    }
    table = std::move(read);
    return true;
}

std::string vnTableFileBytes(const VnTable& table) {
    std::string bytes(kLeadBytes, '\0');
    bytes += static_cast<char>(table.count);
    for (const VnEntry& e : table.entries) {
        const char entry[kEntrySize] = {static_cast<char>(e.node),
                                        static_cast<char>(e.firstStart & 0xFF),
                                        static_cast<char>(e.firstStart >> 8),
                                        static_cast<char>(e.secondType),
                                        static_cast<char>(e.secondStart & 0xFF),
                                        static_cast<char>(e.secondStart >> 8),
                                        static_cast<char>(e.firstSize),
                                        static_cast<char>(e.secondSize)};
        bytes.append(entry, kEntrySize);
    }
    bytes += static_cast<char>(table.format);
    for (const std::string* text : {&table.author, &table.title, &table.comment}) {
        // The cut keeps the length within its single byte, so length and characters agree for
        // readTexts.
        const std::size_t length = std::min(text->size(), kLongestText);
        bytes += static_cast<char>(length);
        bytes.append(*text, 0, length);
    }
    return bytes;
}

bool writeVnTableFile(const std::filesystem::path& path, const VnTable& table, std::error_code& ec,
                      bool durable) {
    // Checked before any bytes are made, so the cut in vnTableFileBytes never shortens a text on
    // this path.
    if (!vnTableFits(table)) {
        ec = std::make_error_code(std::errc::value_too_large);
        return false;
    }
    return platform::files::writeFileAtomic(path, vnTableFileBytes(table), ec, 0644, durable);
}

}  // namespace rly::datalink
