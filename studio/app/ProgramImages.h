#pragma once

// The program's pictures by resource id (icons, the tool-bar strip, the
// client area's background), drawn for this program and kept as Qt
// resources under ":/studio".

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <vector>

#include "framework/core/FrameworkDefs.h"

QIcon ProgramIcon(UINT nID);
QPixmap ProgramBitmap(UINT nID);
// Bitmap nID as an image in the pixmap's own format, so that making the
// pixmap converts nothing; unlike a pixmap, it may be read on any thread.
QImage ProgramImage(UINT nID);
// The contents of resource nID of `type` ("GIF"); empty when there is none.
QByteArray ProgramResource(UINT nID, const char* type);
// The resource path of the tool-bar strip of resource nID.
QString ToolBarStripPath(UINT nID);

// The images of a strip bitmap, each `width` pixels wide, with magenta
// (0xFF00FF) transparent.
std::vector<QPixmap> ProgramImageList(UINT nID, int width);
// An icon showing image nNormal, and image nSelected while selected.
QIcon ImagePair(const std::vector<QPixmap>& images, int nNormal, int nSelected);
