#pragma once

// The byte form of what crosses a process boundary: little-endian integers,
// length-prefixed byte strings and texts. A reader never reads past its end:
// a short or garbled message makes it fail (ok() false) and hand out zeros,
// so that a peer cannot make us read outside the message.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/com/Guid.h"

namespace platform::com::remote {

class WireWriter {
public:
    void u8(uint8_t v) { raw(&v, 1); }
    void u16(uint16_t v) { le(v, 2); }
    void u32(uint32_t v) { le(v, 4); }
    void u64(uint64_t v) { le(v, 8); }
    void i32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    // A 32-bit length, then the bytes.
    void bytes(const void* data, std::size_t size);
    void text(std::string_view s) { bytes(s.data(), s.size()); }
    // A presence byte, then (when present) the UTF-16 units and no terminator.
    void wideText(const char16_t* s);
    void guid(const Guid& id);
    // Bytes as they are, no length.
    void raw(const void* data, std::size_t size);

    const std::string& data() const { return buffer_; }
    std::string& data() { return buffer_; }

private:
    void le(uint64_t v, int size);
    std::string buffer_;
};

class WireReader {
public:
    WireReader() = default;
    explicit WireReader(std::string_view data) : data_(data) {}

    uint8_t u8();
    uint16_t u16() { return static_cast<uint16_t>(le(2)); }
    uint32_t u32() { return static_cast<uint32_t>(le(4)); }
    uint64_t u64() { return le(8); }
    int32_t i32() { return static_cast<int32_t>(u32()); }
    // The bytes of a bytes() field; empty after a failure.
    std::string_view bytes();
    std::string text() { return std::string(bytes()); }
    // False with `present` cleared for a missing text.
    std::u16string wideText(bool& present);
    Guid guid();
    // `size` bytes as they are.
    std::string_view raw(std::size_t size);

    bool ok() const { return ok_; }
    bool atEnd() const { return pos_ == data_.size(); }
    void fail() { ok_ = false; }

private:
    uint64_t le(int size);
    std::string_view data_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

}  // namespace platform::com::remote
