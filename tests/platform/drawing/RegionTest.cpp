/*
 * Checks TRegion's point membership, bounds and set operations, and that shapes drawn on a TCanvas
 * fill exactly the pixels their regions contain. Regions are built from rectangles, ellipses or
 * the Star polygon and probed with Contains. The drawing test renders each shape on a white
 * 100x100 bitmap and counts the pixels whose blackness disagrees with Contains, so region geometry
 * and canvas rasterisation must agree pixel for pixel.
 */
#include "platform/drawing/Region.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"

#include <gtest/gtest.h>

namespace {

TEST(Region, RectangleExcludesRightAndBottomInEitherCornerOrder)
{
    // Both corner orders must give the same region. With corners (2,3) and (6,8), columns 2..5 and
    // rows 3..7 are inside, so x 6 and y 8 fall out.
    for (const TRegion& r : {TRegion::Rect(2, 3, 6, 8), TRegion::Rect(6, 8, 2, 3)}) {
        EXPECT_TRUE(r.Contains(2, 3));
        EXPECT_TRUE(r.Contains(5, 7));
        EXPECT_FALSE(r.Contains(6, 7));
        EXPECT_FALSE(r.Contains(5, 8));
        EXPECT_EQ(r.BoundingRect(), TRect(2, 3, 6, 8));
    }
    // Equal left and right (4 and 4) give zero width, so the region is empty whatever its height.
    EXPECT_TRUE(TRegion::Rect(4, 4, 4, 9).IsEmpty());
}

// A five-pointed star drawn in one stroke: its centre pentagon is wound twice,
// so it is inside by the winding rule and outside by the alternate rule.
const QPoint Star[] = {{50, 0}, {79, 90}, {2, 34}, {98, 34}, {21, 90}};

TEST(Region, WindingPolygonFillsTheCentreAlternateDoesNot)
{
    const TRegion winding = TRegion::Polygon(Star, TFillMode::Winding);
    const TRegion alternate = TRegion::Polygon(Star, TFillMode::Alternate);
    // (50,50) lies in the centre pentagon, which the stroke encircles twice. (50,10) lies in the
    // top point, encircled once, so both rules include it.
    EXPECT_TRUE(winding.Contains(50, 50));
    EXPECT_FALSE(alternate.Contains(50, 50));
    EXPECT_TRUE(alternate.Contains(50, 10));  // a point of the star
    EXPECT_TRUE(winding.Contains(50, 10));
}

TEST(Region, DrawnShapesCoverExactlyTheirRegions)
{
    TBitmap bitmap(100, 100);
    TCanvas& canvas = bitmap.Canvas();
    // With the pen cleared, polygons are drawn by the brush alone. The ellipse case turns the pen
    // on for itself and clears it again afterwards.
    canvas.Pen().SetStyle(TPenStyle::Clear);
    canvas.Brush().SetColor(clBlack);
    struct Shape {
        const char* name;
        TRegion region;
        std::function<void()> draw;
    };
    const Shape shapes[] = {
        {"alternate star", TRegion::Polygon(Star, TFillMode::Alternate), [&] { canvas.Polygon(Star); }},
        {"winding star", TRegion::Polygon(Star, TFillMode::Winding), [&] { canvas.Polygon(Star, TFillMode::Winding); }},
        // With a pen the ellipse covers its full bounds; use the brush colour for the pen.
        {"ellipse", TRegion::Ellipse(3, 5, 90, 61),
            [&] {
                canvas.Pen().SetStyle(TPenStyle::Solid);
                canvas.Pen().SetColor(clBlack);
                canvas.Ellipse(3, 5, 90, 61);
                canvas.Pen().SetStyle(TPenStyle::Clear);
            }},
    };
    for (const Shape& shape : shapes) {
        // Each shape starts from an all-white canvas, so black pixels left by an earlier shape
        // can't count as mismatches.
        canvas.Brush().SetColor(clWhite);
        canvas.FillRect(TRect(0, 0, 100, 100));
        canvas.Brush().SetColor(clBlack);
        shape.draw();
        // Counts the pixels where "drawn black" and "in the region" disagree; a nonzero count
        // names the failing shape.
        int mismatches = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x)
                mismatches += (canvas.Pixel(x, y) == clBlack) != shape.region.Contains(x, y);
        EXPECT_EQ(mismatches, 0) << shape.name;
    }
}

TEST(Region, UnionIntersectionAndClipRoundTrip)
{
    const TRegion a = TRegion::Rect(0, 0, 10, 10);
    const TRegion b = TRegion::Ellipse(5, 5, 25, 25);
    const TRegion both = a.Intersected(b);
    const TRegion either = a.United(b);
    struct Probe {
        int x, y;
        bool inBoth, inEither;
    };
    // (9,9) lies in the square and inside the ellipse bounded by 5..25. (5,5) is the ellipse's
    // bounding corner, so it is outside the ellipse but inside the square. (15,15) is in the
    // ellipse only, and (30,30) is in neither.
    for (const Probe p : {Probe{2, 2, false, true}, Probe{9, 9, true, true}, Probe{15, 15, false, true},
             Probe{30, 30, false, false}, Probe{5, 5, false, true}}) {
        EXPECT_EQ(both.Contains(p.x, p.y), p.inBoth) << p.x << "," << p.y;
        EXPECT_EQ(either.Contains(p.x, p.y), p.inEither) << p.x << "," << p.y;
    }
    // Union changes only grown, a copy of a, and the result must compare equal to the value United
    // returned.
    TRegion grown = a;
    grown.Union(b);
    EXPECT_EQ(grown, either);
    EXPECT_TRUE(TRegion().IsEmpty());
    // The rectangles 0..10 and 20..30 share no pixel, so their intersection is empty.
    EXPECT_TRUE(a.Intersected(TRegion::Rect(20, 20, 30, 30)).IsEmpty());
}

}  // namespace
