#pragma once

// The workspace: a small floating tool window with the Project and Command
// trees in a sheet above and the description of the selected item below.
// The main frame makes it at start-up (m_pWorkspace) and only shows and
// hides it; closing it hides it. The sheet with its two pages is made when
// the window is first shown or something first asks for it: most starts
// never show the workspace, and its trees are a good part of a start.
//
// GUI thread only.

#include <QString>
#include <QWidget>

#include "framework/window/Wnd.h"

class CPropSheet;
class CWorkSpaceText;
class QSplitter;

class CWorkspaceFrame : public QWidget, public CWnd {
public:
    CWorkspaceFrame();
    ~CWorkspaceFrame() override;

    // Makes the window, owned by pParentWnd, hidden, at (0, 0) and 200 by
    // 300 pixels, and builds its client area.
    bool Create(QWidget* pParentWnd, const QString& caption);
    bool OnCreateClient();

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
