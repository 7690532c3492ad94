/*
 * Checks the plan's text object: how script keys set its caption, font, alignment and escapement,
 * and how it writes itself back and clones. It also covers how its font follows the control size,
 * how it blinks, and where its ink lands. TextPlan parses a script and hands out text objects of
 * the first layer. Render draws one object on a white image, and Pixels and Ink reduce that image
 * to the bounding box of chosen pixels. Drawing checks therefore compare rectangles and tolerances
 * rather than single glyph pixels.
 */
#include "PlanTestSupport.h"

#include "plan/PlanUtils.h"
#include "plan/objects/Text.h"
#include "platform/drawing/Canvas.h"

#include <QImage>
#include <QRect>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

// A plan shown in a control of `control` x `control` pixels with the given
// scale; with the defaults one plan unit is one control pixel.
struct TextPlan {
    TCorvanPlan Plan;

    // With scale 500 on a 1000-pixel control, as the font-size test uses, each plan unit spans two
    // pixels.
    explicit TextPlan(const QString& script, int scale = 100, int control = 100)
    {
        Plan.resize(control, control);
        QStringList lines{QStringLiteral("Scale %1,%1").arg(scale)};
        lines += script.split(QLatin1Char('\n'));
        Plan.SetPlanStrings(lines);
    }
    [[nodiscard]] TPlanText& Text(int index = 0) const
    {
        return dynamic_cast<TPlanText&>(Plan.Layers()[0].Objects(index));
    }
};

// A text object in the box 10,10 - 90,90 with the given extra lines.
QString TextBlock(const QString& lines)
{
    // Arial and blue are fixed so that renders differ only by the given lines, which come after
    // the fixed keys and before End.
    return QStringLiteral("Object Text\nX1=10\nY1=10\nX2=90\nY2=90\nFontName=Arial\nFontColor=Blue\n") + lines
        + QStringLiteral("\nEnd");
}

// The object drawn on a white image; `canvasFont` receives the canvas font afterwards.
QImage Render(TPlanText& text, int width = 100, int height = 100, TFont* canvasFont = nullptr)
{
    // The canvas font is copied only after Draw and Release, so it holds the font Draw left on the
    // canvas.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    TCanvas canvas(&image);
    text.Draw(canvas, width, height);
    canvas.Release();
    if (canvasFont)
        *canvasFont = canvas.Font();
    return image;
}

// Bounds of the pixels that match `color` (or, with `differs`, that do not).
QRect Pixels(const QImage& image, TColor color, bool differs = false)
{
    // Format_RGB32 pixels read back as 0xFFRRGGBB, so the wanted value carries full alpha as well.
    const QRgb wanted = ToQColor(color).rgb() | 0xFF000000;
    // Uniting one-pixel rectangles into a null QRect grows the bounding box; if nothing matches it
    // stays null and isEmpty is true.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if ((line[x] == wanted) != differs)
                bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

QRect Ink(const QImage& image)
{
    return Pixels(image, clWhite, true);
}

QString Caption(const char* latin1)
{
    // Latin-1 maps each byte to the code point of the same value, so \1 and high bytes reach the
    // plan unchanged.
    return QString::fromLatin1(latin1);
}

}  // namespace

TEST(Text, LineBreakPairsBecomeCrLfScanningOnBehindEachPair)
{
    const struct {
        const char* caption;
        const char* expanded;
    } cases[] = {
        {"one\1\1two", "one\r\ntwo"},
        {"end\1\1", "end\r\n"},
        {"one\1two", "one\1two"},
        {"\1\1\1", "\r\n\1"},
        {"\1\1\1\1", "\r\n\r\n"},
    };
    // Scanning resumes behind each pair: three bytes give one break plus a lone \1, four give two
    // breaks, and a single \1 stays.
    for (const auto& c : cases)
        EXPECT_EQ(TPlanText::ExpandLineBreaks(Caption(c.caption)), Caption(c.expanded)) << c.caption;

    TextPlan one(TextBlock(QStringLiteral("Caption=WW")));
    TextPlan two(TextBlock(QStringLiteral("Caption=W\1\1W")));
    // Splitting WW into two lines must make the ink more than one and a half lines tall and
    // narrower than the single line.
    const QRect oneLine = Ink(Render(one.Text()));
    const QRect twoLines = Ink(Render(two.Text()));
    EXPECT_GT(twoLines.height(), oneLine.height() * 3 / 2);
    EXPECT_LT(twoLines.width(), oneLine.width());
}

// The caption's bytes are the letters of its font's code page: the byte of
// the letter AE under Windows-1252 is the letter Zhe under Windows-1251.
TEST(Text, CaptionIsDecodedByItsFontsCharacterSet)
{
    // The two scripts differ only in FontCharset, so any difference between the images comes from
    // how that byte is read.
    TextPlan ansi(TextBlock(QStringLiteral("Caption=") + Caption("\xC6") + QStringLiteral("\nFontCharset=0")));
    TextPlan cyrillic(TextBlock(QStringLiteral("Caption=") + Caption("\xC6") + QStringLiteral("\nFontCharset=204")));
    EXPECT_NE(Render(ansi.Text()), Render(cyrillic.Text()));
    // The caption itself stays the script's byte.
    EXPECT_EQ(cyrillic.Text().Caption(), Caption("\xC6"));
}

TEST(Text, KeysAreReadByTheirOwnRules)
{
    const QString longName = QStringLiteral("N").repeated(40);
    // Alignment maps Left to 0 and Right to 1, while lowercase right leaves 2 like a missing key.
    // In Style, lowercase letters set nothing and X in SBXI is skipped. FontName is cut to 31
    // characters, and an empty one keeps the plan's. A FontSize or Escapement that is no number
    // keeps 14 or 0.
    const struct {
        QString lines;
        int alignment;
        TFontStyles style;
        QString fontName;
        int fontSize;
        int escapement;
    } cases[] = {
        // The plan's font is Arial 14: a missing size keeps it.
        {QString(), 2, {}, QStringLiteral("Arial"), 14, 0},
        {QStringLiteral("Alignment=Left"), 0, {}, QStringLiteral("Arial"), 14, 0},
        {QStringLiteral("Alignment=Right"), 1, {}, QStringLiteral("Arial"), 14, 0},
        {QStringLiteral("Alignment=right"), 2, {}, QStringLiteral("Arial"), 14, 0},
        {QStringLiteral("Style=ibus"), 2, {}, QStringLiteral("Arial"), 14, 0},
        {QStringLiteral("Style=SBXI"), 2, TFontStyle::StrikeOut | TFontStyle::Bold | TFontStyle::Italic,
            QStringLiteral("Arial"), 14, 0},
        {QStringLiteral("FontName=") + longName, 2, {}, longName.left(31), 14, 0},
        {QStringLiteral("FontName="), 2, {}, QStringLiteral("Arial"), 14, 0},
        {QStringLiteral("FontSize=abc"), 2, {}, QStringLiteral("Arial"), 14, 0},
        {QStringLiteral("FontSize=9"), 2, {}, QStringLiteral("Arial"), 9, 0},
        {QStringLiteral("Escapement=90"), 2, {}, QStringLiteral("Arial"), 14, 90},
        {QStringLiteral("Escapement=ninety"), 2, {}, QStringLiteral("Arial"), 14, 0},
    };
    for (const auto& c : cases) {
        TextPlan plan(QStringLiteral("SetFont Arial,14\nObject Text\n") + c.lines + QStringLiteral("\nEnd"));
        const TPlanText& text = plan.Text();
        EXPECT_EQ(text.Alignment(), c.alignment) << c.lines.toStdString();
        EXPECT_EQ(text.Font().Style(), c.style) << c.lines.toStdString();
        EXPECT_EQ(text.Font().Name(), c.fontName) << c.lines.toStdString();
        EXPECT_EQ(text.Font().Size(), c.fontSize) << c.lines.toStdString();
        EXPECT_EQ(text.Escapement(), c.escapement) << c.lines.toStdString();
        EXPECT_FALSE(text.AcceptsChildren());
    }
}

TEST(Text, WrittenBlockReadsBackAndClonesKeepTheText)
{
    TextPlan plan(QStringLiteral("Object Text\nName=Link1\nLink=page 2\nX1=5\nY1=6\nX2=50\nY2=60\n"
                                 "Caption=a\1\1b\nFontName=Times New Roman\nFontSize=12\nFontCharset=238\n"
                                 "FontColor=Red\nStyle=BI\nAlignment=Right\nEscapement=45\nEnd\n"
                                 "Object Text\nX1=1\nY1=1\nX2=9\nY2=9\nEnd"));
    QStringList lines;
    // Both objects append to one list with keys indented two spaces. Style comes out as IB
    // although BI was read, Caption precedes FontName, and Alignment precedes Escapement.
    plan.Text(0).WriteBlock(0, lines);
    plan.Text(1).WriteBlock(0, lines);
    const QString script = lines.join(QLatin1Char('\n'));
    EXPECT_EQ(lines.front(), QStringLiteral("Object Text"));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Link=page 2")));
    EXPECT_TRUE(lines.contains(QStringLiteral("  Style=IB")));
    EXPECT_LT(script.indexOf(QStringLiteral("Caption=")), script.indexOf(QStringLiteral("FontName=")));
    EXPECT_LT(script.indexOf(QStringLiteral("Alignment=Right")), script.indexOf(QStringLiteral("Escapement=45")));
    // The empty text writes neither caption nor style.
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^  Caption="))).size(), 1);
    EXPECT_EQ(lines.filter(QRegularExpression(QStringLiteral("^  Style="))).size(), 1);

    // The written script read back gives a second plan, and the loop holds copy and original to
    // the same values. No PenMode appears in either script, yet both report Nop.
    TextPlan copy(script);
    for (const TPlanText* text : {&copy.Text(0), &plan.Text(0)}) {
        EXPECT_EQ(text->Caption(), QStringLiteral("a\1\1b"));
        EXPECT_EQ(text->Font().Name(), QStringLiteral("Times New Roman"));
        EXPECT_EQ(text->Font().Size(), 12);
        EXPECT_EQ(text->Font().Charset(), 238);
        EXPECT_EQ(text->Font().Color(), clRed);
        EXPECT_EQ(text->Font().Style(), TFontStyle::Bold | TFontStyle::Italic);
        EXPECT_EQ(text->Alignment(), 1);
        EXPECT_EQ(text->Escapement(), 45);
        EXPECT_EQ(text->Pen().Mode(), TPenMode::Nop);
    }

    // Names match in any case and include shape keys such as X2 and BrushStyle; Link is not one,
    // though it survives in Properties.
    for (const char* key : {"caption", "FONTNAME", "FontCharset", "fontsize", "Style", "Alignment", "FontColor",
             "escapement", "x2", "BrushStyle"})
        EXPECT_TRUE(plan.Text(0).IsPropertyName(QString::fromLatin1(key))) << key;
    EXPECT_FALSE(plan.Text(0).IsPropertyName(QStringLiteral("Link")));

    // The clone's corners shift by 4 in each axis (X1 5 to 9, Y2 60 to 64), its name is cleared
    // and Link is kept.
    auto& clone = dynamic_cast<TPlanText&>(plan.Text(0).Clone(nullptr));
    EXPECT_EQ(clone.Caption(), plan.Text(0).Caption());
    EXPECT_EQ(clone.Font(), plan.Text(0).Font());
    EXPECT_EQ(clone.X1(), 9);
    EXPECT_EQ(clone.Y2(), 64);
    EXPECT_TRUE(clone.Name().isEmpty());
    EXPECT_EQ(clone.Properties().Value(QStringLiteral("Link")), QStringLiteral("page 2"));
}

TEST(Text, FontSizeFollowsTheControlWidthNotTheTarget)
{
    // Two pixels per unit draw size 10 at 20 for both a 200 and a 1000 pixel target, while the
    // object's own font stays 10.
    TextPlan plan(TextBlock(QStringLiteral("Caption=x\nFontSize=10")), 500, 1000);
    for (const int target : {200, 1000}) {
        TFont font;
        Render(plan.Text(), target, target, &font);
        EXPECT_EQ(font.Size(), 20) << target;
    }
    EXPECT_EQ(plan.Text().Font().Size(), 10);
}

TEST(Text, EscapementStartPointByAngleRange)
{
    // The rectangle spans 10..110 by 20..70. Angles 0, 90, 180 and 270 start at the top-left,
    // bottom-left, bottom-right and top-right corners. Angles between them move along an edge, so
    // 45 gives (10,55) and 315 gives (40,20). The values 360, -90 and 400 all give the top-left.
    const TRect r(10, 20, 110, 70);
    const struct {
        int degrees;
        QPoint start;
    } cases[] = {
        {0, {10, 20}},
        {45, {10, 55}},
        {90, {10, 70}},
        {135, {80, 70}},
        {180, {110, 70}},
        {270, {110, 20}},
        {315, {40, 20}},
        {360, {10, 20}},
        {-90, {10, 20}},
        {400, {10, 20}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPlanText::EscapementStart(c.degrees, r), c.start) << c.degrees;
}

TEST(Text, RotatedTextRunsFromItsCornerAndIsClippedToTheBox)
{
    // A caption longer than the box: whatever the angle, no ink leaves the
    // box's region (its corners grown by the handle margin), and the run is
    // anchored at the corner of the text rectangle its angle starts from.
    const struct {
        int degrees;
        bool left;  // anchored at the left edge (else the right)
        bool bottom;  // anchored at the bottom edge (else the top)
    } cases[] = {{90, true, true}, {180, false, true}, {270, false, false}, {360, true, false}};
    for (const auto& c : cases) {
        TextPlan plan(TextBlock(QStringLiteral("Caption=WWWWWWWWWWWWWWWW\nFontSize=10\nEscapement=%1").arg(c.degrees)));
        const QRect box = plan.Text().GetRegion().BoundingRect().ToQRect();
        // The box 10..90 grown by 2 on each side gives region bounds 8..92. For 180 and 360 the
        // run is horizontal, so the one-line check measures its height; for 90 and 270 it measures
        // the width.
        ASSERT_EQ(box, QRect(8, 8, 84, 84));
        const QRect ink = Ink(Render(plan.Text()));
        ASSERT_FALSE(ink.isEmpty()) << c.degrees;
        EXPECT_TRUE(box.contains(ink)) << c.degrees;
        if (c.left)
            EXPECT_LE(ink.left(), 18) << c.degrees;
        else
            EXPECT_GE(ink.right(), 82) << c.degrees;
        if (c.bottom)
            EXPECT_GE(ink.bottom(), 82) << c.degrees;
        else
            EXPECT_LE(ink.top(), 18) << c.degrees;
        // The run is only one line high across its direction.
        EXPECT_LT(c.degrees % 180 == 0 ? ink.height() : ink.width(), 25) << c.degrees;
    }
}

TEST(Text, WrappedTextIsAlignedAndClippedToTheTextRectangle)
{
    const struct {
        const char* alignment;
        int expectedCentre;
    } cases[] = {{"Left", 12}, {"Right", 88}, {"Center", 50}, {"Justify", 12}};
    for (const auto& c : cases) {
        TextPlan plan(TextBlock(QStringLiteral("Caption=ii\nFontSize=10\nAlignment=") + QLatin1String(c.alignment)));
        if (QLatin1String(c.alignment) == QLatin1String("Justify"))
            plan.Text().SetAlignment(7);  // not a known alignment: drawn as left
        const QRect ink = Ink(Render(plan.Text()));
        // An expected value of 12 selects the ink's left edge, 88 its right edge and anything else
        // its centre. The Justify case also expects 12, so alignment 7 is judged as left.
        const int edge = c.expectedCentre == 12 ? ink.left() : c.expectedCentre == 88 ? ink.right() : ink.center().x();
        EXPECT_NEAR(edge, c.expectedCentre, 4) << c.alignment;
    }

    // Many words wrap into more lines than fit: nothing leaves the text
    // rectangle (the box shrunk by two pixels), and "&" is a plain character.
    TextPlan many(TextBlock(QStringLiteral("Caption=") + QStringLiteral("WWW ").repeated(40)));
    EXPECT_TRUE(QRect(12, 12, 76, 76).contains(Ink(Render(many.Text()))));
    TextPlan two(TextBlock(QStringLiteral("Caption=&&\nAlignment=Left")));
    TextPlan four(TextBlock(QStringLiteral("Caption=&&&&\nAlignment=Left")));
    EXPECT_GT(Ink(Render(four.Text())).width(), Ink(Render(two.Text())).width() * 3 / 2);
}

TEST(Text, PenModeDecidesFrameAndBackgroundWhileSolidBrushFillsTheCells)
{
    const struct {
        const char* penMode;
        bool boxFilled;
    } cases[] = {{"", false}, {"PenMode=2", false}, {"PenMode=4", true}};
    // In every mode the brush paints yellow cells from the text rectangle's corner. Only PenMode=4
    // also fills the box, sampled at (50,80) below the text, and draws a black frame, sampled at
    // (10,50).
    for (const auto& c : cases) {
        TextPlan plan(
            TextBlock(QStringLiteral("Caption=Hi\nAlignment=Left\nBrushStyle=0\nBrushColor=Yellow\nPenColor=Black\n")
                + QLatin1String(c.penMode)));
        const QImage image = Render(plan.Text());
        const QRect yellow = Pixels(image, clYellow);
        ASSERT_FALSE(yellow.isEmpty()) << c.penMode;
        // The cells begin at the text rectangle's top-left.
        EXPECT_LE(yellow.left(), 12) << c.penMode;
        EXPECT_LE(yellow.top(), 12) << c.penMode;
        EXPECT_EQ(image.pixelColor(50, 80) == ToQColor(clYellow), c.boxFilled) << c.penMode;
        EXPECT_EQ(image.pixelColor(10, 50) == ToQColor(clBlack), c.boxFilled) << c.penMode;
    }
}

TEST(Text, EmptyCaptionShowsADashedFrameInThePlansPenColour)
{
    TextPlan plan(
        QStringLiteral("SetPenColor Red\n") + TextBlock(QStringLiteral("PenColor=Blue\nPenWidth=5\nPenMode=2")));
    const QImage image = Render(plan.Text());
    // The frame takes the plan's red pen, not the object's blue, and covers exactly 10..89. The
    // top edge mixing more than ten red and ten white pixels shows dashes. No red inside 11..88
    // shows a one-pixel frame despite PenWidth=5.
    EXPECT_EQ(Pixels(image, clRed), QRect(10, 10, 80, 80));
    EXPECT_TRUE(Pixels(image, clBlue).isEmpty());
    int red = 0;
    int white = 0;
    for (int x = 10; x < 90; ++x)
        (image.pixelColor(x, 10) == ToQColor(clRed) ? red : white)++;
    EXPECT_GT(red, 10);
    EXPECT_GT(white, 10);
    EXPECT_TRUE(Pixels(image.copy(11, 11, 78, 78), clRed).isEmpty());
}

TEST(Text, BlinkAlternatesFontOrCaptionAndStopRestoresBoth)
{
    // Each Blink call toggles: the first shows the blink font or caption for its kind, and the
    // second returns to the state captured after StartBlink. StopBlink after a third call restores
    // both font and caption.
    for (const TBlinkKind kind : {TBlinkKind::bkFont, TBlinkKind::bkCaption}) {
        TextPlan plan(TextBlock(QStringLiteral("Caption=Home\nFontSize=10")));
        TPlanText& text = plan.Text();
        TFont blinkFont = text.Font();
        blinkFont.SetSize(30);
        text.SetBlinkFont(blinkFont);
        text.SetBlinkCaption(QStringLiteral("Away"));
        text.SetBlinkKind(kind);
        text.StartBlink(60000);
        const TFont font = text.Font();
        const bool fontKind = kind == TBlinkKind::bkFont;

        text.Blink(nullptr);
        EXPECT_EQ(text.Font().Size(), fontKind ? 30 : 10);
        EXPECT_EQ(text.Caption(), fontKind ? QStringLiteral("Home") : QStringLiteral("Away"));
        text.Blink(nullptr);
        EXPECT_EQ(text.Font(), font);
        EXPECT_EQ(text.Caption(), QStringLiteral("Home"));
        text.Blink(nullptr);
        text.StopBlink();
        EXPECT_FALSE(text.IsBlinking());
        EXPECT_EQ(text.Font(), font);
        EXPECT_EQ(text.Caption(), QStringLiteral("Home"));
    }
}
