// Animations on the live page: an animated GIF and a picture strip step
// through their frames while the spread is shown, change nothing around
// them, and start again after the reader turned away and back.

#include "XSession.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Plan boxes on spread 1, and the same boxes on the screen.
constexpr QRect GifBox(450, 100, 200, 133);
constexpr QRect StripBox(100, 100, 200, 200);
QRect OnScreen(const QRect& box)
{
    return box.translated(BookCorner);
}

QByteArray Hex(const QByteArray& bytes)
{
    return bytes.toHex().toUpper();
}

// Four frames of 10 x 10 side by side, each one flat colour.
QByteArray StripBmp()
{
    QImage strip(40, 10, QImage::Format_RGB32);
    const QRgb colours[] = {0xFF0000, 0x0000FF, 0xFFFF00, 0xFF00FF};
    for (int x = 0; x < 40; ++x)
        for (int y = 0; y < 10; ++y)
            strip.setPixel(x, y, colours[x / 10]);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    strip.save(&buffer, "BMP");
    return bytes;
}

QByteArray Box(const char* type, const QRect& r, const QByteArray& extra)
{
    return QByteArray("Object ") + type + "\r\n  X1=" + QByteArray::number(r.left())
        + "\r\n  Y1=" + QByteArray::number(r.top()) + "\r\n  X2=" + QByteArray::number(r.right() + 1)
        + "\r\n  Y2=" + QByteArray::number(r.bottom() + 1) + "\r\n" + extra + "End\r\n";
}

QByteArray Flat(const char* colour)
{
    return QByteArray("Scale 800,600\r\n")
        + Box("Box", QRect(0, 0, 800, 600), QByteArray("  BrushColor=") + colour + "\r\n  BrushStyle=0\r\n");
}

QByteArray AnimatedSpread()
{
    QFile gif(QStringLiteral(QUIRN_SOURCE_DIR "/tests/testdata/gif/wuffs-muybridge.gif"));
    if (!gif.open(QIODevice::ReadOnly))
        throw std::runtime_error("the test GIF is missing");
    // The strip's interval makes 300 ms one or two frames, never a whole round.
    return Flat("Lime") + Box("AniGif", GifBox, "  Graphic=" + Hex(gif.readAll()) + "\r\n")
        + Box("AniPicture", StripBox,
            "  ImageCount=4\r\n  Interval=170\r\n  Type=Bitmap\r\n  Graphic=" + Hex(StripBmp()) + "\r\n");
}

struct Difference {
    bool InGif = false;
    bool InStrip = false;
    QPoint Outside{-1, -1};  // the first changed pixel outside both boxes
};

Difference Compare(const QImage& a, const QImage& b)
{
    Difference d;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) == b.pixel(x, y))
                continue;
            if (OnScreen(GifBox).contains(x, y))
                d.InGif = true;
            else if (OnScreen(StripBox).contains(x, y))
                d.InStrip = true;
            else if (d.Outside.x() < 0)
                d.Outside = QPoint(x, y);
        }
    }
    return d;
}

class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSession.SetDesktopColour();
        const QString book = PackBook(FSession,
            {{"index.seb",
                 "cover.seb\r\none.seb\r\ntwo.seb\r\nback.seb\r\n"
                 "Template=Classic,00000000FFFFFF\r\n"},
                {"cover.seb", Flat("Blue")}, {"one.seb", AnimatedSpread()}, {"two.seb", Flat("Yellow")},
                {"back.seb", Flat("Fuchsia")}});
        FSession.StartReader(book);
        const auto window = FSession.WaitForWindow(BookWindow, WindowTimeoutMs);
        ASSERT_TRUE(window) << "the book window did not appear";
        FWindow = *window;
    }

    bool WaitForPageColour(QRgb colour)
    {
        const QPoint probe = BookCorner + QPoint(750, 550);
        return FSession
            .WaitForScreen([&](const QImage& shot) { return ColourAt(shot, probe) == colour; }, ScreenTimeoutMs)
            .has_value();
    }

    // Pairs of screenshots 300 ms apart, until both boxes were seen to change;
    // every pair may differ only inside the boxes.
    void ExpectBothBoxesAnimateAlone()
    {
        // A turn runs for a few hundred milliseconds after the new page's
        // colour first shows: wait until only the boxes change.
        for (int pair = 0; pair < 20; ++pair) {
            const QImage first = FSession.Screenshot();
            QThread::msleep(100);
            if (Compare(first, FSession.Screenshot()).Outside.x() < 0)
                break;
        }
        bool gifChanged = false;
        bool stripChanged = false;
        for (int pair = 0; pair < 10 && !(gifChanged && stripChanged); ++pair) {
            const QImage first = FSession.Screenshot();
            QThread::msleep(300);
            const QImage second = FSession.Screenshot();
            const Difference d = Compare(first, second);
            ASSERT_LT(d.Outside.x(), 0) << "changed outside the animations at " << d.Outside.x() << ","
                                        << d.Outside.y();
            gifChanged = gifChanged || d.InGif;
            stripChanged = stripChanged || d.InStrip;
        }
        EXPECT_TRUE(gifChanged) << "the GIF does not animate";
        EXPECT_TRUE(stripChanged) << "the strip does not animate";
    }

    XSession FSession;
    QString FWindow;
};

TEST_F(AnimationTest, AnimationsRunOnTheLivePageAndAgainAfterTurningBack)
{
    ASSERT_TRUE(WaitForPageColour(0x0000FF)) << "the cover did not show";
    FSession.Key(FWindow, QStringLiteral("Left"));
    ASSERT_TRUE(WaitForPageColour(0x00FF00)) << "spread 1 did not show";
    ExpectBothBoxesAnimateAlone();

    FSession.Key(FWindow, QStringLiteral("Left"));
    ASSERT_TRUE(WaitForPageColour(0xFFFF00)) << "spread 2 did not show";
    FSession.Key(FWindow, QStringLiteral("Right"));
    ASSERT_TRUE(WaitForPageColour(0x00FF00)) << "spread 1 did not show again";
    ExpectBothBoxesAnimateAlone();
}

}  // namespace
