#pragma once

// The block structure of a GIF file, walked without decoding any picture:
// the logical screen, the global colour table, and each graphic block (an
// image or a plain text, with the graphic control extension before it) with
// the byte range that makes it a picture of its own. Every step checks that
// its block ends inside the data; a block that would not ends the walk, and
// so does the trailer or anything unknown. Window-free.

#include <QByteArray>
#include <cstdint>
#include <vector>

struct GifFrameBlock {
    int begin = 0;  // the graphic control extension, or the image without one
    int end = 0;    // past the image data's terminator
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    int delay = -1;  // hundredths of a second; -1 without a control extension
    int disposal = 0;
};

struct GifLayout {
    bool bGif = false;
    int width = 0;  // the logical screen
    int height = 0;
    int globalTableSize = 0;  // bytes
    bool bHasBackground = false;
    uint32_t background = 0;  // 0x00BBGGRR of the background index
    std::vector<GifFrameBlock> frames;
};

// Any data: bGif is false for data that do not begin with "GIF" or are
// shorter than a header and screen descriptor.
GifLayout ParseGif(const QByteArray& data);

// A stand-alone GIF of one frame: header, screen descriptor and global
// colour table of the file, the frame's bytes, the trailer.
QByteArray GifFrameFile(const QByteArray& data, const GifLayout& layout, const GifFrameBlock& frame);

// How long a frame stays: its delay, or 100 ms for a delay of 4 or less.
int GifFrameMs(int delay);
