#pragma once

// The templates of the middleware's configuration dialogs.

#include "framework/core/FrameworkDefs.h"

constexpr UINT IDD_PLC_CONFIG = 1001;
constexpr UINT IDD_PROJECT_CONFIG = 1002;
constexpr UINT IDD_ITEM = 1003;
constexpr UINT IDD_POINTS = 1004;
