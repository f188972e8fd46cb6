/*
 * Walks a GIF's blocks by their lengths and cuts single frames out as files of their own. ParseGif
 * reads the fixed header and the global colour table, then moves from block to block, using
 * SkipSubBlocks for data of variable length. A graphic control extension is held in `pending`
 * until the next image or plain text takes it over. GifFrameFile relies on the offsets ParseGif
 * found, so it must be given the same data.
 */
#include "studio/support/GifLayout.h"

namespace {

constexpr int kHeaderSize = 6;
constexpr int kScreenEnd = 13;  // header and logical screen descriptor
constexpr int kShortDelayLimit = 4;
constexpr int kShortDelayMs = 100;

int Byte(const QByteArray& data, int at) {
    return static_cast<unsigned char>(data[at]);
}

int Word(const QByteArray& data, int at) {
    // Low byte first: 0x2C 0x01 gives 300.
    return Byte(data, at) | Byte(data, at + 1) << 8;
}

int TableSize(int packed) {
    // The low three bits hold the exponent less one: 7 gives 256 entries of three bytes, 768 in
    // all.
    return 3 * (1 << ((packed & 7) + 1));
}

// Past the data sub-blocks that start at `at`; -1 when they run past the data.
int SkipSubBlocks(const QByteArray& data, int at) {
    while (at < data.size()) {
        const int count = Byte(data, at);
        at += 1 + count;
        if (count == 0) return at;
    }
    return -1;
}

}  // namespace

GifLayout ParseGif(const QByteArray& data) {
    GifLayout layout;
    if (!data.startsWith("GIF") || data.size() < kScreenEnd) return layout;
    layout.bGif = true;
    layout.width = Word(data, kHeaderSize);
    layout.height = Word(data, kHeaderSize + 2);
    const int packed = Byte(data, kHeaderSize + 4);
    int at = kScreenEnd;
    if (packed & 0x80) {
        layout.globalTableSize = TableSize(packed);
        const int index = Byte(data, kHeaderSize + 5);
        // A table that is cut off ends the parse with its size set, but no background and no
        // frames.
        if (kScreenEnd + layout.globalTableSize > data.size()) return layout;
        const int entry = kScreenEnd + 3 * index;
        layout.bHasBackground = true;
        layout.background = static_cast<uint32_t>(Byte(data, entry) | Byte(data, entry + 1) << 8 |
                                                  Byte(data, entry + 2) << 16);
        at += layout.globalTableSize;
    }

    GifFrameBlock pending;
    bool hasControl = false;
    while (at < data.size()) {
        const int introducer = Byte(data, at);
        const int label = at + 1 < data.size() ? Byte(data, at + 1) : -1;
        int next = -1;
        bool graphic = false;
        GifFrameBlock block = pending;
        if (introducer == '!' && label == 0xF9) {
            next = at + 8;
            if (next <= data.size()) {
                // A second control extension before a graphic replaces the first. Comment and
                // application extensions leave `pending` alone, so one standing between control
                // and image falls inside the frame's byte range.
                pending = GifFrameBlock{};
                pending.begin = at;
                // Bits 2 to 4: a packed byte of 0x09 gives 2.
                pending.disposal = (Byte(data, at + 3) >> 2) & 7;
                pending.delay = Word(data, at + 4);
                hasControl = true;
            }
        } else if (introducer == '!' && label == 0x01) {
            // Introducer, label, length byte and 12 fixed bytes make 15 before the text's
            // sub-blocks.
            next = at + 15 <= data.size() ? SkipSubBlocks(data, at + 15) : -1;
            if (next > 0) {
                block.left = Word(data, at + 3);
                block.top = Word(data, at + 5);
                block.width = Word(data, at + 7);
                block.height = Word(data, at + 9);
            }
            graphic = true;
        } else if (introducer == '!' && label == 0xFF) {
            // Here the fixed part is 11 bytes, so the sub-blocks start at 14.
            next = at + 14 <= data.size() ? SkipSubBlocks(data, at + 14) : -1;
        } else if (introducer == '!' && label == 0xFE) {
            next = SkipSubBlocks(data, at + 2);
        } else if (introducer == ',') {
            if (at + 10 <= data.size()) {
                block.left = Word(data, at + 1);
                block.top = Word(data, at + 3);
                block.width = Word(data, at + 5);
                block.height = Word(data, at + 7);
                const int imagePacked = Byte(data, at + 9);
                const int afterTable = at + 10 + (imagePacked & 0x80 ? TableSize(imagePacked) : 0);
                // The LZW code size, then the image data.
                next = afterTable + 1 <= data.size() ? SkipSubBlocks(data, afterTable + 1) : -1;
            }
            graphic = true;
        } else {
            break;  // the trailer, or a block this walk does not know
        }
        // The control extension sets `next` before its length is checked; the second test stops
        // the walk when it is cut off.
        if (next < 0 || next > data.size()) break;
        if (graphic) {
            if (!hasControl) {
                block.begin = at;
                block.delay = -1;
                block.disposal = 0;
            }
            block.end = next;
            layout.frames.push_back(block);
            pending = GifFrameBlock{};
            hasControl = false;
        }
        at = next;
    }
    return layout;
}

QByteArray GifFrameFile(const QByteArray& data, const GifLayout& layout, const GifFrameBlock& frame) {
    QByteArray file = data.left(kScreenEnd + layout.globalTableSize);
    file += data.mid(frame.begin, frame.end - frame.begin);
    file += ';';
    return file;
}

int GifFrameMs(int delay) {
    // A delay of 4 gives 100 ms but 5 gives 50 ms; the -1 of a frame without a control extension
    // also gives 100 ms.
    return delay <= kShortDelayLimit ? kShortDelayMs : delay * 10;
}
