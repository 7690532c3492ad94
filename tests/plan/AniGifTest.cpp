/*
 * Tests the animated GIF plan object. GifPlan loads a one-object script whose Graphic holds a GIF
 * file as hex. The tests compare composed frames with the decoded frames' pixels and drive frame
 * timing by calling Blink with the plan's timer event, instead of waiting. They also check library
 * entries that share a name and the host callbacks for missing images. Every plan is 100 x 100
 * with Scale 100,100, so plan units equal pixels.
 */
#include "PlanTestSupport.h"

#include "plan/PlanUtils.h"
#include "plan/StandardLibraries.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

// A file that cannot be opened fails the test but still returns empty data.
QByteArray GifFile(const char* name)
{
    QFile file(QStringLiteral(QUIRN_TESTDATA "/gif/") + QString::fromLatin1(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

// The same file with the delays of its graphic control extensions replaced,
// in hundredths of a second, in file order.
QByteArray WithDelays(QByteArray gif, const std::vector<int>& delays)
{
    // This is the graphic control extension's introducer, label and block size. Per the GIF
    // format, the packed byte follows at offset 3, and the delay is little-endian at offsets 4 and
    // 5.
    const QByteArray marker("\x21\xF9\x04", 3);
    qsizetype at = 0;
    for (const int delay : delays) {
        at = gif.indexOf(marker, at);
        EXPECT_GE(at, 0);
        gif[at + 4] = static_cast<char>(delay & 0xFF);
        gif[at + 5] = static_cast<char>(delay >> 8);
        // Searching resumes past this marker, so each delay goes to the next extension in file
        // order.
        at += marker.size();
    }
    return gif;
}

struct GifPlan {
    TCorvanPlan Plan;

    explicit GifPlan(const QByteArray& gif, TPlanOptions options = TPlanOptions())
    {
        Plan.resize(100, 100);
        Plan.SetOptions(options);
        Plan.SetPlanStrings({QStringLiteral("Scale 100,100"), QStringLiteral("Object AniGif"), QStringLiteral("X1=0"),
            QStringLiteral("Y1=0"), QStringLiteral("X2=100"), QStringLiteral("Y2=100"),
            QStringLiteral("Graphic=") + StreamToHex(gif), QStringLiteral("End")});
    }
    // The reference dynamic_cast throws std::bad_cast if the first object is not an AniGif.
    [[nodiscard]] TPlanAniGif& Object() const { return dynamic_cast<TPlanAniGif&>(*AllObjects(Plan).front()); }
};

// A frame's pixels are stored relative to its own bounds. For example, image point (2, 1) in a
// frame placed at (1, 1) reads local pixel (1, 0).
QRgb FramePixel(const TGifImage& image, int frame, int x, int y)
{
    const TGifFrame& f = image.Frame(frame);
    return image.Frame(frame).Pixels.pixel(x - f.Bounds.Left, y - f.Bounds.Top);
}

// GetFrameBitmap composes the given frame over what the earlier frames leave behind. The
// transparent colour it reports is ignored here.
TColor Composed(const TPlanAniGif& object, int index, int x, int y)
{
    std::optional<TColor> transColor;
    const auto bitmap = object.GetFrameBitmap(index, transColor);
    return FromQRgb(bitmap->Image().pixel(x, y));
}

}  // namespace

TEST(AniGif, TheLastFrameIsComposedByEachDisposalMethod)
{
    // Four 32 x 32 frames over a full first frame; (20, 15) lies in frame 1
    // only. Frame 1 is kept, restored to the background (the window colour,
    // since the image is not transparent), or restored to frame 0.
    struct Case {
        const char* file;
        int sourceFrame;  // -1: the background
    };
    const Case cases[] = {
        {"pillow-dispose_none.gif", 1},
        {"pillow-dispose_bgnd.gif", -1},
        {"pillow-dispose_prev.gif", 0},
    };
    for (const Case& c : cases) {
        GifPlan p(GifFile(c.file));
        const TPlanAniGif& object = p.Object();
        ASSERT_EQ(object.Image().FrameCount(), 5) << c.file;
        const TColor expected
            = c.sourceFrame < 0 ? ColorToRGB(clWindow) : FromQRgb(FramePixel(object.Image(), c.sourceFrame, 20, 15));
        EXPECT_EQ(Composed(object, 4, 20, 15), expected) << c.file;
        // The last frame itself is always there.
        EXPECT_EQ(Composed(object, 4, 20, 70), FromQRgb(FramePixel(object.Image(), 4, 20, 70))) << c.file;
    }
}

TEST(AniGif, TransparentPixelsShowTheFramesBeneathAndTheTransparentColour)
{
    // Frame 1 is 3 x 1 at (1, 1) with a transparent middle pixel.
    GifPlan p(GifFile("wuffs-artificial-transparent-index.gif"));
    // Point (2, 1) is frame 1's transparent middle pixel, so frame 0 shows through. Point (1, 1)
    // is its first pixel, so it keeps frame 1's colour.
    const TPlanAniGif& object = p.Object();
    ASSERT_EQ(object.Image().FrameCount(), 2);
    EXPECT_EQ(Composed(object, 1, 2, 1), FromQRgb(FramePixel(object.Image(), 0, 2, 1)));
    EXPECT_EQ(Composed(object, 1, 1, 1), FromQRgb(FramePixel(object.Image(), 1, 1, 1)));

    // The current frame's transparent colour fills the background and is
    // left out when the image is transparent.
    p.Object().Blink(nullptr);
    std::optional<TColor> transColor;
    // For a transparent image, this fills transColor with the current frame's transparent colour
    // and marks the bitmap transparent in that colour.
    const auto bitmap = object.GetFrameBitmap(1, transColor);
    ASSERT_TRUE(transColor.has_value());
    EXPECT_EQ(transColor, object.Image().Frame(1).TransparentColor);
    EXPECT_TRUE(bitmap->Transparent());
    EXPECT_EQ(bitmap->TransparentColor(), *transColor);
}

TEST(AniGif, FrameDelaysAreKeptBetween50And10000Milliseconds)
{
    // Frames of 0, 30 and 20000 ms, then 400 ms.
    GifPlan p(WithDelays(GifFile("wuffs-animated-red-blue.gif"), {0, 3, 2000}), TPlanOption::poAutoAnimate);
    TPlanAniGif& object = p.Object();
    ASSERT_NE(object.BlinkTimer(), 0);
    // Blink is called by hand with this timer event. Each call advances one frame and sets the
    // interval for the frame now shown.
    TimerList::Event* timer = p.Plan.TimerEvent(object.BlinkTimer());
    std::vector<int> intervals{timer->Interval()};
    std::vector<int> frames{object.Image().FrameIndex()};
    for (int tick = 0; tick < 4; ++tick) {
        object.Blink(timer);
        intervals.push_back(timer->Interval());
        frames.push_back(object.Image().FrameIndex());
    }
    // The delays are in hundredths: 0 and 3 give 0 and 30 ms, both raised to 50. 2000 gives 20000
    // ms, lowered to 10000. The fourth frame keeps its 400. Wrapping to frame 0 gives 50 again.
    EXPECT_EQ(intervals, (std::vector<int>{50, 50, 10000, 400, 50}));
    EXPECT_EQ(frames, (std::vector<int>{0, 1, 2, 3, 0}));

    // Stopping rewinds to frame 0 and removes the plan's timer.
    object.StopBlink();
    EXPECT_EQ(object.Image().FrameIndex(), 0);
    EXPECT_EQ(p.Plan.Timers().Count(), 0);
}

TEST(AniGif, ASingleFrameGetsATimerOfInterval0AndNeverChanges)
{
    GifPlan p(GifFile("wuffs-hippopotamus.regular.gif"), TPlanOption::poAutoAnimate);
    TPlanAniGif& object = p.Object();
    int blinks = 0;
    p.Plan.OnObjectBlink = [&](TCorvanPlan&, TPlanObject&) { ++blinks; };
    // Even a single frame gets a timer, but its interval is 0.
    TimerList::Event* timer = p.Plan.TimerEvent(object.BlinkTimer());
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->Interval(), 0);
    // A blink leaves the frame at 0 and does not raise OnObjectBlink.
    object.Blink(timer);
    EXPECT_EQ(object.Image().FrameIndex(), 0);
    EXPECT_EQ(blinks, 0);
}

TEST(AniGif, LibraryEntriesKeepTheFirstOfOneNameAndAreWrittenAsReferences)
{
    TCorvanPlan plan;
    plan.resize(100, 100);
    plan.SetOptions(TPlanOptions());
    const QString first = StreamToHex(GifFile("wuffs-muybridge.gif"));
    const QString second = StreamToHex(GifFile("wuffs-pjw-thumbnail.gif"));
    // The two entries differ only in case; only the first survives, so names are matched without
    // case. %horse% resolves to it.
    plan.SetPlanStrings({QStringLiteral("Scale 100,100"), QStringLiteral("StandardAniGif Horse,") + first,
        QStringLiteral("StandardAniGif HORSE,") + second, QStringLiteral("Object AniGif"),
        QStringLiteral("Graphic=%horse%"), QStringLiteral("End"), QStringLiteral("Object AniGif"),
        QStringLiteral("Graphic=") + second, QStringLiteral("End")});
    ASSERT_EQ(plan.StandardAniGifCount(), 1);
    EXPECT_EQ(plan.StandardAniGifs(0)->Image().FrameCount(), 15);
    const auto objects = AllObjects(plan);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(dynamic_cast<TPlanAniGif&>(*objects[0]).Image().FrameCount(), 15);

    // Without poSavePictures only the library reference carries a "Graphic".
    EXPECT_EQ(plan.PlanStrings().filter(QStringLiteral("Graphic=")), QStringList{QStringLiteral("  Graphic=%HORSE%")});
    // With poSavePictures, the inline picture is written out as well.
    plan.SetOptions(TPlanOption::poSavePictures);
    EXPECT_TRUE(plan.PlanStrings().contains(QStringLiteral("  Graphic=") + second));
}

TEST(AniGif, AMissingImageIsAskedOfTheHostAndDrawnAsAPlaceholder)
{
    TCorvanPlan plan;
    plan.resize(100, 100);
    QStringList asked;
    int needAniGif = 0;
    // Returning true answers the request; the name arrives in capitals.
    plan.OnNeedStdAniGif = [&](TCorvanPlan&, const QString& name) {
        asked.append(name);
        return true;
    };
    plan.OnNeedAniGif = [&](TCorvanPlan&, TPlanAniGif&) { ++needAniGif; };
    plan.SetPlanStrings({QStringLiteral("Scale 100,100"), QStringLiteral("SetPenColor White"),
        QStringLiteral("Object AniGif"), QStringLiteral("X2=10"), QStringLiteral("Y2=10"),
        QStringLiteral("Graphic=%Gone%"), QStringLiteral("End"), QStringLiteral("Object AniGif"), QStringLiteral("End"),
        QStringLiteral("Object AniGif"), QStringLiteral("Graphic=00FF00"), QStringLiteral("End")});
    EXPECT_EQ(asked, QStringList{QStringLiteral("GONE")});
    EXPECT_EQ(needAniGif, 1);
    // None of the three objects holds a decoded image, so none starts a timer.
    EXPECT_EQ(plan.Timers().Count(), 0);

    TBitmap target(20, 20);
    AllObjects(plan).front()->Draw(target.Canvas(), 100, 100);
    // The canvas is released before its pixels are read through Image.
    target.Canvas().Release();
    // The placeholder is drawn with the white pen set at the top of the script.
    EXPECT_EQ(FromQRgb(target.Image().pixel(0, 0)), clWhite);
}
