#pragma once

// A program's frame window: a QMainWindow that holds the active view, owns
// the menus, tool bars and accelerators of command ids, and routes commands
// through the active view, its document, itself and the application.
//
// Each command id has one QAction, shared by its menu items and tool-bar
// buttons. Update handlers set its enabled and checked state: when a menu
// opens, after every command, and whenever UpdateCmdUI() is called.
//
// Closing (the close box, ID_APP_EXIT, SIGTERM through the application)
// goes to OnClose(); the default asks the document to save changes and
// destroys the window. A destroyed frame deletes itself.
//
// GUI thread only.

#include <QMainWindow>
#include <QString>
#include <map>

#include "framework/command/CmdTarget.h"
#include "framework/window/Wnd.h"

class CDocument;
class CView;
class QAction;
class QIcon;
class QKeySequence;
class QMenu;
class QToolBar;

class CFrameWnd : public QMainWindow, public CWnd, public CCmdTarget {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // Runs OnCreate; false when it failed.
    bool LoadFrame();
    // Builds menus and bars; false fails the frame's creation.
    virtual bool OnCreate();

    // --- Commands ---------------------------------------------------------------
    // A top-level menu whose items are brought up to date when it opens.
    QMenu* AddMenu(const QString& title);
    // The command's action, made on first use; `text` may carry a shortcut
    // label after a tab ("&New\tCtrl+N").
    QAction* AddCommand(QMenu* pMenu, UINT nID, const QString& text);
    void AddToolButton(QToolBar* pToolBar, UINT nID, const QIcon& icon);
    // Another key for a command (not shown in any menu).
    void AddAccelerator(const QKeySequence& key, UINT nID);
    // The prompt of a command: "status text\ntool tip".
    void SetCommandPrompt(UINT nID, const QString& prompt);
    QAction* GetCommandAction(UINT nID) const;

    // Runs the command as its menu item would; false when no target has a
    // handler (or the command is disabled).
    bool OnCommand(UINT nID);
    void UpdateCmdUI();
    bool OnCmdMsg(UINT nID, CmdCode nCode, CCmdUI* pCmdUI) override;

    // --- Views and documents --------------------------------------------------
    void SetActiveView(CView* pView);
    CView* GetActiveView() const { return m_pActiveView; }
    CDocument* GetActiveDocument() const;
    // The views' initial update, then ActivateFrame when bMakeVisible.
    void InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible);
    // Shows the frame (-1: as a newly shown window) and brings it forward.
    virtual void ActivateFrame(int nCmdShow = -1);

    // Keeps the window above all others, or not; its placement stays.
    void SetTopMost(bool bTopMost);
    bool IsTopMost() const;

    virtual void OnClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void PostNcDestroy() override;

private:
    QAction* Action(UINT nID);

    std::map<UINT, QAction*> m_actions;
    CView* m_pActiveView = nullptr;
};
