#pragma once

// "Network Setting [Direct]": the settings of the middleware's own serial
// line to the drive, in two tabs, the line ("Communication") and the
// CompoWay/F node with the time-out and retries ("Network"). OK puts the
// pages' values into the transport's direct configuration; the caller
// stores it in the direct PLC. Make default on either page writes into the
// stored default PLC at once, whatever OK or Cancel does afterwards.
//
// GUI thread only.

#include "framework/dialogs/PropertySheet.h"
#include "studio/connection/DirectCommPage.h"
#include "studio/connection/DirectNetworkPage.h"

class CDirectConnectionSheet : public CPropertySheet {
public:
    CDirectConnectionSheet(const QString& caption, QWidget* pParentWnd);

    CDirectCommPage m_commPage;
    CDirectNetworkPage m_networkPage;
};
