/*
 * Exercises TStretchBitmap: step tables for digital lines, rotations that resize the target to the
 * turned picture's box, fixed-size and clipped targets, hand-set planes, rotation straight through
 * a polygon, and the refusals of a bad setup. Pictures are written as strings whose letters map to
 * colours, and are read back as text for comparison. Source and Target must be set before each
 * Rotate or Execute, and refusals arrive through the callback given to the constructor.
 */
#include "render/rotate_bitmap.h"

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"
#include "render/TurnPrimitives.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <cmath>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Pictures as text: each letter is one pixel colour, '.' the fill colour.
constexpr TColor Fill = RGBToColor(255, 0, 255);

// Red is the letter's code and green twice it, so Text can recover the letter; 'z' (122) gives
// (122, 244, 100), and every lowercase letter keeps green below 256.
TColor LetterColor(char c)
{
    return RGBToColor(c, 2 * c, 100);
}

// Width comes from the first row; 24-bit is the default because the stretcher refuses any other
// format.
TBitmap Picture(const std::vector<std::string>& rows, TPixelFormat format = TPixelFormat::Bit24)
{
    TBitmap bitmap(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), format);
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            bitmap.Canvas().SetPixel(x, y, LetterColor(rows[y][x]));
    return bitmap;
}

std::vector<std::string> Text(TBitmap& bitmap)
{
    std::vector<std::string> rows;
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::string row;
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor c = bitmap.Canvas().Pixel(x, y);
            // Red picks the candidate letter and the full comparison checks the other channels, so
            // a blended colour reads as '?' and never as a letter.
            row += c == Fill                                        ? '.'
                : c == LetterColor(static_cast<char>(GetRValue(c))) ? static_cast<char>(GetRValue(c))
                                                                    : '?';
        }
        rows.push_back(row);
    }
    return rows;
}

// Messages collects every report, so tests can demand none or exactly one; FillColor is set so
// that uncovered target pixels read back as '.'.
class StretchBitmap : public ::testing::Test {
protected:
    StretchBitmap() : Stretcher([this](const QString& text) { Messages << text; }) { Stretcher.FillColor = Fill; }

    bool Rotate(TBitmap& source, TBitmap& target, float angle)
    {
        Stretcher.Source = &source;
        Stretcher.Target = &target;
        return Stretcher.Rotate(angle);
    }

    QStringList Messages;
    TStretchBitmap Stretcher;
};

// --- Digital lines ----------------------------------------------------------------

struct StepsCase {
    // Expected holds one entry per point on the line: its x and y step from the previous point,
    // and the source position, which climbs from 0 to Span.
    int X0, Y0, X1, Y1, Span;
    std::vector<StepEntry> Expected;
};

class BuildStepsTable : public ::testing::TestWithParam<StepsCase> { };

// Comparing whole vectors checks the length too, so BuildSteps must replace whatever the table
// held before.
TEST_P(BuildStepsTable, LineVisitsEveryPixelOnceWithEvenlySpreadSource)
{
    const StepsCase c = GetParam();
    std::vector<StepEntry> table(7, StepEntry{9, 9, 9});  // stale entries must go
    TStretchBitmap::BuildSteps(c.X0, c.Y0, c.X1, c.Y1, c.Span, table);
    EXPECT_EQ(table, c.Expected);
}

// In the first case, (0, 0) to (4, 2) is x-major with five points: x steps every time and y twice,
// and a span of 8 over four steps gives source positions 0, 2, 4, 6, 8.
INSTANTIATE_TEST_SUITE_P(Lines, BuildStepsTable,
    ::testing::Values(StepsCase{0, 0, 4, 2, 8, {{0, 0, 0}, {1, 0, 2}, {1, 1, 4}, {1, 1, 6}, {1, 0, 8}}},
        StepsCase{0, 0, 3, 0, 3, {{0, 0, 0}, {1, 0, 1}, {1, 0, 2}, {1, 0, 3}}},
        // y-major, backwards, more points than source pixels
        StepsCase{0, 0, -1, -4, 2, {{0, 0, 0}, {0, -1, 0}, {-1, -1, 1}, {0, -1, 2}, {0, -1, 2}}},
        // fewer points than source pixels: whole steps of 2 plus the remainder
        StepsCase{0, 0, 0, 2, 5, {{0, 0, 0}, {0, 1, 3}, {0, 1, 5}}},
        // one point: no steps to spread the span over, it samples the start
        StepsCase{3, 3, 3, 3, 5, {{0, 0, 0}}}));

// --- Rotations ----------------------------------------------------------------------

TEST_F(StretchBitmap, NoTurnCopiesTheSource)
{
    TBitmap source = Picture({"abcde", "fghij", "klmno", "pqrst"});
    TBitmap target(2, 7, TPixelFormat::Bit24);
    // The 2 x 7 target comes back 5 x 4, the source's size, since the text compare includes row
    // count and row length.
    ASSERT_TRUE(Rotate(source, target, 0));
    EXPECT_EQ(Text(target), Text(source));
    EXPECT_TRUE(Messages.isEmpty());
    EXPECT_EQ(Stretcher.FailColumn, 0);
    EXPECT_EQ(Stretcher.FailRow, 0);
}

// For the 3 x 2 source the x axis runs down column 1 and the y axis runs left along row 0, so
// source row "abc" becomes the right column of a 2 x 3 target.
TEST_F(StretchBitmap, QuarterTurnIsClockwise)
{
    TBitmap source = Picture({"abc", "def"});
    TBitmap target(1, 1, TPixelFormat::Bit24);
    ASSERT_TRUE(Rotate(source, target, 90));
    EXPECT_EQ(Stretcher.TargetPlane.Origin, QPoint(1, 0));
    EXPECT_EQ(Stretcher.TargetPlane.XEnd, QPoint(1, 2));
    EXPECT_EQ(Stretcher.TargetPlane.YEnd, QPoint(0, 0));
    EXPECT_EQ(Text(target), (std::vector<std::string>{"da", "eb", "fc"}));
}

TEST_F(StretchBitmap, NegativeQuarterTurnRoundsTowardZero)
{
    // Trunc(v + 0.5) of -1.5 and -0.5 is -1 and 0, not -2 and -1: the target
    // plane collapses to one column and its row table to a single point.
    TBitmap source = Picture({"abc", "def"});
    TBitmap target(1, 1, TPixelFormat::Bit24);
    ASSERT_TRUE(Rotate(source, target, -90));
    EXPECT_EQ(Text(target), (std::vector<std::string>{"c", "a"}));
}

// Outside the parallelogram the fill shows; inside, every pixel comes from
// the source, holes where two diagonal steps meet included.
TEST_F(StretchBitmap, EighthTurnLeavesNoHoleInTheSheet)
{
    // Each side projects onto each axis at about 0.707 of its length, roughly 276 and 410 pixels,
    // which sum to the 685-pixel square box.
    TBitmap source(390, 580, TPixelFormat::Bit24);
    source.Canvas().Brush().SetColor(RGBToColor(10, 120, 30));
    source.Canvas().FillRect(TRect(0, 0, 390, 580));
    TBitmap target(5, 5, TPixelFormat::Bit24);
    ASSERT_TRUE(Rotate(source, target, 45));
    ASSERT_EQ(target.Width(), 685);
    ASSERT_EQ(target.Height(), 685);
    const StretchPlane& plane = Stretcher.TargetPlane;
    EXPECT_EQ(plane.Origin, QPoint(409, 0));
    EXPECT_EQ(plane.XEnd, QPoint(684, 275));
    EXPECT_EQ(plane.YEnd, QPoint(0, 409));

    // Pixel centres more than a pixel inside every edge of the parallelogram.
    const QPointF o = plane.Origin;
    const QPointF e1 = QPointF(plane.XEnd) - o;
    const QPointF e2 = QPointF(plane.YEnd) - o;
    // Cramer's rule solves p = a * e1 + b * e2, with det as the signed area, giving the pixel's
    // fractions along each edge.
    const double det = e1.x() * e2.y() - e1.y() * e2.x();
    const double len1 = std::hypot(e1.x(), e1.y());
    const double len2 = std::hypot(e2.x(), e2.y());
    int inside = 0;
    int holes = 0;
    for (int y = 0; y < 685; ++y) {
        const uchar* row = target.ScanLine(y);
        for (int x = 0; x < 685; ++x) {
            const QPointF p = QPointF(x, y) - o;
            const double a = (p.x() * e2.y() - p.y() * e2.x()) / det;  // along XEnd, 0..1
            const double b = (e1.x() * p.y() - e1.y() * p.x()) / det;  // along YEnd, 0..1
            // 1 / length is one pixel expressed as a fraction of that edge, so pixels on the
            // boundary are skipped.
            const double ma = 1.0 / len1;
            const double mb = 1.0 / len2;
            if (a <= ma || a >= 1 - ma || b <= mb || b >= 1 - mb)
                continue;
            ++inside;
            // A 24-bit row has three bytes per pixel; the fill's bytes 255, 0, 255 read the same
            // in either channel order.
            holes += row[3 * x] == 255 && row[3 * x + 1] == 0 && row[3 * x + 2] == 255;
        }
    }
    // The sheet has 390 * 580 = 226200 pixels, so the margins still leave well over 200000 to
    // check.
    EXPECT_GT(inside, 200000);
    EXPECT_EQ(holes, 0);
    EXPECT_EQ(target.Canvas().Pixel(0, 0), Fill);
    EXPECT_EQ(target.Canvas().Pixel(684, 684), Fill);
}

TEST_F(StretchBitmap, FixedTargetIsFilledAndClipped)
{
    TBitmap source = Picture({"abcd", "efgh", "ijkl"});
    // With AutoSize off the target keeps its size: the 2 x 2 bitmap gets the source's top-left,
    // and in the 6 x 4 one every pixel past the source becomes fill.
    Stretcher.AutoSize = false;
    TBitmap small = Picture({"zz", "zz"});
    ASSERT_TRUE(Rotate(source, small, 0));
    EXPECT_EQ(Text(small), (std::vector<std::string>{"ab", "ef"}));
    TBitmap large = Picture({"zzzzzz", "zzzzzz", "zzzzzz", "zzzzzz"});
    ASSERT_TRUE(Rotate(source, large, 0));
    EXPECT_EQ(Text(large), (std::vector<std::string>{"abcd..", "efgh..", "ijkl..", "......"}));
}

// A clipped mapping writes the same pixels inside the clip and none outside,
// at a turn with holes to fill and with the clip crossing the sheet's edge.
TEST_F(StretchBitmap, ClippedTargetMatchesTheWholeMappingInsideOnly)
{
    // A gradient makes every source pixel distinct, so a sample taken from the wrong place shows.
    TBitmap source(61, 47, TPixelFormat::Bit24);
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x)
            source.Canvas().SetPixel(x, y, RGBToColor(x * 4, y * 5, 9));
    TBitmap whole(1, 1, TPixelFormat::Bit24);
    // The auto-sized, unclipped rotation is the reference; AutoSize goes off afterwards, so each
    // clipped target keeps that size.
    ASSERT_TRUE(Rotate(source, whole, 33));
    Stretcher.AutoSize = false;
    // One clip lies inside, one crosses the bitmap's left and bottom edges, and one is a single
    // pixel.
    for (const QRect clip : {QRect(20, 5, 17, 30), QRect(-4, 40, 30, 60), QRect(50, 0, 1, 1)}) {
        SCOPED_TRACE(testing::Message() << clip.x() << ", " << clip.y());
        TBitmap clipped(whole.Width(), whole.Height(), TPixelFormat::Bit24);
        clipped.Canvas().Brush().SetColor(RGBToColor(1, 2, 3));
        clipped.Canvas().FillRect(TRect(0, 0, whole.Width(), whole.Height()));
        Stretcher.TargetClip = clip;
        ASSERT_TRUE(Rotate(source, clipped, 33));
        for (int y = 0; y < whole.Height(); ++y)
            for (int x = 0; x < whole.Width(); ++x)
                ASSERT_EQ(clipped.Canvas().Pixel(x, y),
                    clip.contains(x, y) ? whole.Canvas().Pixel(x, y) : RGBToColor(1, 2, 3))
                    << x << ", " << y;
    }
}

TEST_F(StretchBitmap, SourcePlaneSelectsAPartOfTheSource)
{
    TBitmap source = Picture({"abcd", "efgh", "ijkl"});
    TBitmap target(1, 1, TPixelFormat::Bit24);
    Stretcher.Source = &source;
    Stretcher.Target = &target;
    // Columns 1 to 3 of rows 1 and 2 are stretched over five target columns; Execute is called
    // directly so the hand-set planes are used as they stand.
    Stretcher.SourcePlane = {false, {1, 1}, {3, 1}, {1, 2}};
    Stretcher.TargetPlane = {true, {0, 0}, {4, 0}, {0, 1}};  // stretched to 5 wide
    ASSERT_TRUE(Stretcher.Execute());
    EXPECT_EQ(Text(target), (std::vector<std::string>{"ffghh", "jjkll"}));  // src 0, 0, 1, 2, 2
}

// --- Straight through a polygon -------------------------------------------------------

// The turned picture drawn straight into a bitmap through a polygon must
// equal the whole turned picture blitted through it: at turns with holes to
// fill, with rows the polygon crosses twice (a bow tie), with the polygon
// reaching past the turned picture and past the bitmap, from and into
// either pixel format.
struct PolygonCase {
    // DX, DY, SX and SY go unchanged to both blits, where Dest (x, y) takes Src (x - DX + SX, y -
    // DY + SY).
    float Angle;
    std::vector<QPoint> Polygon;
    int DX, DY, SX, SY;
};

class StretchThroughPolygon : public ::testing::TestWithParam<std::tuple<PolygonCase, TPixelFormat, TPixelFormat>> { };

TEST_P(StretchThroughPolygon, MatchesTheTurnedPictureBlitted)
{
    // The second value is the format of the source that the direct path reads, and the third is
    // the format of the bitmap drawn into.
    const auto& [c, sourceFormat, format] = GetParam();
    TBitmap source(61, 47, TPixelFormat::Bit24);
    for (int y = 0; y < source.Height(); ++y)
        for (int x = 0; x < source.Width(); ++x)
            source.Canvas().SetPixel(x, y, RGBToColor(x * 4, y * 5, (x * y) & 255));
    // These stretchers turn any reported message into a test failure, since no case here should be
    // refused.
    const auto stretcher = [](TBitmap& from) {
        TStretchBitmap s([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
        s.Source = &from;
        s.FillColor = Fill;
        return s;
    };
    TBitmap expected(90, 80, format);
    expected.Canvas().Brush().SetColor(RGBToColor(1, 2, 3));
    expected.Canvas().FillRect(TRect(0, 0, 90, 80));
    // drawn starts as a copy of expected, with the same format and the same (1, 2, 3) background.
    TBitmap drawn(expected);

    // The reference rotates the 24-bit source with Rotate and then blits the result like any
    // bitmap.
    TBitmap turned(1, 1, TPixelFormat::Bit24);
    TStretchBitmap whole = stretcher(source);
    whole.Target = &turned;
    ASSERT_TRUE(whole.Rotate(c.Angle));
    BlitThroughPolygon(expected, turned, c.Polygon, c.DX, c.DY, c.SX, c.SY);

    TBitmap read(source);
    read.SetPixelFormat(sourceFormat);
    TStretchBitmap direct = stretcher(read);
    EXPECT_EQ(direct.RotatedSize(c.Angle), QSize(turned.Width(), turned.Height()));
    ASSERT_TRUE(direct.RotateThroughPolygon(c.Angle, drawn, c.Polygon, c.DX, c.DY, c.SX, c.SY));
    EXPECT_EQ(drawn.Image(), expected.Image());
}

// Six cases times two source formats and two target formats give 24 runs; the bow tie's crossing
// edges make some rows enter the polygon twice.
INSTANTIATE_TEST_SUITE_P(Cases, StretchThroughPolygon,
    ::testing::Combine(::testing::Values(PolygonCase{33, {{10, 5}, {70, 12}, {60, 70}, {4, 50}}, 0, 0, 0, 0},
                           PolygonCase{-47.5f, {{-20, 10}, {100, 0}, {80, 90}, {30, 60}}, 5, -7, 3, 2},
                           PolygonCase{135, {{0, 0}, {80, 70}, {80, 0}, {0, 70}}, 10, 4, 0, 0},  // bow tie
                           PolygonCase{170, {{40, -10}, {95, 40}, {40, 95}}, -3, 0, 0, 9},
                           PolygonCase{0, {{5, 5}, {80, 5}, {80, 60}, {5, 60}}, 2, 3, 1, 1},
                           PolygonCase{90, {{0, 0}, {90, 0}, {90, 80}, {0, 80}}, 0, 0, 20, 0}),
        ::testing::Values(TPixelFormat::Bit32, TPixelFormat::Bit24),
        ::testing::Values(TPixelFormat::Bit32, TPixelFormat::Bit24)));

// --- Refusals ------------------------------------------------------------------------

struct RefusalCase {
    // Message is the exact expected text; Setup spoils one part of the standard setup.
    const char* Message;
    std::function<void(TStretchBitmap&, TBitmap& source, TBitmap& target, TBitmap& wide)> Setup;
};

class StretchRefusal : public ::testing::TestWithParam<RefusalCase> { };

TEST_P(StretchRefusal, ReportsOnceAndLeavesTheTargetAlone)
{
    QStringList messages;
    TStretchBitmap stretcher([&](const QString& text) { messages << text; });
    TBitmap source = Picture({"abc", "def"});
    TBitmap target = Picture({"zz", "zz"});
    TBitmap wide = Picture({"ab", "cd"}, TPixelFormat::Bit32);
    stretcher.Source = &source;
    stretcher.Target = &target;
    GetParam().Setup(stretcher, source, target, wide);
    EXPECT_FALSE(stretcher.Execute());
    // The list must hold that message once and nothing else.
    EXPECT_EQ(messages, QStringList{QString::fromLatin1(GetParam().Message)});
    EXPECT_EQ(Text(target), (std::vector<std::string>{"zz", "zz"}));
}

INSTANTIATE_TEST_SUITE_P(Checks, StretchRefusal,
    ::testing::Values(RefusalCase{"No source bitmap.", [](auto& s, auto&, auto&, auto&) { s.Source = nullptr; }},
        RefusalCase{"No target bitmap.", [](auto& s, auto&, auto&, auto&) { s.Target = nullptr; }},
        RefusalCase{"Source and Target bitmaps cannot be the same.",
            [](auto& s, auto&, auto& target, auto&) { s.Source = &target; }},
        RefusalCase{"Both bitmaps must be 24bit.", [](auto& s, auto&, auto&, auto& wide) { s.Source = &wide; }},
        RefusalCase{"Both bitmaps must be 24bit.",
            [](auto& s, auto&, auto& target, auto&) { target.SetPixelFormat(TPixelFormat::Bit32), (void)s; }},
        RefusalCase{"Othogonal plane not properly set.",
            [](auto& s, auto&, auto&, auto&) {
                // Marked true while its x axis runs diagonally to (2, 1).
                s.SourcePlane = {true, {0, 0}, {2, 1}, {0, 1}};
            }},
        RefusalCase{"Source plane out of bitmap bounds.",
            [](auto& s, auto&, auto&, auto&) {
                // x reaches column 3 of a three-column source.
                s.SourcePlane = {false, {0, 0}, {3, 0}, {0, 1}};
            }},
        RefusalCase{"Source plane out of bitmap bounds.", [](auto& s, auto& source, auto&, auto&) {
                        // On an empty source, even a single point at the origin lies outside.
                        source.SetSize(0, 0);
                        s.SourcePlane = {false, {0, 0}, {0, 0}, {0, 0}};
                    }}));

TEST_F(StretchBitmap, RotatingAnEmptySheetIsRefused)
{
    TBitmap source(0, 0, TPixelFormat::Bit24);
    TBitmap target = Picture({"zz"});
    EXPECT_FALSE(Rotate(source, target, 30));
    EXPECT_EQ(Messages, QStringList{"Source plane out of bitmap bounds."});
    EXPECT_EQ(Text(target), (std::vector<std::string>{"zz"}));
}

}  // namespace
