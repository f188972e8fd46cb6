#pragma once

// A program's frame window: a QMainWindow that holds the active view, owns
// the menus, bars and accelerators of command ids, and routes commands
// through the active view, its document, itself and the application.
//
// Each command id has one QAction, shared by its menu items and tool-bar
// buttons. Update handlers set its enabled and checked state and its text:
// when a menu opens, after every command, when the application is idle and
// whenever UpdateCmdUI() is called. The same update brings the frame's bars
// up to date (status panes by id, dialog-bar controls by id).
//
// Creation (LoadFrame) loads the menu and accelerators that the program's
// resources hold under the frame's resource id, makes the client area
// (OnCreateClient: the view of the creation context), runs OnCreate, and
// hands the frame to the translation hook.
//
// Prompts: while the mouse is over a menu item (or a tool-bar button of a
// bar with fly-by prompts) the frame is sent WM_SETMESSAGESTRING with the
// command id; OnSetMessageString shows the first line of the command's
// string resource, translated, in the status bar's first pane. When the menu
// closes or the mouse leaves the bar, the idle prompt (AFX_IDS_IDLEMESSAGE,
// "Ready") comes back. Tool tips are the second line, from OnToolTipText.
//
// F6 and Shift+F6 (ID_NEXT_PANE, ID_PREV_PANE) take the keyboard focus round
// the panes of the active frame: the views of its client area.
//
// A frame that accepts dropped files (DragAcceptFiles) opens each file dropped
// on it as a document, as File Open would.
//
// Closing (the close box, ID_APP_EXIT, a close signal through the application)
// goes to OnClose(); the default asks the document to save changes and
// destroys the window. A destroyed frame deletes itself.
//
// GUI thread only.

#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "framework/command/CmdTarget.h"
#include "framework/command/CommandIds.h"
#include "framework/window/Wnd.h"

class CControlBar;
class CDockState;
class CDocument;
class CStatusBar;
class CView;
struct CCreateContext;
struct MenuItemDef;
class QAction;
class QIcon;
class QKeySequence;
class QMenu;
class QToolBar;

class CFrameWnd : public QMainWindow, public CWnd, public CCmdTarget {
public:
    CFrameWnd();
    ~CFrameWnd() override;

    // False when a step failed; the caller then deletes the frame.
    virtual bool LoadFrame(UINT nIDResource = 0, CWnd* pParentWnd = nullptr,
                           CCreateContext* pContext = nullptr);
    // Builds menus and bars; false fails the frame's creation.
    virtual bool OnCreate();
    // Makes the client area; the default puts the context's view in it.
    virtual bool OnCreateClient(CCreateContext* pContext);
    // The context's view, joined to the context's document, with control id
    // nID; the caller places it. Null when the context names no view.
    CView* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    // --- Commands ---------------------------------------------------------------
    // The menu bar from the program's menu resource; false when there is none.
    bool LoadMenu(UINT nIDResource);
    // The keys of the program's accelerator resource; false when there is none.
    // A top-level frame's keys work from every window of the program while
    // no modal dialog is open; a child frame's while its frame is active.
    bool LoadAccelTable(UINT nIDResource);
    // A top-level menu whose items are brought up to date when it opens.
    QMenu* AddMenu(const QString& title);
    // The command's action, made on first use; `text` may carry a shortcut
    // label after a tab ("&New\tCtrl+N"): only an accelerator makes it a key.
    QAction* AddCommand(QMenu* pMenu, UINT nID, const QString& text);
    void AddToolButton(QToolBar* pToolBar, UINT nID, const QIcon& icon);
    // Another key for a command (not shown in any menu).
    void AddAccelerator(const QKeySequence& key, UINT nID);
    // The place of the recent-file entries: an item with this text, shown
    // (disabled) while the list is empty.
    void AddRecentFileMenu(QMenu* pMenu, const QString& text);
    // The prompt of a command held by this frame alone: "status text\ntool tip".
    void SetCommandPrompt(UINT nID, const QString& prompt);
    QAction* GetCommandAction(UINT nID) const;
    // The command's action, made on first use (for the frame's bars).
    QAction* CommandAction(UINT nID);

    // Runs the command as its menu item would; false when no target has a
    // handler (or the command is disabled).
    bool OnCommand(UINT nID);
    virtual void UpdateCmdUI();
    // The active view (and its document), this frame, a bar with this id
    // (shows or hides it), the application.
    bool OnCmdMsg(UINT nID, CmdCode nCode, CCmdUI* pCmdUI) override;

    // --- Prompts and tool tips ------------------------------------------------
    // The status bar's first pane (this frame's, or its owner's for a child).
    CStatusBar* GetMessageBar() const;
    void SetMessageText(const QString& text);
    // The prompt of string nID, through WM_SETMESSAGESTRING.
    void SetMessageText(UINT nID);
    // WM_SETMESSAGESTRING: wParam a string id, or 0 with lParam pointing at
    // the QString to show. Returns the id shown before.
    virtual LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    // The tool tip of command nID; false when the frame has none to give.
    virtual bool OnToolTipText(UINT nID, QString& text);

    // --- Control bars ---------------------------------------------------------
    // The sides where bars may dock (CBRS_ALIGN_*).
    void EnableDocking(DWORD dwDockStyle);
    DWORD GetDockStyle() const { return m_dwDockStyle; }
    // Docks a tool bar or dialog bar at a side (AFX_IDW_DOCKBAR_*, 0: the
    // first side it and the frame allow), in a row of its own.
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0);
    void ShowControlBar(CControlBar* pBar, bool bShow, bool bDelay = false);
    // The first bar with this id, or null.
    CControlBar* GetControlBar(UINT nID) const;
    const std::vector<CControlBar*>& GetControlBars() const { return m_bars; }
    // Bar positions and visibility in the application's registry profile,
    // sections "<profileName>-Summary" and "<profileName>-Bar<n>".
    void GetDockState(CDockState& state) const;
    void SetDockState(const CDockState& state);
    void SaveBarState(const QString& profileName) const;
    void LoadBarState(const QString& profileName);
    // After the frame's size or its bars changed.
    virtual void RecalcLayout(bool bNotify = true);

    // --- Views and documents --------------------------------------------------
    void SetActiveView(CView* pView);
    CView* GetActiveView() const { return m_pActiveView; }
    // The frame whose view is active: this one, or an MDI frame's active child.
    virtual CFrameWnd* GetActiveFrame() const;
    CDocument* GetActiveDocument() const;
    // The views' initial update, then ActivateFrame when bMakeVisible.
    void InitialUpdateFrame(CDocument* pDoc, bool bMakeVisible);
    // Shows the frame (-1: as a newly shown window) and brings it forward.
    virtual void ActivateFrame(int nCmdShow = -1);
    // The document's title changed; the default leaves the title alone.
    virtual void OnUpdateFrameTitle(bool bAddToTitle);
    // The frame this one lives in (an MDI child's main frame), or null.
    virtual CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;

    // The views of the client area, in the order the focus goes round them.
    std::vector<CView*> GetPanes() const;

    void DragAcceptFiles(bool bAccept = true);
    // Local files dropped on the frame; the default brings the frame forward
    // and opens each as a document of the application.
    virtual void OnDropFiles(const QStringList& paths);

    // The class other programs find the window by, when it is the
    // program's main window (empty: none).
    void SetWindowClass(const QString& windowClass) { m_strWindowClass = windowClass; }
    const QString& GetWindowClass() const { return m_strWindowClass; }

    // Keeps the window above all others, or not; its placement stays.
    void SetTopMost(bool bTopMost);
    bool IsTopMost() const;

    virtual void OnClose();

protected:
    // The active view (then its document) and this frame's own handlers.
    virtual bool RouteCmdMsg(UINT nID, CmdCode nCode, CCmdUI* pCmdUI);
    // Shows or hides the bar with command id nID; false when there is none.
    bool OnBarCheck(UINT nID, CmdCode nCode, CCmdUI* pCmdUI);
    // A menu is about to open; the default fills the recent-file entries.
    virtual void OnInitMenuPopup(QMenu* pPopupMenu);

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QMenu* createPopupMenu() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;

private:
    friend class CControlBar;
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    void ConnectPopup(QMenu* pMenu);
    void FillMenu(QMenu* pMenu, const std::vector<MenuItemDef>& items);
    void UpdateRecentFileMenu();
    void OnNextPane(bool bNext);

    std::map<UINT, QAction*> m_actions;
    std::vector<CControlBar*> m_bars;
    CView* m_pActiveView = nullptr;
    DWORD m_dwDockStyle = 0;
    UINT m_nIDLastMessage = 0;
    QMenu* m_pRecentFileMenu = nullptr;  // holds the recent-file entries
    QString m_strWindowClass;
    QString m_strRecentFileText;  // its text while the list is empty, untranslated
};
