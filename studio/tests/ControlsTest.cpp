// The label and picture controls offscreen, on the manual clock: the
// label's blink phase, its gradient as painted; the picture's animation of
// small GIFs frame by frame with their delays and disposal methods, a still
// GIF, a stop in the middle of a long delay, the program's own animation.

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "framework/clock/Clock.h"
#include "studio/app/ProgramImages.h"
#include "studio/support/LabelCtrl.h"
#include "studio/support/Picture.h"
#include "studio/support/PictureEx.h"
#include "studio/tests/GifFixture.h"
#include "studio/tuning/TuningResource.h"
#include "testing/AppTestMain.h"

using framework::Clock;
using giffixture::Frame;
using giffixture::Gif;

namespace {

QRgb Pixel(const QImage& image, int x, int y) {
    return image.pixel(x, y) & 0xFFFFFF;
}

constexpr QRgb kRed = 0xFF0000;
constexpr QRgb kGreen = 0x00FF00;
constexpr QRgb kBlue = 0x0000FF;

}  // namespace

class ControlsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Clock::setManual(true); }

    // The text vanishes into the background in the off phase, every 500 ms;
    // stopping the blink shows the text at once in its own colour.
    void labelBlinks() {
        CLabelCtrl label;
        label.SetForeground(0x00FF00);
        label.BlinkText(true);
        QCOMPARE(label.m_nBlinkKind, 1);
        QCOMPARE(label.CurrentTextColor(), label.BackBrushColor());
        Clock::advance(std::chrono::milliseconds(499));
        QVERIFY(!label.m_bBlinkOn);
        Clock::advance(std::chrono::milliseconds(1));
        QCOMPARE(label.CurrentTextColor(), 0x00FF00u);
        Clock::advance(std::chrono::milliseconds(500));
        QCOMPARE(label.CurrentTextColor(), label.BackBrushColor());
        label.BlinkText(false);
        QCOMPARE(label.CurrentTextColor(), 0x00FF00u);
        Clock::advance(std::chrono::milliseconds(1000));
        QCOMPARE(label.CurrentTextColor(), 0x00FF00u);
        // A chosen background is the colour the text vanishes into.
        label.SetBackground(0x000000);
        label.BlinkText(true);
        QCOMPARE(label.CurrentTextColor(), 0x000000u);
    }

    void labelPaintsItsGradient() {
        CLabelCtrl label;
        label.resize(50, 10);
        label.SetBackground(0x0000FF, 0xFF0000, 1);
        const QImage image = label.grab().toImage();
        QCOMPARE(Pixel(image, 0, 5), kRed);
        // 49 steps of 1305 / 256 toward blue.
        QCOMPARE(qBlue(image.pixel(49, 5)), (49 * 1305) >> 8);
        QCOMPARE(qRed(image.pixel(49, 5)), (0xFF00 - 49 * 1305) >> 8);
    }

    // A GIF of one image is a still picture, drawn at once.
    void stillGif() {
        CPictureEx picture;
        QVERIFY(picture.Load(Gif(4, 3, {Frame{0, 0, 4, 3, 3, 10, 0}})));
        QVERIFY(picture.IsGif());
        QVERIFY(!picture.IsAnimatedGif());
        QCOMPARE(picture.GetFrameCount(), 0);
        QVERIFY(picture.Draw());
        QVERIFY(!picture.IsAnimating());
        QCOMPARE(Pixel(picture.Canvas(), 3, 2), kBlue);
        QCOMPARE(picture.GetSize(), QSize(4, 3));
    }

    // Frames at their delays (0 to 4 play at 100 ms); disposal 2 clears a
    // frame's area to the background, disposal 3 puts back what lay under it;
    // after the last frame the canvas is cleared and the first comes again.
    void animationFollowsDelaysAndDisposal() {
        CPictureEx picture;
        QVERIFY(picture.Load(Gif(
            4, 3, {Frame{0, 0, 4, 3, 1, 20, 0}, Frame{0, 0, 2, 1, 2, 3, 2}, Frame{2, 0, 2, 2, 3, 5, 3}})));
        QCOMPARE(picture.GetFrameCount(), 3);
        const QRgb background = QColor(QApplication::palette().color(QPalette::Button)).rgb() & 0xFFFFFF;
        QVERIFY(!picture.Draw());
        QVERIFY(picture.IsAnimating());
        QCOMPARE(Pixel(picture.Canvas(), 0, 0), kRed);
        Clock::advance(std::chrono::milliseconds(199));
        QCOMPARE(picture.CurrentFrame(), 0);
        Clock::advance(std::chrono::milliseconds(1));
        QCOMPARE(picture.CurrentFrame(), 1);
        QCOMPARE(Pixel(picture.Canvas(), 1, 0), kGreen);
        QCOMPARE(Pixel(picture.Canvas(), 2, 0), kRed);
        Clock::advance(std::chrono::milliseconds(100));  // delay 3: 100 ms
        QCOMPARE(picture.CurrentFrame(), 2);
        QCOMPARE(Pixel(picture.Canvas(), 1, 0), background);
        QCOMPARE(Pixel(picture.Canvas(), 3, 1), kBlue);
        QCOMPARE(Pixel(picture.Canvas(), 0, 1), kRed);
        Clock::advance(std::chrono::milliseconds(50));  // delay 5: 50 ms
        QCOMPARE(picture.CurrentFrame(), 0);
        QCOMPARE(Pixel(picture.Canvas(), 3, 1), kRed);

        // Stopping in the middle of the long first delay ends the animation
        // at once, and the canvas stays as it is.
        picture.Stop();
        QVERIFY(!picture.IsAnimating());
        Clock::advance(std::chrono::milliseconds(1000));
        QCOMPARE(picture.CurrentFrame(), 0);
        picture.UnLoad();
        QVERIFY(!picture.Draw());
        QCOMPARE(picture.GetBkColor(), 0xFFFFFFu);
    }

    // The tuning window's animation is the program's own resource.
    void programAnimation() {
        CPictureEx picture;
        QVERIFY(picture.Load(IDR_AUTOTUNE_ANIMATION, "GIF"));
        QVERIFY(picture.GetFrameCount() > 1);
        QVERIFY(!picture.Load(QByteArray("GIF89a")));
        QVERIFY(!picture.Load(QStringLiteral("/nonexistent/picture.gif")));
    }

    // The grid bitmaps go out as the very bytes of the resource; the pixel
    // size follows the device's resolution; data that is no picture loads
    // nothing.
    void pictureHolder() {
        const QByteArray resource = ProgramResource(IDB_ANALYSIS_PRINT_GRID, "BMP");
        CPicture picture;
        QVERIFY(picture.LoadFromResource(IDB_ANALYSIS_PRINT_GRID, "BMP"));
        QCOMPARE(picture.m_cbData, int(resource.size()));
        QCOMPARE(QSize(picture.m_cxPixels, picture.m_cyPixels), QSize(640, 400));
        QTemporaryDir dir;
        const QString file = dir.filePath("Grid.bmp");
        QVERIFY(picture.SaveAsBitmap(file));
        QFile written(file);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), resource);

        QImage device(8, 8, QImage::Format_RGB32);
        device.setDotsPerMeterX(qRound(192 / 0.0254));
        device.setDotsPerMeterY(qRound(48 / 0.0254));
        QPainter painter(&device);
        QVERIFY(picture.UpdateSizeOnDC(&painter));
        QCOMPARE(QSize(picture.m_cxPixels, picture.m_cyPixels), QSize(1280, 200));
        QVERIFY(picture.Draw(&painter, device.rect()));

        QVERIFY(!picture.LoadFromBuffer("no picture"));
        QVERIFY(!picture.IsLoaded());
        QCOMPARE(picture.m_cbData, 0);
        QVERIFY(!picture.Draw(&painter, device.rect()));
        QVERIFY(!picture.SaveAsBitmap(file));
    }
};

KIVO_QTEST_APP_MAIN(ControlsTest)
#include "ControlsTest.moc"
