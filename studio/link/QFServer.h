#pragma once

// The middleware transport as the rest of the program sees it: a window
// (template 130, the network traffic view) that the main frame makes hidden
// at start-up, and the link's choices. The middleware link itself comes
// with its own part of the program; until then Initialise reports the
// middleware as not usable, so the program uses its serial port.

#include <QString>
#include <cstdint>

#include "framework/dialogs/Dialog.h"

class CQFServer : public CDialog {
public:
    // Initialise's result while the middleware cannot be used.
    static constexpr uint8_t kMiddlewareNotUsable = 1;

    CQFServer();

    // 0 when the middleware is usable. Empty texts keep the defaults: the
    // program folder and the default middleware project files.
    uint8_t Initialise(const QString& folder, const QString& directProject, const QString& remoteProject);

    bool m_bDirect = true;          // the direct link (not through a gateway PLC)
    int m_nRetry = 0;               // retries on the direct link so far
    QString m_strDirectNode = "1";  // node of the drive on the direct link
    QString m_strRemoteNode = "1";  // node of the drive behind the gateway PLC
};
