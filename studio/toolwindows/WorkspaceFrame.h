#pragma once

// The workspace: a small tool window with the Project and Command trees in
// a sheet above and the description of the selected item below. It docks at
// the main window's left edge, beside the client area, so that no document
// window lies under it; the user may float it or dock it at the right edge.
// The main frame makes it at start-up (m_pWorkspace) and only shows and
// hides it; closing it hides it. The sheet with its two pages is made when
// the window is first shown or something first asks for it: most starts
// never show the workspace, and its trees are a good part of a start.
//
// GUI thread only.

#include <QDockWidget>
#include <QString>

#include "framework/window/Wnd.h"

class CPropSheet;
class CWorkSpaceText;
class QMainWindow;
class QSplitter;

class CWorkspaceFrame : public QDockWidget, public CWnd {
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 300;

    CWorkspaceFrame();
    ~CWorkspaceFrame() override;

    // Makes the window, docked at the left edge of pMainWnd and hidden,
    // 200 by 300 pixels when it first shows, and builds its client area.
    bool Create(QMainWindow* pMainWnd, const QString& caption);
    bool OnCreateClient();
    QSize sizeHint() const override { return {kWidth, kHeight}; }

    // The sheet, made when first asked for.
    CPropSheet* GetSheet();
    const QString& GetDescription() const { return m_strDescription; }
    // Shows the text in the lower pane.
    void SetDescription(const QString& text);

    QSplitter* m_wndSplitter = nullptr;
    QString m_strDescription;

    void setVisible(bool visible) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CPropSheet* m_pSheet = nullptr;
    CWorkSpaceText* m_pSheetPane = nullptr;
    CWorkSpaceText* m_pDescriptionPane = nullptr;
};
