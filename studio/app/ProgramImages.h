#pragma once

// The program's pictures by resource id (icons, the tool-bar strip, the
// client area's background), drawn for this program and kept as Qt
// resources under ":/studio".

#include <QIcon>
#include <QPixmap>
#include <vector>

#include "framework/core/FrameworkDefs.h"

QIcon ProgramIcon(UINT nID);
QPixmap ProgramBitmap(UINT nID);
// The resource path of the tool-bar strip of resource nID.
QString ToolBarStripPath(UINT nID);

// The images of a strip bitmap, each `width` pixels wide, with magenta
// (0xFF00FF) transparent.
std::vector<QPixmap> ProgramImageList(UINT nID, int width);
// An icon showing image nNormal, and image nSelected while selected.
QIcon ImagePair(const std::vector<QPixmap>& images, int nNormal, int nSelected);
