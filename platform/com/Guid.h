#pragma once

// Class and interface ids. The text form is the registry's:
// "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", upper case when we write it,
// either case when we read it.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::com {

struct Guid {
    uint32_t data1 = 0;
    uint16_t data2 = 0;
    uint16_t data3 = 0;
    std::array<uint8_t, 8> data4{};

    // nullopt unless `text` is exactly one id in braces.
    static constexpr std::optional<Guid> parse(std::string_view text);
    // For ids written in the source: a bad literal does not compile.
    static consteval Guid literal(std::string_view text);

    std::string toString() const;

    friend constexpr bool operator==(const Guid&, const Guid&) = default;
    friend constexpr auto operator<=>(const Guid&, const Guid&) = default;
};

namespace detail {

constexpr int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads `digits` hex digits at `pos`; nullopt when one is not a hex digit.
constexpr std::optional<uint32_t> hexField(std::string_view text, std::size_t pos, std::size_t digits) {
    uint32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int v = hexValue(text[pos + i]);
        if (v < 0) return std::nullopt;
        value = value << 4 | static_cast<uint32_t>(v);
    }
    return value;
}

}  // namespace detail

constexpr std::optional<Guid> Guid::parse(std::string_view text) {
    // {xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}
    if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
    constexpr std::size_t dashPos[4] = {9, 14, 19, 24};
    for (std::size_t pos : dashPos)
        if (text[pos] != '-') return std::nullopt;
    const auto d1 = detail::hexField(text, 1, 8);
    const auto d2 = detail::hexField(text, 10, 4);
    const auto d3 = detail::hexField(text, 15, 4);
    if (!d1 || !d2 || !d3) return std::nullopt;
    Guid id{*d1, static_cast<uint16_t>(*d2), static_cast<uint16_t>(*d3), {}};
    constexpr std::size_t bytePos[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t i = 0; i < 8; ++i) {
        const auto b = detail::hexField(text, bytePos[i], 2);
        if (!b) return std::nullopt;
        id.data4[i] = static_cast<uint8_t>(*b);
    }
    return id;
}

consteval Guid Guid::literal(std::string_view text) {
    const auto id = parse(text);
    if (!id) throw "malformed id literal";
    return *id;
}

}  // namespace platform::com
