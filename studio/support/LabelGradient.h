#pragma once

// The strips of a label's horizontal gradient: at most `nStrips` strips of
// equal width from the left edge, the last one reaching the right edge,
// each one colour; the colours step from `left` to `right` in fixed point
// with 8 fractional bits. Colours are 0x00BBGGRR. Window-free, so that the
// arithmetic is tested by itself.

#include <cstdint>
#include <vector>

struct GradientStrip {
    int left = 0;
    int right = 0;  // exclusive
    uint32_t color = 0;
};

std::vector<GradientStrip> GradientStrips(int left, int width, uint32_t leftColor, uint32_t rightColor,
                                          int nStrips = 100);
