#pragma once

// The program's pictures by resource id (icons, the tool-bar strip, the
// client area's background), drawn for this program and kept as Qt
// resources under ":/studio".

#include <QIcon>
#include <QPixmap>

#include "framework/core/FrameworkDefs.h"

QIcon ProgramIcon(UINT nID);
QPixmap ProgramBitmap(UINT nID);
// The resource path of the tool-bar strip of resource nID.
QString ToolBarStripPath(UINT nID);
