#include "studio/support/LabelGradient.h"

#include <algorithm>

std::vector<GradientStrip> GradientStrips(int left, int width, uint32_t leftColor, uint32_t rightColor,
                                          int nStrips) {
    std::vector<GradientStrip> strips;
    if (width <= 0) return strips;
    nStrips = std::min(nStrips, width);
    const int divisor = std::max(nStrips, 1);
    const int stripWidth = width / divisor;
    int current[3];
    int step[3];
    for (int c = 0; c < 3; ++c) {
        const int from = static_cast<int>((leftColor >> (8 * c)) & 0xFF);
        const int to = static_cast<int>((rightColor >> (8 * c)) & 0xFF);
        current[c] = from << 8;
        step[c] = (to - from) * 256 / divisor;
    }
    for (int i = 0; i < nStrips; ++i) {
        GradientStrip strip;
        strip.left = left + i * stripWidth;
        // Each strip reaches one pixel past its right edge, so that no seam
        // shows; the last one ends at the label's right edge.
        strip.right = i == nStrips - 1 ? left + width : strip.left + stripWidth + 1;
        for (int c = 0; c < 3; ++c) strip.color |= static_cast<uint32_t>((current[c] >> 8) & 0xFF) << (8 * c);
        strips.push_back(strip);
        for (int c = 0; c < 3; ++c) current[c] += step[c];
    }
    return strips;
}
