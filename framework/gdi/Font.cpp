/*
 * Turns LOGFONT descriptions into Qt fonts and back, and lets a CFont keep a description together
 * with the QFont built from it.
 */
#include "framework/gdi/Font.h"

#include <QApplication>
#include <QFont>
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/text/Text.h"

QFont FontFromLogFont(const LOGFONT& lf) {
    QFont font = QApplication::font();
    if (lf.lfFaceName[0])
        font.setFamily(QString::fromUtf8(lf.lfFaceName, strnlen(lf.lfFaceName, LF_FACESIZE)));
    // The sign is dropped: -13 and 13 both set a size of 13 pixels.
    if (lf.lfHeight != 0) font.setPixelSize(std::abs(lf.lfHeight));
    if (lf.lfWeight != 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.lfWeight, 100, 900)));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

LOGFONT LogFontFromFont(const QFont& font) {
    LOGFONT lf;
    if (font.pixelSize() > 0) lf.lfHeight = -font.pixelSize();
    // A QFont is sized in pixels or in points, and the other size reads -1, so one of these two
    // lines applies. Points become pixels at 96 to the inch, rounded: 10 points give 13.33 + 0.5,
    // cut to 13 and stored as -13.
    if (font.pointSizeF() > 0) lf.lfHeight = -static_cast<int32_t>(font.pointSizeF() * 96.0 / 72.0 + 0.5);
    lf.lfWeight = static_cast<int32_t>(font.weight());
    lf.lfItalic = font.italic() ? 1 : 0;
    lf.lfUnderline = font.underline() ? 1 : 0;
    lf.lfStrikeOut = font.strikeOut() ? 1 : 0;
    lf.lfCharSet = DEFAULT_CHARSET;
    const std::string family = font.family().toStdString();
    // Leaves one byte for the NUL, which the zero-filled array already holds.
    const std::string_view face = platform::text::truncateUtf8(family, LF_FACESIZE - 1);
    std::memcpy(lf.lfFaceName, face.data(), face.size());
    return lf;
}

CFont::CFont() = default;
CFont::~CFont() = default;

bool CFont::CreateFontIndirect(const LOGFONT* lpLogFont) {
    if (!lpLogFont) return false;
    m_lf = *lpLogFont;
    m_pFont = std::make_unique<QFont>(FontFromLogFont(m_lf));
    return true;
}

bool CFont::DeleteObject() {
    const bool had = m_pFont != nullptr;
    m_pFont.reset();
    return had;
}

bool CFont::GetLogFont(LOGFONT* pLogFont) const {
    if (!m_pFont || !pLogFont) return false;
    *pLogFont = m_lf;
    return true;
}

const QFont& CFont::GetQFont() const {
    return *m_pFont;
}
