/*
 * Tests for picture objects in a plan: library references and how they are written back, host
 * callbacks for images that are missing, stretching versus cutting at the box, what is saved and
 * what is kept verbatim, animated strips and blinking. StripedBitmap builds test images, and
 * BitmapHex turns them into the hex text that Graphic= keys and StandardPicture lines carry.
 * PictureBlock wraps keys in an Object block with a 20 x 20 box. PicturePlan reads such scripts
 * and repaints every top-level object each time a pixel is sampled, so changes made between
 * samples show up.
 */
#include "PlanTestSupport.h"

#include "plan/PlanUtils.h"
#include "plan/StandardLibraries.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

namespace {

// A bitmap of `width` x `height` whose columns are split into `stripes`
// equally wide bands of the colours given, left to right.
std::unique_ptr<TBitmap> StripedBitmap(int width, int height, std::initializer_list<TColor> stripes)
{
    auto bitmap = std::make_unique<TBitmap>(width, height);
    // Integer division: 400 columns in 4 colours gives bands of 100. With a width that does not
    // divide evenly, the last columns are never filled and keep the bitmap's initial content.
    const int band = width / static_cast<int>(stripes.size());
    int left = 0;
    for (const TColor color : stripes) {
        bitmap->Canvas().Brush().SetColor(color);
        bitmap->Canvas().FillRect(TRect(left, 0, left + band, height));
        left += band;
    }
    // Released after the last fill, just as PixelAt releases before it reads Image().
    bitmap->Canvas().Release();
    return bitmap;
}

// Writes the bitmap through SaveToStream and returns that stream as hex, the form the script reads
// back through Graphic= or a StandardPicture line.
QString BitmapHex(const TBitmap& bitmap)
{
    QByteArray stream;
    bitmap.SaveToStream(stream);
    return StreamToHex(stream);
}

// A 100 x 100 plan with one unit per pixel, painted on a grey bitmap.
struct PicturePlan {
    TCorvanPlan Plan;
    // One 100 x 100 target, reused and refilled by every PixelAt call.
    TBitmap Target{100, 100};

    explicit PicturePlan(TPlanOptions options = TPlanOptions())
    {
        // Matches the "Scale 100,100" that Read prepends, so one plan unit is one pixel.
        Plan.resize(100, 100);
        Plan.SetOptions(options);
        Plan.SetPen(TPen());
    }
    void Read(const QStringList& lines)
    {
        // Every script starts with the scale and a white plan pen. That white pen is what the
        // dashed placeholder outline shows.
        QStringList script{QStringLiteral("Scale 100,100"), QStringLiteral("SetPenColor White")};
        script += lines;
        Plan.SetPlanStrings(script);
    }
    TColor PixelAt(int x, int y)
    {
        // The target is refilled grey before each draw, so stale pixels never remain; grey in a
        // test means nothing was drawn there.
        Target.Canvas().Brush().SetColor(clGray);
        Target.Canvas().FillRect(TRect(0, 0, 100, 100));
        const auto objects = AllObjects(Plan);
        for (TPlanObject* object : objects)
            if (!object->Parent())
                object->Draw(Target.Canvas(), 100, 100);
        Target.Canvas().Release();
        return FromQRgb(Target.Image().pixel(x, y));
    }
    template <class T>
    T& Only() const
    {
        const auto objects = AllObjects(Plan);
        // EXPECT rather than ASSERT, so a wrong count is recorded but the cast still runs. A
        // reference dynamic_cast to the wrong type throws std::bad_cast.
        EXPECT_EQ(objects.size(), 1u);
        return dynamic_cast<T&>(*objects.front());
    }
};

QStringList PictureBlock(const QString& type, const QStringList& keys)
{
    // Box from (10,10) to (30,30). Pixel 29 lies inside it and pixel 30 lies outside, as the
    // cutting and stretching cases below rely on.
    QStringList lines{QStringLiteral("Object ") + type, QStringLiteral("X1=10"), QStringLiteral("Y1=10"),
        QStringLiteral("X2=30"), QStringLiteral("Y2=30")};
    lines += keys;
    lines.append(QStringLiteral("End"));
    return lines;
}

}  // namespace

TEST(Pictures, ALibraryReferenceShowsTheEntryAndIsWrittenBackUpperCased)
{
    PicturePlan p;
    const auto logo = StripedBitmap(4, 4, {clBlue});
    // Defines the library entry Logo as a 4 x 4 blue bitmap. The object then refers to it in lower
    // case as %logo%.
    QStringList lines{QStringLiteral("StandardPicture Logo,Bitmap,0,") + BitmapHex(*logo)};
    lines += PictureBlock(QStringLiteral("Picture"), {QStringLiteral("Graphic=%logo%")});
    p.Read(lines);

    auto& picture = p.Only<TPlanPicture>();
    EXPECT_EQ(picture.StandardName(), QStringLiteral("LOGO"));
    EXPECT_EQ(p.PixelAt(11, 11), clBlue);
    picture.StoreProperties();
    EXPECT_EQ(picture.Properties().Value(u"Graphic"), QStringLiteral("%LOGO%"));
    EXPECT_EQ(picture.Properties().Value(u"Transparent"), QStringLiteral("0"));

    // The entry changes: the object follows.
    p.Plan.StandardPictures(0)->SetGraphic(StripedBitmap(4, 4, {clLime}));
    // The object keeps a reference to the entry rather than its own copy, so replacing the entry's
    // graphic changes the pixel from blue to lime.
    EXPECT_EQ(p.PixelAt(11, 11), clLime);
}

TEST(Pictures, AMissingImageIsAskedOfTheHostOnceAndDrawnAsAPlaceholder)
{
    PicturePlan p;
    QStringList asked;
    int needPicture = 0;
    // A host that says yes without adding the entry is asked only once.
    p.Plan.OnNeedStdPicture = [&](TCorvanPlan&, const QString& name) {
        // Records each name the host is asked for; the lookup name arrives upper-cased.
        asked.append(name);
        return true;
    };
    // Across both objects, the one with a dangling reference and the one with no Graphic key, only
    // one call is expected.
    p.Plan.OnNeedPicture = [&](TCorvanPlan&, TPlanPicture&) { ++needPicture; };
    QStringList lines = PictureBlock(
        QStringLiteral("Picture"), {QStringLiteral("BrushStyle=0"), QStringLiteral("Graphic=%Nowhere%")});
    lines += PictureBlock(QStringLiteral("Picture"), {});
    p.Read(lines);

    EXPECT_EQ(asked, QStringList{QStringLiteral("NOWHERE")});
    EXPECT_EQ(needPicture, 1);
    // Placeholder: the object's black brush inside a dotted outline.
    EXPECT_EQ(p.PixelAt(20, 20), clBlack);
    auto& first = dynamic_cast<TPlanPicture&>(*AllObjects(p.Plan).front());
    first.StoreProperties();
    // An unresolved reference is written back with the author's spelling, whereas a resolved one
    // (see the first test) comes back upper-cased.
    EXPECT_EQ(first.Properties().Value(u"Graphic"), QStringLiteral("%Nowhere%"));
}

TEST(Pictures, AHostAddingTheEntryIsLookedUpAgain)
{
    PicturePlan p;
    p.Plan.OnNeedStdPicture = [](TCorvanPlan& plan, const QString& name) {
        TPicture picture;
        picture.SetGraphic(StripedBitmap(2, 2, {clYellow}));
        // The host adds the entry under the name it was asked for. The plan then looks it up again
        // and uses it, so the box shows yellow.
        plan.AddStandardPicture(name, picture);
        return true;
    };
    p.Read(PictureBlock(QStringLiteral("Picture"), {QStringLiteral("Graphic=%Late%")}));
    EXPECT_EQ(p.Only<TPlanPicture>().StandardName(), QStringLiteral("LATE"));
    EXPECT_EQ(p.PixelAt(10, 10), clYellow);
}

TEST(Pictures, HintBalloonsAreStretchedAndOtherPicturesCutAtTheBox)
{
    // A transparent bitmap leaves out its corner colour (aqua here).
    const auto small = StripedBitmap(4, 4, {clAqua, clRed});
    // Larger than the 20 x 20 box, so drawing it at its own size must be cut at x = 30.
    const auto large = StripedBitmap(40, 40, {clRed});
    struct Case {
        const char* name;
        const TBitmap* bitmap;
        int x, y;
        TColor expected;
    };
    // Small bitmap: aqua columns 0-1 and red columns 2-3. Stretched to 20 px, each source column
    // is 5 px wide, so x 10-19 is aqua (made transparent, so grey) and x 20-29 is red. Drawn
    // unstretched from (10,10), aqua is at 10-11, red at 12-13, and grey from 14 on.
    const Case cases[] = {
        {"Hint Ballon 1", small.get(), 29, 29, clRed},  // stretched to the 20 x 20 box
        {"Hint Ballon 1", small.get(), 30, 30, clGray},
        {"Hint Ballon 1", small.get(), 11, 11, clGray},  // and made transparent
        {"Photo", small.get(), 11, 11, clAqua},
        {"Photo", small.get(), 13, 13, clRed},  // its own size from the top-left corner
        {"Photo", small.get(), 14, 14, clGray},
        {"hint ballon", small.get(), 14, 14, clGray},  // the prefix is case-sensitive
        {"Photo", large.get(), 29, 29, clRed},  // cut at the box
        {"Photo", large.get(), 30, 20, clGray},
    };
    for (const Case& c : cases) {
        // A fresh plan for each case, so objects from earlier cases never overlap.
        PicturePlan p;
        p.Read(PictureBlock(QStringLiteral("Picture"),
            {QStringLiteral("Name=") + QString::fromLatin1(c.name), QStringLiteral("Type=Bitmap"),
                QStringLiteral("Graphic=") + BitmapHex(*c.bitmap)}));
        EXPECT_EQ(p.PixelAt(c.x, c.y), c.expected) << c.name << " at " << c.x << "," << c.y;
    }
}

TEST(Pictures, WithoutSavePicturesOnlyLibraryReferencesAreWritten)
{
    PicturePlan p;
    const auto bitmap = StripedBitmap(2, 2, {clRed});
    QStringList lines{QStringLiteral("StandardPicture Logo,Bitmap,0,") + BitmapHex(*bitmap)};
    lines += PictureBlock(QStringLiteral("Picture"), {QStringLiteral("Graphic=%LOGO%")});
    lines += PictureBlock(
        QStringLiteral("Picture"), {QStringLiteral("Type=Bitmap"), QStringLiteral("Graphic=") + BitmapHex(*bitmap)});
    p.Read(lines);
    const QStringList written = p.Plan.PlanStrings();
    // Without poSavePictures, the embedded bitmap's Graphic line is dropped and only the library
    // reference is written, indented two spaces.
    EXPECT_EQ(written.filter(QStringLiteral("Graphic=")), QStringList{QStringLiteral("  Graphic=%LOGO%")});

    p.Plan.SetOptions(TPlanOption::poSavePictures);
    // With the option set, both Graphic lines are written.
    EXPECT_EQ(p.Plan.PlanStrings().filter(QStringLiteral("Graphic=")).size(), 2);
}

TEST(Pictures, UndecodableDataIsWrittenBackAsTheAuthorWroteIt)
{
    // All three save options are on, so background, library and object picture data are all
    // written out.
    PicturePlan p(
        TPlanOption::poSavePictures | TPlanOption::poSaveStandardPictures | TPlanOption::poSaveBackgroundPicture);
    // Picture lines whose data does not load as its stated type. Each must come back character for
    // character.
    const QStringList damaged{
        QStringLiteral("BackgroundPicture Metafile,0,DEADBEEF"),
        QStringLiteral("StandardPicture Broken,JPEG,1,FFD8FF00"),
        QStringLiteral("StandardAniGif Stopped,474946383961"),
    };
    QStringList lines = damaged;
    lines += PictureBlock(QStringLiteral("Picture"), {QStringLiteral("Type=JPEG"), QStringLiteral("Graphic=FFD8FF00")});
    p.Read(lines);
    const QStringList written = p.Plan.PlanStrings();
    for (const QString& line : damaged)
        EXPECT_TRUE(written.contains(line)) << line.toStdString();
    EXPECT_TRUE(written.contains(QStringLiteral("  Type=JPEG")));
    EXPECT_TRUE(written.contains(QStringLiteral("  Graphic=FFD8FF00")));

    // Copying keeps them too.
    TCorvanPlan copy;
    copy.Assign(&p.Plan);
    // Options are set on the copy as well, so both plans write under the same options before their
    // output is compared.
    copy.SetOptions(p.Plan.Options());
    EXPECT_EQ(copy.PlanStrings(), written);
}

TEST(AniPictures, AStripStepsThroughItsFramesStretchedToTheBox)
{
    PicturePlan p;
    // Four 100-column frames of 50 rows. Each frame is stretched to the 20 x 20 box.
    const auto strip = StripedBitmap(400, 50, {clRed, clLime, clBlue, clYellow});
    p.Read(PictureBlock(QStringLiteral("AniPicture"),
        {QStringLiteral("ImageCount=4"), QStringLiteral("Graphic=") + BitmapHex(*strip)}));
    auto& object = p.Only<TPlanAniPicture>();
    EXPECT_EQ(object.ImageCount(), 4);
    // With no Interval key, the interval reads 100.
    EXPECT_EQ(object.Interval(), 100);

    // Four steps from frame 0 lead through every frame, and the fifth colour shows the wrap back
    // to frame 0.
    const TColor expected[] = {clRed, clLime, clBlue, clYellow, clRed};
    for (const TColor color : expected) {
        // The whole box shows one frame.
        EXPECT_EQ(p.PixelAt(10, 10), color);
        EXPECT_EQ(p.PixelAt(29, 29), color);
        object.Blink(nullptr);
    }
}

TEST(AniPictures, AnimatesOnItsIntervalWhenThePlanAutoAnimates)
{
    // With poAutoAnimate, reading the script already starts the object's blink timer.
    PicturePlan p(TPlanOption::poAutoAnimate);
    const auto strip = StripedBitmap(20, 5, {clRed, clLime});
    p.Read(PictureBlock(QStringLiteral("AniPicture"),
        {QStringLiteral("ImageCount=2"), QStringLiteral("Interval=250"),
            QStringLiteral("Graphic=") + BitmapHex(*strip)}));
    auto& object = p.Only<TPlanAniPicture>();
    ASSERT_NE(object.BlinkTimer(), 0);
    // The timer id maps back to a plan timer that carries the script's Interval of 250.
    EXPECT_EQ(p.Plan.TimerEvent(object.BlinkTimer())->Interval(), 250);
    object.Blink(nullptr);
    EXPECT_EQ(object.CurrentFrame(), 1);

    // Deleting stops the timer; stopping shows frame 0 again.
    object.StopBlink();
    EXPECT_EQ(object.CurrentFrame(), 0);
    object.StartBlink(300);
    object.Delete();
    // Deleting the object while it blinks leaves the plan with no timers.
    EXPECT_EQ(p.Plan.Timers().Count(), 0);
}

TEST(AniPictures, TheFrameCountChangesOnlyToAPositiveNumber)
{
    // Red columns 0-19 and lime columns 20-39. With 2 frames the box shows frame 0 only, so its
    // last column is red. With 1 frame the whole strip is stretched, and column 29 falls in the
    // lime half.
    const auto strip = StripedBitmap(40, 10, {clRed, clLime});
    struct Case {
        const char* count;
        int expected;
        TColor lastColumn;
    };
    const Case cases[] = {
        {"2", 2, clRed},
        {"0", 1, clLime},  // kept at 1: the whole strip is its one frame
        {"-3", 1, clLime},
        {"x", 1, clLime},
    };
    for (const Case& c : cases) {
        PicturePlan p;
        p.Read(PictureBlock(QStringLiteral("AniPicture"),
            {QStringLiteral("ImageCount=") + QString::fromLatin1(c.count),
                QStringLiteral("Graphic=") + BitmapHex(*strip)}));
        EXPECT_EQ(p.Only<TPlanAniPicture>().ImageCount(), c.expected) << c.count;
        EXPECT_EQ(p.PixelAt(29, 20), c.lastColumn) << c.count;
    }
}

// A strip of any picture type has its frames counted, as a bitmap has.
TEST(AniPictures, AStripOfAnyPictureTypeCountsItsFrames)
{
    // Real files from the test data, one for each non-bitmap type, all read as strips of 4 frames.
    const std::pair<const char*, const char*> strips[] = {
        {"JPEG", "jpeg/wuffs-peacock.default.jpeg"},
        {"GIF", "gif/wuffs-artificial-background-color.gif"},
        {"Icon", "ico/image-rs-png_rgb8.ico"},
    };
    for (const auto& [type, path] : strips) {
        QFile file(QStringLiteral(QUIRN_TESTDATA "/") + QString::fromLatin1(path));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        PicturePlan p;
        p.Read(PictureBlock(QStringLiteral("AniPicture"),
            {QStringLiteral("ImageCount=4"), QStringLiteral("Type=") + QLatin1String(type),
                QStringLiteral("Graphic=") + StreamToHex(file.readAll())}));
        // The declared count of 4 is kept for each of these types.
        EXPECT_EQ(p.Only<TPlanAniPicture>().ImageCount(), 4) << type;
    }
}

TEST(AniPictures, AStripThatIsNoBitmapIsADashedPlaceholder)
{
    PicturePlan p;
    // Data that does not load as a picture, with a black brush to fill the placeholder.
    p.Read(PictureBlock(QStringLiteral("AniPicture"),
        {QStringLiteral("BrushStyle=0"), QStringLiteral("ImageCount=2"), QStringLiteral("Graphic=0102")}));
    EXPECT_EQ(p.PixelAt(29, 10), clWhite);  // the dash starts at the top-right corner, in the plan's pen colour
    EXPECT_EQ(p.PixelAt(10, 10), clBlack);  // 19 pixels on, leftwards: a gap in the brush colour
    EXPECT_EQ(p.PixelAt(20, 20), clBlack);  // the object's own brush
}

TEST(Pictures, PictureBlinkingAlternatesWithTheBlinkPicture)
{
    PicturePlan p;
    const auto bitmap = StripedBitmap(20, 20, {clRed});
    p.Read(PictureBlock(QStringLiteral("Picture"), {QStringLiteral("Graphic=") + BitmapHex(*bitmap)}));
    auto& picture = p.Only<TPlanPicture>();
    picture.BlinkPicture().SetGraphic(StripedBitmap(20, 20, {clBlue}));
    // With this kind, each Blink swaps between the object's own picture and BlinkPicture.
    picture.SetBlinkKind(TBlinkKind::bkPicture);
    picture.StartBlink(1000);
    picture.Blink(nullptr);
    EXPECT_EQ(p.PixelAt(15, 15), clBlue);
    picture.Blink(nullptr);
    EXPECT_EQ(p.PixelAt(15, 15), clRed);
    picture.Blink(nullptr);
    // After an odd number of steps the blue picture is showing. Stopping restores the red one.
    picture.StopBlink();
    EXPECT_EQ(p.PixelAt(15, 15), clRed);
}

TEST(Pictures, ScriptsWithPicturesReadOnAndCloneKeepsTheImage)
{
    PicturePlan p;
    const auto bitmap = StripedBitmap(4, 4, {clRed});
    QStringList lines = PictureBlock(QStringLiteral("Picture"), {QStringLiteral("Graphic=") + BitmapHex(*bitmap)});
    // A Box block follows the picture, to check that reading goes on past the picture data.
    lines += QStringList{QStringLiteral("Object Box"), QStringLiteral("End")};
    p.Plan.SetOptions(TPlanOption::poSavePictures);
    p.Read(lines);
    ASSERT_EQ(AllObjects(p.Plan).size(), 2u);
    auto& picture = dynamic_cast<TPlanPicture&>(*AllObjects(p.Plan).front());
    auto& copy = dynamic_cast<TPlanPicture&>(picture.Clone(nullptr));
    EXPECT_EQ(copy.Picture().Width(), 4);
    // The source's X1 is 10, so 14 shows the clone placed 4 units away.
    EXPECT_EQ(copy.X1(), 14);
}
