/*
 * Holds one picture in two forms: decoded in m_pPic for drawing, and as its original bytes in
 * m_data for saving. The resource and file loads only fetch bytes and pass them to LoadFromBuffer,
 * which fills the members. Drawing sizes go from image pixels through 0.01 mm units to pixels of
 * the painter's device.
 */
#include "studio/support/Picture.h"

#include <QFile>
#include <QPaintDevice>
#include <QPainter>

#include "framework/app/WinApp.h"
#include "framework/grid/Twips.h"
#include "framework/window/Wnd.h"
#include "studio/app/ProgramImages.h"

namespace {

constexpr int kLoadDpi = 96;
constexpr int kHimetricPerInch = 2540;

// Without a main window nothing is shown; the caller still gets false.
void ShowError(const QString& text) {
    if (CWnd* main = AfxGetMainWnd())
        main->MessageBox(text, QStringLiteral("CPicture Error"), MB_OK | MB_ICONERROR);
}

}  // namespace

CPicture::~CPicture() {
    Free();
}

bool CPicture::LoadFromResource(UINT nID, const char* type) {
    Free();
    const QByteArray data = ProgramResource(nID, type);
    if (data.isEmpty()) {
        ShowError(QStringLiteral("FindResource() Failed\t"));
        return false;
    }
    return LoadFromBuffer(data);
}

bool CPicture::LoadFromFile(const QString& path) {
    Free();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ShowError(file.errorString().left(255));
        return false;
    }
    return LoadFromBuffer(file.readAll());
}

bool CPicture::LoadFromBuffer(const QByteArray& data) {
    Free();
    // Data that is no picture leaves the holder empty; the caller sees it
    // in the result.
    if (!m_pPic.loadFromData(data)) return false;
    // Set only after the decoding worked, so bytes are held only together with a picture, and
    // SaveAsBitmap can go by them alone.
    m_data = data;
    m_cbData = static_cast<int>(data.size());
    m_cxPixels = m_pPic.width();
    m_cyPixels = m_pPic.height();
    return true;
}

void CPicture::Free() {
    m_pPic = QImage();
    m_data.clear();
    m_cyPixels = m_cbData = m_cxPixels = 0;
}

// An image 192 pixels wide gives 192 * 2540 / 96 = 5080, that is 50.8 mm.
QSize CPicture::Himetric() const {
    return {MulDiv(m_pPic.width(), kHimetricPerInch, kLoadDpi),
            MulDiv(m_pPic.height(), kHimetricPerInch, kLoadDpi)};
}

// Those 5080 units become 5080 * 144 / 2540 = 288 pixels on a 144 dpi device, but 192 on a
// printer. The device is used unchecked, so callers test isActive() first.
QSize CPicture::SizeOnDevice(const QPainter& dc) const {
    const QPaintDevice* device = dc.device();
    const bool printer = device->devType() == QInternal::Printer;
    const int dpiX = printer ? kLoadDpi : device->logicalDpiX();
    const int dpiY = printer ? kLoadDpi : device->logicalDpiY();
    const QSize himetric = Himetric();
    return {MulDiv(himetric.width(), dpiX, kHimetricPerInch),
            MulDiv(himetric.height(), dpiY, kHimetricPerInch)};
}

bool CPicture::Draw(QPainter* pDC, const QRect& rect) const {
    if (!pDC || !pDC->isActive() || m_pPic.isNull()) return false;
    pDC->drawImage(rect, m_pPic);
    return true;
}

bool CPicture::DrawAt(QPainter* pDC, int left, int top, int width, int height, double xFactor,
                      double yFactor) const {
    if (!pDC || !pDC->isActive() || m_pPic.isNull()) return false;
    const QSize size = SizeOnDevice(*pDC);
    // The scaled part is cut to whole pixels before it is added: width 10, factor 0.5 and a device
    // width of 25 give 10 + 12 = 22. Zero width and height with factors of 1 give the natural
    // size.
    return Draw(pDC, QRect(left, top, width + static_cast<int>(xFactor * size.width()),
                           height + static_cast<int>(yFactor * size.height())));
}

bool CPicture::DrawBitmapResource(QPainter* pDC, UINT nID, int left, int top) {
    if (!pDC || !pDC->isActive()) return false;
    const QPixmap bitmap = ProgramBitmap(nID);
    if (bitmap.isNull()) return false;
    pDC->drawPixmap(left, top, bitmap);
    return true;
}

bool CPicture::UpdateSizeOnDC(QPainter* pDC) {
    if (!pDC || !pDC->isActive() || m_pPic.isNull()) {
        // A failed call also drops the size that the load had set, while the picture itself stays.
        m_cxPixels = m_cyPixels = 0;
        return false;
    }
    const QSize size = SizeOnDevice(*pDC);
    m_cxPixels = size.width();
    m_cyPixels = size.height();
    return true;
}

// The format stays that of the loaded bytes, whatever the path's extension says.
bool CPicture::SaveAsBitmap(const QString& path) const {
    if (m_data.isEmpty()) return false;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    // write() may only fill QFile's buffer; the flush brings a late write error into the result.
    return file.write(m_data) == m_data.size() && file.flush();
}
