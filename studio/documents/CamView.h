#pragma once

// The Cam List: one row per cam profile with its number, a check box that
// marks it for download and its size (its point steps), below a row with
// the total size of the marked profiles, which is what Download Cam sends.
// Ticking a box marks the profile; a click on a profile's row makes it the
// current row, and a double click opens the Electronic Cam dialog on it.
//
// GUI thread only.

#include "framework/doc/View.h"

class CCamDoc;
class CGridCtrl;

class CCamView : public CView {
public:
    CCamView();

    CCamDoc* GetCamDoc() const;
    CGridCtrl* GetGrid() const { return m_grid; }
    int GetDownloadTotal() const { return m_nDownloadTotal; }

    // Refills the grid from the document.
    void OnUpdate(CView* pSender, LPARAM lHint, void* pHint) override;

private:
    void OnAfterEdit(int nRow, int nCol);
    void OnClick();
    void OnDblClick();
    void ShowTotal();

    CGridCtrl* m_grid;
    int m_nDownloadTotal = 0;
};
