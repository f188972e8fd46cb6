#pragma once

// The software switches of a VEXTOR LINK, VEXTOR NET or Ethernet unit: the
// 14-byte switch block (struct 208) that commands 95 and 96 carry, and the
// unit's area of network.dat, the 372-byte initial-settings file of the
// network service board, whose other bytes belong to the board and are
// carried over as the file holds them (all of them, when it holds more or
// fewer than its 372).
//
// Plain values and functions; any thread.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <vector>

enum class SwitchUnit { VexLink, VexNet, Ethernet };

struct CUnitSwitches {
    // The settings as the dialogs of New start them.
    static CUnitSwitches New(SwitchUnit kind);

    int unit = 0;
    int a = 0;  // switch A (0/1)
    int b = 0;  // switch B (0/1)
    int c = 1;
    int d = 0;
    int g = 0;
    int h = 0;
    int gMode = 0;  // VEXTOR LINK: 0 G off, 1 G on
    int hMode = 0;  // VEXTOR LINK: 0 H off, 1 the default, 2 the value H
};

inline constexpr uint16_t kStructUnitSwitches = 208;
inline constexpr std::size_t kUnitSwitchesSize = 14;
// VEXTOR LINK: H off is written as 255, G off reads back as 255 and H off
// and the default show 20.
inline constexpr int kVexLinkOff = 255;
inline constexpr int kVexLinkDefaultH = 20;

std::vector<uint8_t> SwitchBlock(SwitchUnit kind, const CUnitSwitches& s);
// Takes the switches from a block read from the unit (the unit number
// stays); a block too short for a field leaves it.
void ReadSwitchBlock(SwitchUnit kind, std::span<const uint8_t> data, CUnitSwitches& s);

class CNetworkFile {
public:
    static constexpr std::size_t kSize = 372;
    // The file's bytes: at least 372, all of a longer file's.
    using Image = std::vector<uint8_t>;
    static Image NewImage() { return Image(kSize, 0); }

    // network.dat in the middleware's writable folder.
    static std::string Path();
    // The file's bytes replace the image, a shorter file's followed by
    // zeros up to 372 bytes; the size of the file, or nullopt (the image
    // unchanged) when it cannot be read.
    static std::optional<std::size_t> Load(const std::string& path, Image& image);
    // The whole image, written beside the file and then put in its place,
    // so that a failed write leaves the file that was there.
    static bool Store(const std::string& path, const Image& image, std::error_code& ec);

    // The unit's own area of the image, in both directions; VEXTOR LINK
    // takes nothing from the file. PutArea makes a shorter image 372 bytes
    // long first; TakeArea takes nothing from one.
    static void PutArea(SwitchUnit kind, const CUnitSwitches& s, Image& image);
    static void TakeArea(SwitchUnit kind, const Image& image, CUnitSwitches& s);
};
