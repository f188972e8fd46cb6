// The window-free parts of the label and picture controls: the label's
// gradient strips, and the walk over a GIF's blocks with the one-frame
// files made from them.

#include <gtest/gtest.h>

#include "studio/support/GifLayout.h"
#include "studio/support/LabelGradient.h"
#include "studio/tests/GifFixture.h"

namespace {

using giffixture::Frame;
using giffixture::Gif;

TEST(LabelGradient, StripsFollowTheWidth) {
    // Narrower than 100 pixels: a strip per pixel, each one pixel wider
    // than its place so that no seam shows, the last ending at the edge.
    auto strips = GradientStrips(0, 50, 0x000000, 0xFFFFFF);
    ASSERT_EQ(strips.size(), 50u);
    EXPECT_EQ(strips[0].left, 0);
    EXPECT_EQ(strips[0].right, 2);
    EXPECT_EQ(strips[49].left, 49);
    EXPECT_EQ(strips[49].right, 50);
    EXPECT_EQ(strips[0].color, 0x000000u);
    // 255 * 256 / 50 = 1305 per strip: strip 1 is 1305 >> 8 = 5 in each component.
    EXPECT_EQ(strips[1].color, 0x050505u);

    strips = GradientStrips(10, 250, 0x0000FF, 0xFF0000);
    ASSERT_EQ(strips.size(), 100u);
    EXPECT_EQ(strips[0].left, 10);
    EXPECT_EQ(strips[0].right, 13);
    EXPECT_EQ(strips[98].left, 10 + 98 * 2);
    EXPECT_EQ(strips[99].left, 10 + 99 * 2);
    EXPECT_EQ(strips[99].right, 260);  // the rest of the width
    EXPECT_EQ(strips[0].color, 0x0000FFu);
    // Red falls by 255 * 256 / 100 = 652 per strip, blue rises as much.
    EXPECT_EQ(strips[99].color, ((99 * 652) >> 8) << 16 | ((0xFF00 - 99 * 652) >> 8));

    EXPECT_TRUE(GradientStrips(0, 0, 0, 0).empty());
    EXPECT_EQ(GradientStrips(0, 1, 0x123456, 0).size(), 1u);
}

TEST(GifLayout, FramesWithTheirControlExtensions) {
    const QByteArray data =
        Gif(4, 3,
            {Frame{0, 0, 4, 3, 1, 10, 2}, Frame{1, 1, 2, 1, 2, std::nullopt, 0}, Frame{2, 0, 2, 2, 3, 0, 3}});
    const GifLayout layout = ParseGif(data);
    ASSERT_TRUE(layout.bGif);
    EXPECT_EQ(layout.width, 4);
    EXPECT_EQ(layout.height, 3);
    EXPECT_EQ(layout.globalTableSize, 12);
    EXPECT_EQ(layout.background, 0xFFFFFFu);
    ASSERT_EQ(layout.frames.size(), 3u);
    EXPECT_EQ(layout.frames[0].delay, 10);
    EXPECT_EQ(layout.frames[0].disposal, 2);
    EXPECT_EQ(layout.frames[1].delay, -1);
    EXPECT_EQ(layout.frames[1].left, 1);
    EXPECT_EQ(layout.frames[1].top, 1);
    EXPECT_EQ(layout.frames[1].width, 2);
    EXPECT_EQ(layout.frames[2].disposal, 3);
    EXPECT_EQ(layout.frames[2].delay, 0);
    // The first frame starts at its control extension, right after the table.
    EXPECT_EQ(layout.frames[0].begin, 13 + 12);
    EXPECT_EQ(data[layout.frames[0].begin], '!');
    EXPECT_EQ(data[layout.frames[1].begin], ',');

    // A one-frame file: screen and table, the frame's bytes, the trailer.
    const QByteArray one = GifFrameFile(data, layout, layout.frames[1]);
    EXPECT_EQ(one, giffixture::ScreenHeader(4, 3) +
                       giffixture::FrameBytes(Frame{1, 1, 2, 1, 2, std::nullopt, 0}) + ';');
}

TEST(GifLayout, ExtensionsBetweenAndBlocksPastTheData) {
    QByteArray data = giffixture::ScreenHeader(2, 2);
    // An application extension (a loop count) and a comment are skipped.
    data += QByteArray::fromHex("21FF0B") + "NETSCAPE2.0" + QByteArray::fromHex("0301000000");
    data += giffixture::FrameBytes(Frame{0, 0, 2, 2, 1, 5, 0});
    data += QByteArray::fromHex("21FE0361626300");
    const QByteArray second = giffixture::FrameBytes(Frame{0, 0, 2, 2, 2, 7, 0});
    data += second + ';';
    EXPECT_EQ(ParseGif(data).frames.size(), 2u);

    // The last image's data cut short: its block ends past the data and the
    // walk ends before it.
    QByteArray cut = data.left(data.size() - 4);
    EXPECT_EQ(ParseGif(cut).frames.size(), 1u);
    // A sub-block count that points past the end.
    QByteArray overlong = giffixture::ScreenHeader(2, 2) + QByteArray::fromHex("2C000000000200020000027F01");
    EXPECT_TRUE(ParseGif(overlong).frames.empty());
    // A global table longer than the data, and data that are no GIF.
    EXPECT_TRUE(ParseGif(giffixture::ScreenHeader(2, 2).left(16)).frames.empty());
    EXPECT_FALSE(ParseGif(QByteArray::fromHex("FFD8FFE0")).bGif);
}

TEST(GifLayout, FrameTimes) {
    const std::pair<int, int> cases[] = {{-1, 100}, {0, 100}, {4, 100}, {5, 50}, {50, 500}};
    for (const auto& [delay, ms] : cases) EXPECT_EQ(GifFrameMs(delay), ms) << delay;
}

}  // namespace
