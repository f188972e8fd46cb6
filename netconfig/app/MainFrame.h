#pragma once

// QF-Net's frame: the connection status and the PLC's operating mode in two
// status panes, the subscription to the operating mode of the PLC the view
// has open, the poll of a PLC another program holds locked, the "&Network"
// menu the view adds and removes, and the window's placement.
//
// GUI thread only; the middleware reports modes on this thread.

#include <QString>
#include <cstdint>
#include <string>

#include "framework/bars/StatusBar.h"
#include "framework/bars/ToolBar.h"
#include "framework/frame/FrameWnd.h"
#include "platform/message/MessageListener.h"
#include "views/NetViewFrame.h"

class CDialog;
class QMenu;

class CMainFrame : public CFrameWnd, public INetViewFrame {
public:
    CMainFrame();
    ~CMainFrame() override;

    bool OnCreate() override;
    void OnClose() override;
    // A frame without a saved placement is first shown in the middle of
    // the screen, not where the window manager finds room (its corner, over
    // the program that started this one).
    void ActivateFrame(int nCmdShow = -1) override;
    // "<document> - QF-NET: PLC Network Configuration Tool": other programs
    // find the window by "QF-NET".
    void OnUpdateFrameTitle(bool bAddToTitle) override;

    // What the view asks of its frame (INetViewFrame).
    void SetStatus(int type) override;
    void StartModeMonitor(uint16_t hPLC) override;
    uint16_t StopModeMonitor(uint16_t hPLC) override;
    void ResetMode() override;
    bool IsModeActive() const override { return m_bModeActive; }
    bool ShowNetworkMenu() override;
    bool HideNetworkMenu() override;
    void SetLockConfig(uint16_t hPLC, const std::string& config) override {
        m_hPLC = hPLC;
        m_strLockConfig = config;
    }
    void SetClosingDialog(CDialog* dialog) override { m_pClosingDialog = dialog; }

    QString GetStatusText() const;
    QString GetModeText() const;
    // Shows a reported mode word (bit 18 standby, else the low word).
    void ShowMode(uint16_t hPLC, uint32_t dwMode);
    static void GetPLCModeHelper(uint16_t hPLC, uint32_t dwMode, intptr_t lParam);
    bool IsNetworkMenuShown() const { return m_bNetworkMenuShown; }
    // Still locked: nothing; anything else tells the view that the lock ended.
    void LockPoll();
    // Fits the frame round the view's form.
    void SizeToView();
    // The show command of the saved placement (5 without one).
    int GetSavedShowCommand() const { return m_nSavedShowCmd; }

private:
    void BuildMenus();
    void RestorePlacement();
    void SavePlacement();
    void OnUpdateModePane(CCmdUI* pCmdUI);
    LRESULT OnEnterIdle(WPARAM wParam, LPARAM lParam);
    // The data-link editor's network message, for the active table dialog.
    LRESULT OnNetworkMessage(WPARAM wParam, LPARAM lParam);

    int64_t m_nCurrentMode = -1;
    QMenu* m_pNetworkMenu = nullptr;
    bool m_bNetworkMenuShown = false;
    int m_nPlacementFlag = 0;
    bool m_bModeActive = false;
    uint16_t m_hPLC = 0;
    std::string m_strLockConfig;
    int m_nSavedShowCmd = 5;
    bool m_bPlaced = false;  // by the saved placement, or by the first activation
    CDialog* m_pClosingDialog = nullptr;
    CToolBar m_wndToolBar;
    CStatusBar m_wndStatusBar;
    platform::message::MessageListener m_networkListener;
};
