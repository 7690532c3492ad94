// Polygon scan conversion: the same pixels as a painter's aliased fill (which
// the drawing layer used before), except where a pixel centre lies exactly on
// an edge: there the painter's fixed-point slopes decide by rounding, the scan
// by the edge's side, so shapes sharing an edge share no pixel.

#include "platform/drawing/PolygonScan.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

QImage PainterFill(const QRect& bounds, const std::vector<QPoint>& points, TFillMode mode)
{
    QImage image(bounds.size(), QImage::Format_Alpha8);
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.translate(-bounds.left(), -bounds.top());
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    QPolygonF polygon;
    for (const QPoint& p : points)
        polygon << QPointF(p);
    painter.drawPolygon(polygon, mode == TFillMode::Winding ? Qt::WindingFill : Qt::OddEvenFill);
    return image;
}

QImage ScannedFill(const QRect& bounds, const std::vector<QPoint>& points, TFillMode mode)
{
    QImage image(bounds.size(), QImage::Format_Alpha8);
    image.fill(0);
    for (const PixelSpan& span : PolygonSpans(bounds, points, mode))
        for (int x = span.Left; x < span.Right; ++x)
            image.scanLine(span.Y - bounds.top())[x - bounds.left()] = 0xFF;
    return image;
}

// Whether the centre of pixel (x, y) lies exactly on an edge of the outline.
bool CentreOnEdge(const std::vector<QPoint>& points, int x, int y)
{
    // In doubled coordinates the centre and the vertices are all integers.
    const qint64 cx = 2 * qint64(x) + 1;
    const qint64 cy = 2 * qint64(y) + 1;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const QPoint a = points[i] * 2;
        const QPoint b = points[(i + 1) % points.size()] * 2;
        const qint64 cross = qint64(b.x() - a.x()) * (cy - a.y()) - qint64(b.y() - a.y()) * (cx - a.x());
        if (cross == 0 && cx >= std::min(a.x(), b.x()) && cx <= std::max(a.x(), b.x()) && cy >= std::min(a.y(), b.y())
            && cy <= std::max(a.y(), b.y()))
            return true;
    }
    return false;
}

int DifferingPixels(const QImage& a, const QImage& b, const QRect& bounds, const std::vector<QPoint>& points)
{
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.constScanLine(y)[x] != 0) != (b.constScanLine(y)[x] != 0)
                && !CentreOnEdge(points, x + bounds.left(), y + bounds.top()))
                ++count;
    return count;
}

// Rows of the two fills: '#' both, 's' scanned only, 'p' painter only.
std::string Difference(const QImage& scanned, const QImage& painted)
{
    std::string text;
    for (int y = 0; y < scanned.height(); ++y) {
        for (int x = 0; x < scanned.width(); ++x) {
            const bool s = scanned.constScanLine(y)[x] != 0;
            const bool p = painted.constScanLine(y)[x] != 0;
            text += s && p ? '#' : s ? 's' : p ? 'p' : '.';
        }
        text += '\n';
    }
    return text;
}

std::string Outline(const std::vector<QPoint>& points)
{
    std::string text;
    for (const QPoint& p : points)
        text += "(" + std::to_string(p.x()) + "," + std::to_string(p.y()) + ") ";
    return text;
}

}  // namespace

// Random outlines, many self-crossing, some reaching outside the bounds, small
// coordinates so that centres often fall exactly on edges.
TEST(PolygonScan, CoversWhatAPainterFillsForRandomOutlines)
{
    std::mt19937 random(20261213);
    const QRect bounds(-3, 2, 40, 33);
    for (int trial = 0; trial < 3000; ++trial) {
        const int count = 3 + static_cast<int>(random() % 9);
        std::vector<QPoint> points;
        for (int i = 0; i < count; ++i)
            points.emplace_back(static_cast<int>(random() % 50) - 8, static_cast<int>(random() % 44) - 4);
        for (TFillMode mode : {TFillMode::Alternate, TFillMode::Winding}) {
            const QImage scanned = ScannedFill(bounds, points, mode);
            const QImage painted = PainterFill(bounds, points, mode);
            ASSERT_EQ(DifferingPixels(scanned, painted, bounds, points), 0)
                << (mode == TFillMode::Winding ? "winding " : "alternate ") << Outline(points) << "\n"
                << Difference(scanned, painted);
        }
    }
}

TEST(PolygonScan, ShapesSharingAnEdgeShareNoPixel)
{
    // A square cut along slanted lines into three pieces.
    const QRect bounds(0, 0, 24, 24);
    const std::vector<QPoint> pieces[] = {
        {{0, 0}, {17, 0}, {5, 21}, {0, 21}},
        {{17, 0}, {21, 0}, {21, 9}, {5, 21}},
        {{21, 9}, {21, 21}, {5, 21}},
    };
    QImage hits(bounds.size(), QImage::Format_Alpha8);
    hits.fill(0);
    for (const auto& piece : pieces)
        for (const PixelSpan& span : PolygonSpans(bounds, piece, TFillMode::Alternate))
            for (int x = span.Left; x < span.Right; ++x)
                ++hits.scanLine(span.Y)[x];
    for (int y = 0; y < bounds.height(); ++y)
        for (int x = 0; x < bounds.width(); ++x)
            EXPECT_EQ(hits.constScanLine(y)[x], x < 21 && y < 21 ? 1 : 0) << x << "," << y;
}

TEST(PolygonScan, SpansAreOrderedAndNeverTouch)
{
    // A comb whose teeth meet in one row: crossings at equal columns.
    const std::vector<QPoint> comb = {{0, 0}, {4, 10}, {8, 0}, {8, 0}, {12, 10}, {16, 0}, {16, 20}, {0, 20}};
    const std::vector<PixelSpan> spans = PolygonSpans(QRect(0, 0, 20, 20), comb, TFillMode::Alternate);
    ASSERT_FALSE(spans.empty());
    for (std::size_t i = 1; i < spans.size(); ++i) {
        const PixelSpan& a = spans[i - 1];
        const PixelSpan& b = spans[i];
        EXPECT_TRUE(a.Y < b.Y || (a.Y == b.Y && a.Right < b.Left)) << "span " << i;
    }
}

TEST(PolygonScan, DegenerateAndFarAwayOutlinesCoverNothing)
{
    const QRect bounds(0, 0, 10, 10);
    const std::vector<QPoint> line = {{0, 0}, {9, 9}, {0, 0}};
    const std::vector<QPoint> flat = {{0, 5}, {9, 5}, {4, 5}};
    const std::vector<QPoint> below = {{0, 20}, {9, 20}, {4, 30}};
    for (const auto* points : {&line, &flat, &below})
        EXPECT_TRUE(PolygonSpans(bounds, *points, TFillMode::Winding).empty());
}
