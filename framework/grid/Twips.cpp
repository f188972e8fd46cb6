/*
 * Converts between twips and pixels through one rounding routine, MulDiv. The X and Y forms add
 * the screen's resolution, which is read on first use and then kept.
 */
#include "framework/grid/Twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr int kTwipsPerInch = 1440;
constexpr int kFallbackPixelsPerInch = 96;

int ReadScreenPixelsPerInch(bool horizontal) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return kFallbackPixelsPerInch;
    const double dpi = horizontal ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY();
    return dpi > 0 ? static_cast<int>(dpi + 0.5) : kFallbackPixelsPerInch;
}

}  // namespace

int MulDiv(int nNumber, int nNumerator, int nDenominator) {
    if (nDenominator == 0) return -1;
    const int64_t product = static_cast<int64_t>(nNumber) * nNumerator;
    int64_t quotient = product / nDenominator;
    const int64_t remainder = product % nDenominator;
    // Division truncates towards zero, so a remainder of at least half the divisor moves the
    // quotient one step outwards: 7 * 1 / 2 gives 3, remainder 1, and becomes 4. The direction
    // comes from the operands' signs, because the quotient may be 0, as in -1 * 1 / 2, which
    // becomes -1.
    if (2 * std::llabs(remainder) >= std::llabs(static_cast<int64_t>(nDenominator)))
        quotient += ((product < 0) != (nDenominator < 0)) ? -1 : 1;
    if (quotient > INT_MAX || quotient < INT_MIN) return -1;
    return static_cast<int>(quotient);
}

int TwipsToPixels(double twips, int pixelsPerInch) {
    // Out-of-range values saturate rather than overflow the conversion.
    const int whole = twips >= INT_MAX ? INT_MAX : twips <= INT_MIN ? INT_MIN : static_cast<int>(twips);
    return MulDiv(pixelsPerInch, whole, kTwipsPerInch);
}

int PixelsToTwips(int pixels, int pixelsPerInch) {
    return MulDiv(pixels, kTwipsPerInch, pixelsPerInch);
}

int GetScreenPixelsPerInch(bool bHorizontal) {
    // The first call fixes both values for the whole run; made before there is a screen, it would
    // keep the fallback.
    static const int horizontal = ReadScreenPixelsPerInch(true);
    static const int vertical = ReadScreenPixelsPerInch(false);
    return bHorizontal ? horizontal : vertical;
}

int TwipsToPixelsX(double twips) {
    return TwipsToPixels(twips, GetScreenPixelsPerInch(true));
}

int TwipsToPixelsY(double twips) {
    return TwipsToPixels(twips, GetScreenPixelsPerInch(false));
}

int PixelsToTwipsX(int pixels) {
    return PixelsToTwips(pixels, GetScreenPixelsPerInch(true));
}

int PixelsToTwipsY(int pixels) {
    return PixelsToTwips(pixels, GetScreenPixelsPerInch(false));
}
