#pragma once

// Small GIF files written out by the tests: a logical screen with a global
// table of four colours (0 white, 1 red, 2 green, 3 blue) and frames of one
// colour each, with or without a graphic control extension. The image data
// are real LZW codes (a clear code before every two pixels keeps the codes
// three bits wide), so that a decoder reads them.

#include <QByteArray>
#include <initializer_list>
#include <optional>

namespace giffixture {

struct Frame {
    int left = 0;
    int top = 0;
    int width = 1;
    int height = 1;
    int colour = 1;
    std::optional<int> delay;  // with a graphic control extension
    int disposal = 0;
};

inline void Word(QByteArray& out, int value) {
    out += char(value & 0xFF);
    out += char((value >> 8) & 0xFF);
}

inline QByteArray ImageData(int pixels, int colour) {
    QByteArray codes;
    unsigned acc = 0;
    int bits = 0;
    QByteArray packed;
    const auto put = [&](int code) {
        acc |= unsigned(code) << bits;
        bits += 3;
        while (bits >= 8) {
            packed += char(acc & 0xFF);
            acc >>= 8;
            bits -= 8;
        }
    };
    for (int i = 0; i < pixels; ++i) {
        if (i % 2 == 0) put(4);
        put(colour);
    }
    put(5);
    if (bits) packed += char(acc & 0xFF);
    QByteArray out(1, char(2));  // LZW code size
    for (qsizetype at = 0; at < packed.size(); at += 255) {
        const QByteArray chunk = packed.mid(at, 255);
        out += char(chunk.size());
        out += chunk;
    }
    out += char(0);
    return out;
}

inline QByteArray ScreenHeader(int width, int height) {
    QByteArray out("GIF89a");
    Word(out, width);
    Word(out, height);
    out += char(0x81);  // global table of 4 entries
    out += char(0);
    out += char(0);
    out += QByteArray::fromHex("FFFFFFFF000000FF000000FF");
    return out;
}

inline QByteArray FrameBytes(const Frame& f) {
    QByteArray out;
    if (f.delay) {
        out += QByteArray::fromHex("21F904");
        out += char((f.disposal & 7) << 2);
        Word(out, *f.delay);
        out += char(0);
        out += char(0);
    }
    out += ',';
    Word(out, f.left);
    Word(out, f.top);
    Word(out, f.width);
    Word(out, f.height);
    out += char(0);
    out += ImageData(f.width * f.height, f.colour);
    return out;
}

inline QByteArray Gif(int width, int height, std::initializer_list<Frame> frames) {
    QByteArray out = ScreenHeader(width, height);
    for (const Frame& f : frames) out += FrameBytes(f);
    out += ';';
    return out;
}

}  // namespace giffixture
