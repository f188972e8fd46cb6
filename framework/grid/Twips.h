#pragma once

// Twips (1/1440 inch) to screen pixels and back. Programs give sizes of grid
// columns and rows, and of the windows around them, in twips; the screen
// works in pixels at its logical resolution.
//
// The pure forms take the resolution; the X and Y forms use the screen's,
// read once and kept (GUI thread).

// number * numerator / denominator with a 64-bit intermediate, rounded to the
// nearest integer (halves away from zero); -1 when the denominator is 0 or
// the result does not fit an int.
int MulDiv(int nNumber, int nNumerator, int nDenominator);

// The twips are truncated to an integer first.
int TwipsToPixels(double twips, int pixelsPerInch);
int PixelsToTwips(int pixels, int pixelsPerInch);

// The primary screen's logical pixels per inch (96 without a screen).
int GetScreenPixelsPerInch(bool bHorizontal);

int TwipsToPixelsX(double twips);
int TwipsToPixelsY(double twips);
int PixelsToTwipsX(int pixels);
int PixelsToTwipsY(int pixels);
