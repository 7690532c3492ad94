// Links on the live page: a link under the pointer clicks and lights up its
// character cells, presses follow internal, mail and web links, a press on
// another object still turns the page and a press on empty paper does
// nothing. Stub xdg-open and xdg-email programs first on PATH record the
// addresses the reader hands to the desktop. Spread 3 is named "l’ete" in the
// index's Windows-1252.

#include "XSession.h"

#include <QFile>
#include <QThread>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

QByteArray Text(const QRect& box, const QByteArray& keys)
{
    return "Object Text\r\n  X1=" + QByteArray::number(box.left()) + "\r\n  Y1=" + QByteArray::number(box.top())
        + "\r\n  X2=" + QByteArray::number(box.right() + 1) + "\r\n  Y2=" + QByteArray::number(box.bottom() + 1)
        + "\r\n" + keys
        + "  FontName=Arial\r\n  FontSize=14\r\n  FontColor=Black\r\n  BrushStyle=1\r\n"
          "  Alignment=Left\r\nEnd\r\n";
}

// Paper on a layer of its own: the current layer (the first) holds only the
// objects under test, so everywhere else a press finds no object.
QByteArray Page(const char* colour, const QRect& paper, const QByteArray& objects)
{
    return "Scale 800,600\r\nNewLayer Default,1,0\r\nNewLayer Paper,1,0\r\nObject Box\r\n  X1="
        + QByteArray::number(paper.left()) + "\r\n  Y1=0\r\n  X2=" + QByteArray::number(paper.right() + 1)
        + "\r\n  Y2=600\r\n  PenStyle=5\r\n  BrushColor=" + colour + "\r\n  BrushStyle=0\r\n  Layer=1\r\nEnd\r\n"
        + objects;
}

// Plan boxes; the book's pixels are its plan units.
constexpr QRect MailLink(450, 60, 300, 30);
constexpr QRect WebLink(450, 110, 300, 30);
constexpr QRect InternalLink(450, 160, 300, 30);
constexpr QRect QuoteWebLink(450, 200, 300, 30);  // byte 0x92 in Windows-1252
constexpr QRect CyrillicWebLink(450, 240, 300, 30);  // bytes in Windows-1251
constexpr QRect QuoteInternalLink(450, 280, 300, 30);
constexpr QRect PlainText(550, 420, 200, 40);  // on spread 2, in the lower right quarter
constexpr QRect CornerText(5, 525, 70, 70);  // on spread 2, in the bottom-left corner square
constexpr QPoint EmptyPaper(620, 350);  // lower right quarter, no object of the current layer

QPoint OnScreen(QPoint p)
{
    return p + BookCorner;
}
QRect OnScreen(const QRect& r)
{
    return r.translated(BookCorner);
}

constexpr QRgb LightBlue = 0x0080FF;
constexpr QRgb White = 0xFFFFFF, Lime = 0x00FF00, Yellow = 0xFFFF00, Aqua = 0x00FFFF;

int LightBluePixels(const QImage& shot, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += ColourAt(shot, QPoint(x, y)) == LightBlue ? 1 : 0;
    return count;
}

// The spread a screenshot shows, told by the right page (the back cover is
// never reached here); -1 for none of them.
int SpreadShown(const QImage& shot)
{
    const QRgb colours[] = {White, Lime, Yellow, Aqua};
    const QRgb right = ColourAt(shot, OnScreen(QPoint(600, 300)));
    const QRgb left = ColourAt(shot, OnScreen(QPoint(200, 300)));
    for (int i = 0; i < 4; ++i)
        if (right == colours[i] && left == (i == 0 ? DesktopColour : colours[i]))
            return i;
    return -1;
}

class LinkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FSession.SetDesktopColour();
        const QByteArray cover = Page("White", QRect(400, 0, 400, 600),
            Text(MailLink, "  Caption=reader@example.com\r\n") + Text(WebLink, "  Caption=HTTP://Example.org/Path\r\n")
                + Text(InternalLink, "  Name=Link1,TWO.seb\r\n  Caption=Go to two\r\n")
                + Text(QuoteWebLink,
                    "  Caption=http://example.org/l\x92"
                    "ete\r\n")
                + Text(CyrillicWebLink, "  Caption=http://example.org/\xcf\xf0\xe8\r\n  FontCharset=204\r\n")
                + Text(QuoteInternalLink,
                    "  Name=Link2,L\x92"
                    "ETE.seb\r\n  Caption=Summer\r\n"));
        const QString book = PackBook(FSession,
            {{"index.seb",
                 "cover.seb\r\none.seb\r\ntwo.seb\r\nl\x92"
                 "ete.seb\r\nback.seb\r\n"
                 "Template=Classic,00000000FFFFFF\r\n"},
                {"cover.seb", cover}, {"one.seb", Page("Lime", QRect(0, 0, 800, 600), "")},
                {"two.seb",
                    Page("Yellow", QRect(0, 0, 800, 600),
                        Text(PlainText, "  Caption=Plain words\r\n") + Text(CornerText, "  Caption=Corner\r\n"))},
                // Paper on the current layer: every press on it reaches the turn.
                {QString::fromUtf8("l\xe2\x80\x99"
                                   "ete.seb"),
                    "Scale 800,600\r\nObject Box\r\n  X1=0\r\n  Y1=0\r\n  X2=800\r\n  Y2=600\r\n"
                    "  BrushColor=Aqua\r\n  BrushStyle=0\r\nEnd\r\n"},
                {"back.seb", Page("Fuchsia", QRect(0, 0, 400, 600), "")}});

        FSound = FSession.TempDir() + QStringLiteral("/sound.raw");
        FOpened = FSession.TempDir() + QStringLiteral("/opened.txt");
        const QString bin = FSession.StubLinkOpeners(
            "{ printf '%s' \"${0##*/}\"; for a in \"$@\"; do printf ' [%s]' \"$a\"; done; printf '\\n'; } >> '"
            + FOpened.toUtf8() + "'");

        QProcessEnvironment extra;
        extra.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("disk"));
        extra.insert(QStringLiteral("SDL_DISKAUDIOFILE"), FSound);
        extra.insert(QStringLiteral("PATH"), bin + QLatin1Char(':') + qEnvironmentVariable("PATH"));
        FSession.StartReader(book, extra);
        ASSERT_TRUE(FSession.WaitForWindow(BookWindow, WindowTimeoutMs)) << "the book window did not appear";
        ASSERT_EQ(WaitForSpread(0), 0) << "the cover did not show";
        // The first move over the cover shows the live page; the second is
        // the page's own, so it knows where the pointer is.
        MoveTo(EmptyPaper + QPoint(1, 1));
        MoveTo(EmptyPaper);
    }

    int WaitForSpread(int index)
    {
        int seen = -1;
        FSession.WaitForScreen(
            [&](const QImage& shot) { return (seen = SpreadShown(shot)) == index; }, ScreenTimeoutMs);
        return seen;
    }

    void MoveTo(QPoint book)
    {
        const QPoint p = OnScreen(book);
        FSession.Run(QStringLiteral("xdotool"), {"mousemove", QString::number(p.x()), QString::number(p.y())});
    }
    void Click(QPoint book, const char* button = "1")
    {
        MoveTo(book);
        FSession.Run(QStringLiteral("xdotool"), {"click", QLatin1String(button)});
    }

    // The audio the disk driver wrote so far holds a non-silent sample.
    [[nodiscard]] bool SoundHeard() const
    {
        QFile sound(FSound);
        if (!sound.open(QIODevice::ReadOnly))
            return false;
        const QByteArray samples = sound.readAll();
        return std::any_of(samples.begin(), samples.end(), [](char b) { return b != 0; });
    }

    [[nodiscard]] QByteArray Opened() const
    {
        QFile file(FOpened);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    XSession FSession;
    QString FSound;
    QString FOpened;
};

TEST_F(LinkTest, ALinkUnderThePointerClicksAndLightsUpItsCharacterCells)
{
    // A press on empty paper in a quarter that would turn the page does nothing.
    Click(EmptyPaper);
    QThread::msleep(1500);
    EXPECT_EQ(SpreadShown(FSession.Screenshot()), 0) << "a press on empty paper turned the page";
    EXPECT_FALSE(SoundHeard()) << "a press on empty paper played a sound";

    MoveTo(MailLink.center());
    const auto lit = FSession.WaitForScreen(
        [](const QImage& shot) { return LightBluePixels(shot, OnScreen(MailLink)) > 100; }, ScreenTimeoutMs);
    ASSERT_TRUE(lit) << "the link did not light up";
    // The cells of the caption only: the box beyond its last letter stays white.
    EXPECT_EQ(ColourAt(*lit, OnScreen(QPoint(740, 75))), White);
    EXPECT_TRUE(WaitUntil([&] { return SoundHeard(); }, ScreenTimeoutMs)) << "no click was heard";

    MoveTo(EmptyPaper);
    EXPECT_TRUE(FSession.WaitForScreen(
        [](const QImage& shot) { return LightBluePixels(shot, OnScreen(MailLink)) == 0; }, ScreenTimeoutMs))
        << "the link stayed lit after the pointer left it";
}

// At rest the reader gives its window-sized buffers back and makes them again
// when the book next changes on the screen: the book must look and turn as
// before.
TEST_F(LinkTest, AfterARestTheBookLightsLinksAndTurnsAsBefore)
{
    const QImage before = FSession.Screenshot();
    QThread::msleep(4500);  // longer than the reader's rest before it gives buffers back

    MoveTo(MailLink.center());
    const auto lit = FSession.WaitForScreen(
        [](const QImage& shot) { return LightBluePixels(shot, OnScreen(MailLink)) > 100; }, ScreenTimeoutMs);
    ASSERT_TRUE(lit) << "the link did not light up after a rest";
    MoveTo(EmptyPaper);
    const auto unlit = FSession.WaitForScreen(
        [](const QImage& shot) { return LightBluePixels(shot, OnScreen(MailLink)) == 0; }, ScreenTimeoutMs);
    ASSERT_TRUE(unlit) << "the link stayed lit";
    // The pointer is drawn by the server, not into screenshots.
    EXPECT_EQ(*unlit, before) << "the book changed across the rest";

    QThread::msleep(4500);
    FSession.Key(*FSession.WaitForWindow(BookWindow, WindowTimeoutMs), QStringLiteral("Left"));
    EXPECT_EQ(WaitForSpread(1), 1) << "the page did not turn after a rest";
}

// Captions and names hold a script's bytes: the address opened is the one
// the page shows, and a link finds a spread named with a Windows-1252 letter.
TEST_F(LinkTest, LinksWithWindows1252LettersLeadWhereThePageShows)
{
    Click(QuoteWebLink.center());
    EXPECT_TRUE(WaitUntil([&] { return Opened().count('\n') == 1; }, ScreenTimeoutMs));
    Click(CyrillicWebLink.center());
    EXPECT_TRUE(WaitUntil([&] { return Opened().count('\n') == 2; }, ScreenTimeoutMs));
    EXPECT_EQ(QString::fromUtf8(Opened()),
        QString::fromUtf8("xdg-open [http://example.org/l\xe2\x80\x99"
                          "ete]\n"
                          "xdg-open [http://example.org/\xd0\x9f\xd1\x80\xd0\xb8]\n"))
        << "the address opened is not the one the page shows";

    Click(QuoteInternalLink.center());
    EXPECT_EQ(WaitForSpread(3), 3) << "the link to \"l\u2019ete\" did not show its spread";
}

TEST_F(LinkTest, PressesFollowLinksAndPassOtherObjectsToTheTurn)
{
    Click(MailLink.center());
    EXPECT_TRUE(WaitUntil([&] { return Opened().count('\n') == 1; }, ScreenTimeoutMs));
    Click(WebLink.center());
    EXPECT_TRUE(WaitUntil([&] { return Opened().count('\n') == 2; }, ScreenTimeoutMs));
    EXPECT_EQ(Opened(), "xdg-open [mailto:reader@example.com]\nxdg-open [HTTP://Example.org/Path]\n");
    EXPECT_EQ(SpreadShown(FSession.Screenshot()), 0) << "a link press turned the page";

    // The link names "TWO": it jumps over spread 1, which a turn would show.
    Click(InternalLink.center());
    ASSERT_EQ(WaitForSpread(2), 2) << "the internal link did not show its spread";

    // A drag pressed on the page in a corner square away from its diagonal
    // (no peek hid the page first) curls the corner in sight; let go short of
    // the far quarter, the sheet falls back and the page shows again.
    const QPoint onTheFlap = OnScreen(QPoint(100, 520));
    MoveTo(QPoint(60, 590));
    FSession.Run(QStringLiteral("xdotool"), {"mousedown", "1"});
    MoveTo(QPoint(200, 450));
    EXPECT_TRUE(
        FSession.WaitForScreen([&](const QImage& shot) { return ColourAt(shot, onTheFlap) == Lime; }, ScreenTimeoutMs))
        << "the dragged corner curls beneath the page";
    MoveTo(QPoint(300, 450));
    FSession.Run(QStringLiteral("xdotool"), {"mouseup", "1"});
    EXPECT_TRUE(FSession.WaitForScreen(
        [&](const QImage& shot) { return ColourAt(shot, onTheFlap) == Yellow; }, ScreenTimeoutMs))
        << "the sheet did not fall back";
    EXPECT_EQ(SpreadShown(FSession.Screenshot()), 2);

    // A press on a plain text in the lower right quarter turns as the quarter does.
    Click(PlainText.center());
    ASSERT_EQ(WaitForSpread(3), 3) << "a press on plain text did not turn the page";

    // A peek under the bottom-right corner ends with the release of any button.
    const QPoint corner = OnScreen(QPoint(798, 598));
    MoveTo(QPoint(778, 577));
    ASSERT_TRUE(
        FSession.WaitForScreen([&](const QImage& shot) { return ColourAt(shot, corner) != Aqua; }, ScreenTimeoutMs))
        << "the corner did not peek";
    Click(QPoint(778, 577), "2");
    EXPECT_TRUE(
        FSession.WaitForScreen([&](const QImage& shot) { return ColourAt(shot, corner) == Aqua; }, ScreenTimeoutMs))
        << "the peek stayed after a middle click";
}

}  // namespace
