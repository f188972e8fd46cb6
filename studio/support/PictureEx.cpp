/*
 * Shows a still picture or plays an animated GIF in a control of fixed size. Load decodes the data
 * and prepares m_canvas, but the picture appears only after Draw. For an animation, Draw shows the
 * current frame, and each timer tick then disposes of it, moves on and shows the next. Frames are
 * composed on m_canvas, which paintEvent copies to the screen.
 */
#include "studio/support/PictureEx.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPalette>

#include "studio/app/ProgramImages.h"
#include "studio/support/ColorRef.h"
#include "studio/support/GifLayout.h"

CPictureEx::CPictureEx(QWidget* pParent) : QWidget(pParent), CWnd(this) {}

CPictureEx::~CPictureEx() {
    Stop();
}

// A missing resource leaves the old picture in place, since UnLoad runs only in the overload that
// takes bytes. The same holds for a file that cannot be opened.
bool CPictureEx::Load(UINT nID, const char* type) {
    const QByteArray data = ProgramResource(nID, type);
    return !data.isEmpty() && Load(data);
}

bool CPictureEx::Load(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return Load(file.readAll());
}

bool CPictureEx::Load(const QByteArray& data) {
    // Clears m_bReady as well; it is set again only by PrepareCanvas, so after a failed load Draw
    // and paintEvent do nothing.
    UnLoad();
    m_cbData = static_cast<int>(data.size());
    const GifLayout layout = ParseGif(data);
    // A GIF of one frame has nothing to animate and is kept as a still, though its size is the
    // logical screen's.
    if (!layout.bGif || layout.frames.size() == 1) {
        if (!m_still.loadFromData(data)) return false;
        m_bGif = layout.bGif;
        m_sizePicture = layout.bGif ? QSize(layout.width, layout.height) : m_still.size();
        return PrepareCanvas();
    }
    if (layout.frames.empty()) return false;
    m_bGif = true;
    m_sizePicture = QSize(layout.width, layout.height);
    for (const GifFrameBlock& block : layout.frames) {
        QImage picture;
        // A frame the decoder refuses is left out.
        if (!picture.loadFromData(GifFrameFile(data, layout, block), "GIF")) continue;
        // The decoder places the frame on the logical screen: its own area is cut out.
        const QRect area(block.left, block.top, block.width, block.height);
        // For a 20x10 frame at (5, 7) on a 100x80 screen, a decoded 100x80 picture is cut to the
        // 20x10 pixels at (5, 7).
        if (picture.size() != area.size()) picture = picture.copy(area);
        m_frames.push_back(
            {picture, block.width, block.height, block.left, block.top, block.delay, block.disposal});
    }
    if (m_frames.empty()) return false;
    return PrepareCanvas();
}

bool CPictureEx::PrepareCanvas() {
    // Fixed, so that a layout holding the control gives it the picture's room.
    setFixedSize(m_sizePicture);
    m_canvas = QImage(m_sizePicture, QImage::Format_ARGB32_Premultiplied);
    m_canvas.fill(QApplication::palette().color(QPalette::Window));
    // The GIF's own background gives way to the dialog's.
    m_clrFill = FromQColor(QApplication::palette().color(QPalette::Button));
    m_bReady = true;
    return true;
}

bool CPictureEx::Draw() {
    if (!m_bReady) return false;
    if (IsAnimatedGif()) {
        // An animation reports false even when it has just started; true means a still picture was
        // drawn. A call while it runs changes nothing.
        if (m_bRunning) return false;
        m_bRunning = true;
        ShowFrame();
        return false;
    }
    QPainter painter(&m_canvas);
    painter.drawImage(QRect(QPoint(0, 0), m_sizePicture), m_still);
    update();
    return true;
}

void CPictureEx::ShowFrame() {
    const GifFrame& frame = m_frames[static_cast<std::size_t>(m_nFrame)];
    if (!frame.picture.isNull()) {
        const QRect area(frame.left, frame.top, frame.width, frame.height);
        // Disposal 3 brings back what lay under the frame, so that area is saved before the frame
        // covers it.
        if (frame.disposal == 3) {
            m_saved = m_canvas.copy(area);
            m_savedArea = area;
        }
        QPainter painter(&m_canvas);
        painter.drawImage(area, frame.picture);
        update();
    }
    // Set again at every frame, with that frame's own delay.
    SetTimer(kFrameTimer, static_cast<UINT>(GifFrameMs(frame.delay)));
}

void CPictureEx::EndFrame() {
    const GifFrame& frame = m_frames[static_cast<std::size_t>(m_nFrame)];
    // Disposal 2 clears the frame's own area only. Values other than 2 and 3 leave the canvas for
    // the next frame to build on.
    if (frame.disposal == 2) Fill(QRect(frame.left, frame.top, frame.width, frame.height), m_clrFill);
    if (frame.disposal == 3 && !m_saved.isNull()) {
        QPainter painter(&m_canvas);
        // Replaces the pixels, alpha included, instead of blending the saved ones over the frame.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(m_savedArea.topLeft(), m_saved);
        m_saved = QImage();
    }
    // After the last frame the whole canvas is cleared and the animation starts over, without end.
    if (++m_nFrame >= static_cast<int>(m_frames.size())) {
        m_nFrame = 0;
        Fill(m_canvas.rect(), m_clrFill);
    }
}

void CPictureEx::OnTimer(UINT_PTR nIDEvent) {
    if (nIDEvent != kFrameTimer) return CWnd::OnTimer(nIDEvent);
    if (!m_bRunning) return;
    // EndFrame must come first: it disposes of the frame now shown and then advances m_nFrame,
    // which ShowFrame reads.
    EndFrame();
    ShowFrame();
}

void CPictureEx::Fill(const QRect& area, uint32_t color) {
    QPainter painter(&m_canvas);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(area, ToQColor(color));
    update();
}

// m_nFrame and the canvas are kept, so a later Draw goes on from the same frame.
void CPictureEx::Stop() {
    if (!m_bRunning) return;
    m_bRunning = false;
    KillTimer(kFrameTimer);
}

void CPictureEx::UnLoad() {
    // Must precede the clearing of m_frames, which ShowFrame and EndFrame index without a check.
    Stop();
    m_still = QImage();
    m_frames.clear();
    m_canvas = QImage();
    m_saved = QImage();
    m_rcShow = QRect();
    m_sizePicture = QSize();
    m_nFrame = 0;
    m_cbData = 0;
    m_bGif = false;
    m_bReady = false;
    m_clrFill = 0xFFFFFF;
}

// Call it after Load, which sets m_clrFill anew. The fill also covers a still picture already
// drawn, which then needs another Draw.
void CPictureEx::SetBkColor(uint32_t color) {
    m_clrFill = color;
    if (m_bReady) Fill(m_canvas.rect(), color);
}

void CPictureEx::paintEvent(QPaintEvent*) {
    if (!m_bReady) return;
    QPainter painter(this);
    // An empty m_rcShow stands for the whole canvas; otherwise just that part is drawn, at the
    // control's top left corner.
    if (m_rcShow.isEmpty())
        painter.drawImage(QPoint(0, 0), m_canvas);
    else
        painter.drawImage(QPoint(0, 0), m_canvas, m_rcShow);
}
