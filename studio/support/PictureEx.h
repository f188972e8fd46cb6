#pragma once

// A picture control that shows a still picture or plays an animated GIF.
// The GIF's blocks are walked (GifLayout.h) and each graphic block becomes
// a one-frame picture of its own; the frames are drawn into a canvas of the
// logical screen's size with their disposal methods, and the control shows
// the canvas. The animation runs on the framework clock on the GUI thread,
// so that stopping it never races a drawing and tests move it by advancing
// the clock. It repeats without end.
//
// The program's callers load and start the animation only when it is not
// playing, and stop it before the dialog that holds it closes.
//
// GUI thread only.

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>
#include <QWidget>
#include <vector>

#include "framework/window/Wnd.h"

struct GifFrame {
    QImage picture;  // null when the frame could not be loaded
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int delay = -1;
    int disposal = 0;
};

class CPictureEx : public QWidget, public CWnd {
public:
    static constexpr UINT_PTR kFrameTimer = 1;

    explicit CPictureEx(QWidget* pParent = nullptr);
    ~CPictureEx() override;

    // The program's resource `nID` of type `type` ("GIF").
    bool Load(UINT nID, const char* type);
    bool Load(const QString& path);
    bool Load(const QByteArray& data);
    // A still picture is drawn and true; an animated GIF starts playing and
    // false; false when nothing is loaded.
    bool Draw();
    void Stop();
    void UnLoad();

    bool IsGif() const { return m_bGif; }
    bool IsAnimatedGif() const { return m_bGif && m_frames.size() > 1; }
    bool IsAnimating() const { return m_bRunning; }
    int GetFrameCount() const { return IsAnimatedGif() ? static_cast<int>(m_frames.size()) : 0; }
    QSize GetSize() const { return m_sizePicture; }
    uint32_t GetBkColor() const { return m_clrFill; }
    void SetBkColor(uint32_t color);
    void SetShowRect(const QRect& rect) { m_rcShow = rect; }
    // What the control shows.
    const QImage& Canvas() const { return m_canvas; }
    int CurrentFrame() const { return m_nFrame; }

    void OnTimer(UINT_PTR nIDEvent) override;

    QRect m_rcShow;
    QSize m_sizePicture;
    uint32_t m_clrFill = 0xFFFFFF;
    int m_nFrame = 0;
    int m_cbData = 0;
    bool m_bGif = false;
    bool m_bRunning = false;
    bool m_bReady = false;
    std::vector<GifFrame> m_frames;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool PrepareCanvas();
    // Draws the current frame and waits its delay.
    void ShowFrame();
    // The current frame's disposal, then the next frame.
    void EndFrame();
    void Fill(const QRect& area, uint32_t color);

    QImage m_still;
    QImage m_canvas;
    QImage m_saved;  // the area under a frame of disposal 3
    QRect m_savedArea;
};
