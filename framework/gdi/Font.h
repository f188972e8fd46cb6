#pragma once

// Fonts as the programs describe them: a LOGFONT (the fields and meanings
// programs store in the registry) and a CFont made from one.
//
// Height: negative, the character height in pixels; positive, the cell
// height; 0 lets the system choose. Weight: 100 to 900, 400 normal and 700
// bold; 0 the default. An all-zero description is the system's default font.

#include <cstdint>
#include <memory>

class QFont;

constexpr int LF_FACESIZE = 32;
constexpr uint8_t ANSI_CHARSET = 0;
constexpr uint8_t DEFAULT_CHARSET = 1;
constexpr int32_t FW_NORMAL = 400;
constexpr int32_t FW_BOLD = 700;

struct LOGFONT {
    int32_t lfHeight = 0;
    int32_t lfWidth = 0;
    int32_t lfEscapement = 0;
    int32_t lfOrientation = 0;
    int32_t lfWeight = 0;
    uint8_t lfItalic = 0;
    uint8_t lfUnderline = 0;
    uint8_t lfStrikeOut = 0;
    uint8_t lfCharSet = 0;
    uint8_t lfOutPrecision = 0;
    uint8_t lfClipPrecision = 0;
    uint8_t lfQuality = 0;
    uint8_t lfPitchAndFamily = 0;
    char lfFaceName[LF_FACESIZE] = {};  // UTF-8, NUL-terminated

    bool operator==(const LOGFONT&) const = default;
};

// The Qt font a description stands for, and back. A face name longer than
// the field is cut at a character boundary.
QFont FontFromLogFont(const LOGFONT& lf);
LOGFONT LogFontFromFont(const QFont& font);

class CFont {
public:
    CFont();
    ~CFont();
    CFont(const CFont&) = delete;
    CFont& operator=(const CFont&) = delete;

    bool CreateFontIndirect(const LOGFONT* lpLogFont);
    bool DeleteObject();  // false when there was no font
    bool GetLogFont(LOGFONT* pLogFont) const;
    bool IsCreated() const { return m_pFont != nullptr; }
    const QFont& GetQFont() const;  // only when created

private:
    std::unique_ptr<QFont> m_pFont;
    LOGFONT m_lf;
};
