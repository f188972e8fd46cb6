/*
 * Turns integers, byte strings, UTF-16 texts and GUIDs into one flat little-endian buffer and
 * reads them back. The fields carry no type marks, so a reader must ask for them in the order in
 * which they were written. The reader's position moves only after a read that fits. The first one
 * that does not fit clears ok_, and later reads then give zeros or empty views, so a caller may
 * read a run of fields and check ok() once at the end.
 */
#include "platform/com/remote/Wire.h"

namespace platform::com::remote {

void WireWriter::raw(const void* data, std::size_t size) {
    buffer_.append(static_cast<const char*>(data), size);
}

// Shifts make the byte order independent of the host: 0x1234 with size 2 gives 34 12. size must
// not exceed 8, the room in out.
void WireWriter::le(uint64_t v, int size) {
    char out[8];
    for (int i = 0; i < size; ++i) out[i] = static_cast<char>(v >> (8 * i));
    buffer_.append(out, static_cast<std::size_t>(size));
}

void WireWriter::bytes(const void* data, std::size_t size) {
    u32(static_cast<uint32_t>(size));
    raw(data, size);
}

void WireWriter::wideText(const char16_t* s) {
    u8(s ? 1 : 0);
    if (!s) return;
    std::size_t n = 0;
    while (s[n]) ++n;
    u32(static_cast<uint32_t>(n));
    for (std::size_t i = 0; i < n; ++i) u16(static_cast<uint16_t>(s[i]));
}

void WireWriter::guid(const Guid& id) {
    u32(id.data1);
    u16(id.data2);
    u16(id.data3);
    raw(id.data4.data(), id.data4.size());
}

uint64_t WireReader::le(int size) {
    if (!ok_ || data_.size() - pos_ < static_cast<std::size_t>(size)) {
        ok_ = false;
        return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < size; ++i)
        v |= static_cast<uint64_t>(static_cast<uint8_t>(data_[pos_ + i])) << (8 * i);
    pos_ += static_cast<std::size_t>(size);
    return v;
}

uint8_t WireReader::u8() {
    return static_cast<uint8_t>(le(1));
}

std::string_view WireReader::raw(std::size_t size) {
    // pos_ never passes the end, so the subtraction cannot wrap, whereas pos_ + size could for a
    // huge size.
    if (!ok_ || data_.size() - pos_ < size) {
        ok_ = false;
        return {};
    }
    // The view points into the message itself, so it is good only as long as those bytes are.
    const std::string_view out = data_.substr(pos_, size);
    pos_ += size;
    return out;
}

std::string_view WireReader::bytes() {
    const uint32_t size = u32();
    return raw(size);
}

std::u16string WireReader::wideText(bool& present) {
    present = u8() != 0;
    std::u16string out;
    if (!present) return out;
    const uint32_t n = u32();
    // Halving what is left cannot overflow as doubling n could, and the check comes before resize
    // so that a false length allocates nothing. With 5 bytes left, n = 2 passes and n = 3 fails.
    if (!ok_ || (data_.size() - pos_) / 2 < n) {
        ok_ = false;
        present = false;
        return out;
    }
    out.resize(n);
    for (uint32_t i = 0; i < n; ++i) out[i] = static_cast<char16_t>(u16());
    return out;
}

Guid WireReader::guid() {
    Guid id;
    id.data1 = u32();
    id.data2 = u16();
    id.data3 = u16();
    const std::string_view b = raw(8);
    if (b.size() == 8)
        for (std::size_t i = 0; i < 8; ++i) id.data4[i] = static_cast<uint8_t>(b[i]);
    return id;
}

}  // namespace platform::com::remote
