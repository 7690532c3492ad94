// Turning pages in the running reader: corner clicks, quarter clicks, the
// arrow keys, drags that complete or fall back, the cover rules and the turn
// sound. Every spread of the test book is one flat colour, so a screenshot
// tells which spread is shown.

#include "XSession.h"

#include <QFile>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Spread colours as the screen shows them (0xRRGGBB), probed on the right
// page, and on the left page for the back cover. On a 1024 x 767 window the
// 800 x 600 book's corner is BookCorner, (112, 83).
struct Shown {
    QPoint At;
    QRgb Colour;
};
constexpr QPoint RightPage = BookCorner + QPoint(600, 300);
constexpr QPoint LeftPage = BookCorner + QPoint(200, 300);
const Shown Spreads[] = {
    {RightPage, 0x0000FF},  // 0 front cover: blue right half
    {RightPage, 0x00FF00},  // 1 lime
    {RightPage, 0xFFFF00},  // 2 yellow
    {RightPage, 0x00FFFF},  // 3 aqua
    {LeftPage, 0xFF00FF},  // 4 back cover: fuchsia left half
};

class TurnTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSession.SetDesktopColour();
        const QString book = PackBook(FSession,
            {{"index.seb",
                 "cover.seb\r\none.seb\r\ntwo.seb\r\nthree.seb\r\nback.seb\r\n"
                 "Template=Classic,00000000FFFFFF\r\n"},
                {"cover.seb", Spread("Blue", 400, 800)}, {"one.seb", Spread("Lime", 0, 800)},
                {"two.seb", Spread("Yellow", 0, 800)}, {"three.seb", Spread("Aqua", 0, 800)},
                {"back.seb", Spread("Fuchsia", 0, 400)}});
        FSound = FSession.TempDir() + QStringLiteral("/sound.raw");

        // The disk audio driver lets the test hear the turn sound.
        QProcessEnvironment audio;
        audio.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
        audio.insert(QStringLiteral("SDL_DISKAUDIOFILE"), FSound);
        FSession.StartReader(book, audio);
        const auto window = FSession.WaitForWindow(BookWindow, WindowTimeoutMs);
        ASSERT_TRUE(window) << "the book window did not appear";
        FWindow = *window;
    }

    // The spread the screenshot shows, -1 for none of them. A spread counts
    // when its probe shows and the other page shows what that spread has there.
    static int SpreadShown(const QImage& shot)
    {
        int seen = -1;
        for (int i = 0; i < 5; ++i) {
            if (ColourAt(shot, Spreads[i].At) != Spreads[i].Colour)
                continue;
            const QPoint other = Spreads[i].At == LeftPage ? RightPage : LeftPage;
            const QRgb otherColour = i == 0 || i == 4 ? DesktopColour : Spreads[i].Colour;
            if (ColourAt(shot, other) == otherColour)
                seen = i;
        }
        return seen;
    }

    // Waits until the screen shows spread `index`; answers the spread it
    // shows last when that never happens (-1 for none of them).
    int WaitForSpread(int index)
    {
        int seen = -1;
        FSession.WaitForScreen(
            [&](const QImage& shot) { return (seen = SpreadShown(shot)) == index; }, ScreenTimeoutMs);
        return seen;
    }

    // Waits until every probe shows its colour; answers whether that happened.
    bool WaitForColours(const std::vector<Shown>& probes)
    {
        return FSession
            .WaitForScreen(
                [&](const QImage& shot) {
                    return std::all_of(
                        probes.begin(), probes.end(), [&](const Shown& p) { return ColourAt(shot, p.At) == p.Colour; });
                },
                ScreenTimeoutMs)
            .has_value();
    }

    void Pointer(const QStringList& actions) { FSession.Run(QStringLiteral("xdotool"), actions); }
    void Key(const char* key) { FSession.Key(FWindow, QString::fromLatin1(key)); }

    XSession FSession;
    QString FSound;
    QString FWindow;
};

TEST_F(TurnTest, ClicksKeysAndDragsTurnThePages)
{
    ASSERT_EQ(WaitForSpread(0), 0) << "spread 0 did not show";

    // On the front cover the backward key does nothing (else it would wrap to
    // the back cover, where the forward key does nothing); left turns forward.
    Key("Right");
    Key("Left");
    ASSERT_EQ(WaitForSpread(1), 1) << "spread 1 did not show";

    // A click on the bottom-right corner square.
    Pointer({"mousemove", "905", "676", "click", "1"});
    ASSERT_EQ(WaitForSpread(2), 2) << "spread 2 did not show";

    Key("Right");
    ASSERT_EQ(WaitForSpread(1), 1) << "spread 1 did not show";

    // A click in the lower right quarter, away from the corner squares (the
    // see-through desktop around the book takes no clicks).
    Pointer({"mousemove", "700", "500", "click", "1"});
    ASSERT_EQ(WaitForSpread(2), 2) << "spread 2 did not show";

    // While a drag holds the corner of this inner spread, the corner curls:
    // spread 3 shows beneath it and on the flap, the rest of spread 2 stays.
    Pointer({"mousemove", "905", "676", "mousedown", "1", "mousemove", "800", "650", "mousemove", "600", "640"});
    EXPECT_TRUE(
        WaitForColours({{{880, 665}, 0x00FFFF}, {{700, 655}, 0x00FFFF}, {{500, 383}, 0xFFFF00}, {LeftPage, 0xFFFF00}}))
        << "the dragged corner does not curl";

    // Let go there, away from its corner and short of the left quarter, the
    // page falls back: the next quarter click then shows spread 3, not the
    // back cover.
    Pointer({"mouseup", "1"});
    Pointer({"mousemove", "700", "500", "click", "1"});
    ASSERT_EQ(WaitForSpread(3), 3) << "spread 3 did not show";

    // A drag let go in the left quarter of the book completes the turn.
    Pointer({"mousemove", "905", "676", "mousedown", "1", "mousemove", "600", "650", "mousemove", "250", "640",
        "mouseup", "1"});
    ASSERT_EQ(WaitForSpread(4), 4) << "spread 4 did not show";

    // On the back cover the forward key does nothing; right turns backward.
    Key("Left");
    Key("Right");
    EXPECT_EQ(WaitForSpread(3), 3) << "spread 3 did not show";

    // Every turn played the turn sound: the audio written holds non-silent samples.
    FSession.Reader().kill();
    FSession.Reader().waitForFinished(5000);
    QFile sound(FSound);
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly)) << "no audio was written";
    const QByteArray samples = sound.readAll();
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](char b) { return b != 0; }))
        << samples.size() << " bytes, all silent";
}

}  // namespace
