#pragma once

// What the user sees of a connection lost with the middleware's server, for
// the tests that end the server under an open PLC.

#include <QtTest>
#include <cstdint>

#include "app/MainFrame.h"
#include "framework/modal/ModalScript.h"
#include "support/NetStrings.h"
#include "support/Resource.h"
#include "views/NetView.h"

// The one message that says so (answered through `script`), and nothing of
// the connection left in the view, the panes or the menus.
inline void CheckConnectionLostAndLetGo(const framework::ModalScript& script, CMainFrame& frame,
                                        CNetView& view) {
    QVERIFY(script.unexpected().empty());
    QCOMPARE(int(script.shown().size()), 1);
    QCOMPARE(script.shown()[0].text, NetString(IDS_CONNECTION_FAILED));
    QVERIFY(!view.IsConnected());
    QCOMPARE(view.GetPLCHandle(), uint16_t(0));
    QCOMPARE(frame.GetStatusText(), NetString(IDS_STATUS_OFFLINE));
    QCOMPARE(frame.GetModeText(), NetString(IDS_MODE_UNKNOWN));
    QVERIFY(!frame.IsNetworkMenuShown());
    frame.UpdateCmdUI();
    QVERIFY(!view.GetConnectButton()->isChecked());
}
