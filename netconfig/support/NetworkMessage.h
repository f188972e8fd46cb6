#pragma once

// The message "WM_VEXTOR_RLY_NETWORK_MESSAGE" that QF-Net and the
// middleware's data-link editor exchange across programs.
//
// GUI thread only.

#include "framework/core/FrameworkDefs.h"

// Its number, registered on first use; 0 when it cannot be registered.
UINT NetworkMessage();
