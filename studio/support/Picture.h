#pragma once

// A plain picture holder: loads a picture (BMP, GIF, JPEG, PNG ...) from a
// program resource, a file or memory, draws it, and writes it back out as
// the very bytes it was loaded from. The mechanical analysis uses it to put
// its grid bitmaps into files that the chart can take as its background.
//
// Pictures keep a size in 0.01 mm units; pixel sizes follow from it and a
// resolution (96 pixels per inch after a load, and for printers).
//
// Failures are shown in message boxes titled "CPicture Error".
//
// GUI thread only.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include "framework/core/FrameworkDefs.h"

class QPainter;

class CPicture {
public:
    CPicture() = default;
    virtual ~CPicture();
    CPicture(const CPicture&) = delete;
    CPicture& operator=(const CPicture&) = delete;

    // Each frees the old picture first; true when a picture was loaded.
    bool LoadFromResource(UINT nID, const char* type);
    bool LoadFromFile(const QString& path);
    bool LoadFromBuffer(const QByteArray& data);
    void Free();

    // The whole picture stretched into `rect`; false without a painter or picture.
    bool Draw(QPainter* pDC, const QRect& rect) const;
    // At (left, top), width + xFactor x the picture's width on the painter's
    // device, height likewise.
    bool DrawAt(QPainter* pDC, int left, int top, int width, int height, double xFactor,
                double yFactor) const;
    // Bitmap resource nID unscaled at (left, top).
    static bool DrawBitmapResource(QPainter* pDC, UINT nID, int left, int top);
    // The pixel size at the painter device's resolution (a printer counts as
    // 96 pixels per inch); 0 and false without a painter or picture.
    bool UpdateSizeOnDC(QPainter* pDC);
    // Writes the bytes the picture was loaded from (created or truncated).
    bool SaveAsBitmap(const QString& path) const;

    bool IsLoaded() const { return !m_pPic.isNull(); }

    QImage m_pPic;
    int m_cyPixels = 0;
    int m_cbData = 0;
    int m_cxPixels = 0;

private:
    // The picture's size in 0.01 mm.
    QSize Himetric() const;
    QSize SizeOnDevice(const QPainter& dc) const;

    QByteArray m_data;
};
