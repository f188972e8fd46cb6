#pragma once

// The base of every window of the programs, used as a mixin beside the Qt
// widget class that draws it:
//
//     class CMainFrame : public QMainWindow, public CWnd {
//     public:
//         CMainFrame() : CWnd(this) { MapMessage(WM_HISTORY_NEXT, &CMainFrame::OnHistoryNext); }
//         LRESULT OnHistoryNext(WPARAM, LPARAM);
//         void OnTimer(UINT_PTR nIDEvent) override;
//     };
//
// A window has a handle (HWND) from construction until DestroyWindow() or its
// destruction. Handles are never reused, so a message posted to a window that
// has gone meanwhile is dropped instead of reaching another window.
//
// The Qt class comes first among the bases, so that the window gives up its
// handle before its widget is destroyed.
//
// Threading: everything runs on the GUI thread, except PostMessage through a
// handle, which any thread may call.

#include <QString>
#include <functional>
#include <memory>

#include "framework/core/FrameworkDefs.h"

class QWidget;
class CDataExchange;
class CWnd;

// A window's handle. Only compared and passed on, never dereferenced; C
// interfaces carry it as intptr_t.
struct WindowHandle;
using HWND = WindowHandle*;

// Queues a call of the window's message handler; any thread. False when the
// handle names no window (any more).
bool PostMessage(HWND hWnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0);

class CWnd {
public:
    // `self` is the widget this window is (the derived class passes `this`).
    // Only stored here: the widget may not be constructed yet.
    explicit CWnd(QWidget* self);
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;
    virtual ~CWnd();

    QWidget* GetWidget() const { return m_pWidget; }
    HWND GetSafeHwnd() const { return m_hWnd; }
    // The window of a handle; null for a destroyed one. GUI thread.
    static CWnd* FromHandle(HWND hWnd);

    // Hides the window, stops its timers and gives up its handle (pending
    // posted messages are dropped); then PostNcDestroy(). False when it had
    // no handle.
    virtual bool DestroyWindow();

    // Control ids of child controls.
    static void SetDlgCtrlID(QWidget* control, int nID);
    static int GetDlgCtrlID(const QWidget* control);  // 0 when it has none
    // The child control with this id; controls inside child windows (other
    // CWnds, top-level windows) belong to those and are not searched.
    QWidget* GetDlgItem(int nID) const;

    // A short text naming the window's role ("PROG", "Chart"), which saved
    // screen layouts use to recognise the window; empty when it has none.
    void SetWindowTag(const QString& tag);
    QString GetWindowTag() const;

    // Timers by id on the framework clock. Setting an id that runs restarts
    // it with the new period. Killing an unknown id returns false.
    bool SetTimer(UINT_PTR nIDEvent, UINT nElapse);
    bool KillTimer(UINT_PTR nIDEvent);
    virtual void OnTimer(UINT_PTR nIDEvent);

    // A posted message runs later from the event loop, in posting order,
    // never inside the poster's call, nor inside a wait that blocks the
    // window (framework/queue/ModalWait.h). A sent message is a direct call.
    bool PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    // Whether the window's message map has a handler for the message.
    bool HandlesMessage(UINT message) const;

    // Moves the members into the controls (false), or takes the controls'
    // values back and checks them (true: false when one was refused, after
    // the user was told). The exchanges are the window's DoDataExchange.
    bool UpdateData(bool bSaveAndValidate = true);

    // A message box owned by this window (caption: the program's name when
    // empty); returns the button's result id.
    int MessageBox(const QString& text, const QString& caption = QString(), UINT nType = MB_OK);

protected:
    // The window's exchanges between members and controls (DataExchange.h);
    // none by default.
    virtual void DoDataExchange(CDataExchange* pDX);

    using MessageHandler = std::function<LRESULT(WPARAM, LPARAM)>;

    // The message map: which handler a message id runs.
    void MapMessage(UINT message, MessageHandler handler);
    template <class T>
    void MapMessage(UINT message, LRESULT (T::*handler)(WPARAM, LPARAM)) {
        T* self = static_cast<T*>(this);
        MapMessage(message, [self, handler](WPARAM wParam, LPARAM lParam) {
            return (self->*handler)(wParam, lParam);
        });
    }

    // Runs the mapped handler; messages without one go to DefWindowProc.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // Last call on a destroyed window; a window that owns itself deletes
    // itself here (with deleteLater(), as it may be inside its own handler).
    virtual void PostNcDestroy();

    // Gives a destroyed window a new handle (a modeless dialog created again).
    void CreateHandle();

private:
    friend bool PostMessage(HWND, UINT, WPARAM, LPARAM);
    static void Deliver(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
    void ReleaseHandle();

    struct Private;
    QWidget* m_pWidget;
    HWND m_hWnd = nullptr;
    std::unique_ptr<Private> m_p;
};
