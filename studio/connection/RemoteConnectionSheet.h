#pragma once

// "Network Setting [Remote(Via PLC)]": the settings of the remote link in
// two tabs, the drive's CompoWay/F node and the gateway's serial port
// ("Network"), and the gateway PLCs of the remote network project ("Gateway
// PLC"). The caller gives the sheet a fresh working copy of the project and
// makes it lasting after OK; Cancel puts the gateway PLCs back as they were.
//
// GUI thread only.

#include "framework/dialogs/PropertySheet.h"
#include "studio/connection/RemoteDeviceGWPLCPage.h"
#include "studio/connection/RemoteNetworkPage.h"

class CRemoteConnectionSheet : public CPropertySheet {
public:
    CRemoteConnectionSheet(const QString& caption, QWidget* pParentWnd);

    CRemoteNetworkPage m_networkPage;
    CRemoteDeviceGWPLCPage m_gatewayPage;
};
