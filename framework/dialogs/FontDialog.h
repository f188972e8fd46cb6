#pragma once

// The font dialog, run through the modal-loop service.
//
//     CFontDialog dlg(&m_lf, CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT);
//     if (dlg.DoModal() == IDOK) dlg.GetCurrentFont(&m_lf);

#include "framework/core/FrameworkDefs.h"
#include "framework/gdi/Font.h"

class QWidget;

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;

class CFontDialog {
public:
    // Starts from *lplfInitial when given, else from the default font.
    explicit CFontDialog(const LOGFONT* lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                         QWidget* pParentWnd = nullptr);

    // IDOK when a font was chosen (m_lf then holds it), IDCANCEL otherwise.
    INT_PTR DoModal();
    void GetCurrentFont(LOGFONT* lplf) const;

    LOGFONT m_lf;

private:
    DWORD m_dwFlags;
    QWidget* m_pParent;
};
