/*
 * Converts the switch settings between the CUnitSwitches values, the block exchanged with the
 * unit, and the unit's area of the network.dat image. SwitchBlock and ReadSwitchBlock mirror each
 * other, as do PutArea and TakeArea except for VEXTOR LINK, so a change of layout has to be made
 * on both sides. Loading the image, putting one area into it and storing it whole keeps the bytes
 * that belong to others.
 */
#include "units/UnitSwitches.h"

#include <string_view>

#include "platform/files/Files.h"
#include "plc/CommandCodes.h"
#include "support/AppServices.h"

namespace {

// Low byte first: the bytes 34 12 (hex) give 0x1234. Both bytes must lie inside the data, so a
// word at 12 of a 13-byte block gives nullopt.
std::optional<int> Word(std::span<const uint8_t> data, std::size_t at) {
    if (at + 2 > data.size()) return std::nullopt;
    return data[at] | (data[at + 1] << 8);
}

std::optional<int> Byte(std::span<const uint8_t> data, std::size_t at) {
    if (at >= data.size()) return std::nullopt;
    return data[at];
}

// The area's first byte in network.dat.
constexpr std::size_t kVexLinkArea = 302;
constexpr std::size_t kVexNetArea = 310;
constexpr std::size_t kEthernetArea = 316;

// Any nonzero value counts as on: A alone gives 1, B alone 2, both 3.
uint8_t Bits(int a, int b) {
    return static_cast<uint8_t>((a ? 1 : 0) | (b ? 2 : 0));
}

// Folds the mode and the value into one number: 255 for off, 0 for the default, otherwise H
// itself. ReadSwitchBlock undoes this.
int VexLinkH(const CUnitSwitches& s) {
    switch (s.hMode) {
        case 0:
            return kVexLinkOff;
        case 1:
            return 0;
        default:
            return s.h;
    }
}

}  // namespace

CUnitSwitches CUnitSwitches::New(SwitchUnit kind) {
    CUnitSwitches s;
    if (kind == SwitchUnit::VexLink) {
        // The same values that ReadSwitchBlock leaves for a unit with G off and H at its default.
        // VEXTOR NET has no branch here and keeps the member initialisers, with c at 1.
        s.gMode = 0;
        s.g = kVexLinkOff;
        s.hMode = 1;
        s.h = kVexLinkDefaultH;
    } else if (kind == SwitchUnit::Ethernet) {
        s.g = 512;
        s.h = 20;
    }
    return s;
}

std::vector<uint8_t> SwitchBlock(SwitchUnit kind, const CUnitSwitches& s) {
    // Starts from zeros, so the bytes a kind does not use, such as 8 and 9 for Ethernet, go out as
    // 0.
    std::vector<uint8_t> data(kUnitSwitchesSize, 0);
    PutWord(data.data(), 0, s.unit);
    PutWord(data.data(), 4, s.b);
    data[6] = static_cast<uint8_t>(s.c);
    data[7] = static_cast<uint8_t>(s.d);
    if (kind != SwitchUnit::Ethernet) PutWord(data.data(), 8, s.a);
    if (kind == SwitchUnit::VexLink) {
        // G off travels as 0, not as the 255 that g holds meanwhile.
        PutWord(data.data(), 10, s.gMode ? s.g : 0);
        PutWord(data.data(), 12, VexLinkH(s));
    } else if (kind == SwitchUnit::Ethernet) {
        PutWord(data.data(), 10, s.g);
        PutWord(data.data(), 12, s.h);
    }
    return data;
}

void ReadSwitchBlock(SwitchUnit kind, std::span<const uint8_t> data, CUnitSwitches& s) {
    // Each field falls back to its present value by itself. A 12-byte block still yields G, whose
    // word ends at byte 12, but leaves H alone.
    s.b = Word(data, 4).value_or(s.b);
    s.c = Byte(data, 6).value_or(s.c);
    s.d = Byte(data, 7).value_or(s.d);
    if (kind != SwitchUnit::Ethernet) s.a = Word(data, 8).value_or(s.a);
    const auto g = Word(data, 10);
    const auto h = Word(data, 12);
    if (kind == SwitchUnit::Ethernet) {
        s.g = g.value_or(s.g);
        s.h = h.value_or(s.h);
    } else if (kind == SwitchUnit::VexLink) {
        if (g) {
            s.gMode = *g != 0 ? 1 : 0;
            s.g = *g != 0 ? *g : kVexLinkOff;
        }
        if (h) {
            // For example, 255 gives mode 0, 0 gives mode 1, and 60 gives mode 2 with h at 60.
            s.hMode = *h == kVexLinkOff ? 0 : (*h == 0 ? 1 : 2);
            // Off and the default show 20, as choosing them does.
            s.h = s.hMode == 2 ? *h : kVexLinkDefaultH;
        }
    }
}

std::string CNetworkFile::Path() {
    return (IAppServices::MiddlewareFolder("DATAPATH") + "/network.dat").toStdString();
}

std::optional<std::size_t> CNetworkFile::Load(const std::string& path, Image& image) {
    const auto bytes = platform::files::readFile(path);
    if (!bytes) return std::nullopt;
    image.assign(bytes->begin(), bytes->end());
    if (image.size() < kSize) image.resize(kSize, 0);
    // The size on disk, not that of the padded image, so a caller can tell a short file.
    return bytes->size();
}

bool CNetworkFile::Store(const std::string& path, const Image& image, std::error_code& ec) {
    return platform::files::writeFileAtomic(
        path, std::string_view(reinterpret_cast<const char*>(image.data()), image.size()), ec);
}

void CNetworkFile::PutArea(SwitchUnit kind, const CUnitSwitches& s, Image& image) {
    // The copies below do no bounds check. The areas lie side by side (302 to 309, 310 to 315, 316
    // to 323), so 372 bytes hold them all and storing one kind leaves the others as they were.
    if (image.size() < kSize) image.resize(kSize, 0);
    switch (kind) {
        case SwitchUnit::VexLink: {
            const uint8_t area[] = {0,
                                    Bits(s.a, s.b),
                                    0,
                                    0,
                                    static_cast<uint8_t>(s.c),
                                    static_cast<uint8_t>(s.d),
                                    static_cast<uint8_t>(VexLinkH(s)),
                                    static_cast<uint8_t>(s.gMode ? s.g : 0)};
            std::copy(std::begin(area), std::end(area), image.begin() + kVexLinkArea);
            break;
        }
        case SwitchUnit::VexNet: {
            const uint8_t area[] = {0, Bits(s.a, s.b),           0, static_cast<uint8_t>(s.d),
                                    0, static_cast<uint8_t>(s.c)};
            std::copy(std::begin(area), std::end(area), image.begin() + kVexNetArea);
            break;
        }
        case SwitchUnit::Ethernet: {
            // High byte first, unlike Word: a G of 512 is stored as 2, 0 and an H of 20 as 0, 20.
            const uint8_t area[] = {0,
                                    Bits(0, s.b),
                                    static_cast<uint8_t>(s.c),
                                    static_cast<uint8_t>(s.d),
                                    static_cast<uint8_t>(s.g >> 8),
                                    static_cast<uint8_t>(s.g),
                                    static_cast<uint8_t>(s.h >> 8),
                                    static_cast<uint8_t>(s.h)};
            std::copy(std::begin(area), std::end(area), image.begin() + kEthernetArea);
            break;
        }
    }
}

void CNetworkFile::TakeArea(SwitchUnit kind, const Image& image, CUnitSwitches& s) {
    if (image.size() < kSize) return;
    if (kind == SwitchUnit::VexNet) {
        s.a = image[kVexNetArea + 1] & 1;
        // Undoes Bits: a stored 2 gives A 0 and B 1.
        s.b = (image[kVexNetArea + 1] >> 1) & 1;
        s.d = image[kVexNetArea + 3];
        s.c = image[kVexNetArea + 5];
    } else if (kind == SwitchUnit::Ethernet) {
        s.b = (image[kEthernetArea + 1] >> 1) & 1;
        s.c = image[kEthernetArea + 2];
        s.d = image[kEthernetArea + 3];
        s.g = (image[kEthernetArea + 4] << 8) | image[kEthernetArea + 5];
        s.h = (image[kEthernetArea + 6] << 8) | image[kEthernetArea + 7];
    }
}
