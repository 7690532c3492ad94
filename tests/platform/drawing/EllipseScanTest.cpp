// The rows of a filled ellipse are scanned on their own, without the rim in
// drawing order: they must span exactly the rim's outermost pixels.

#include "platform/drawing/EllipseScan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// The plain way: each row between the rim's outermost pixels on it.
std::vector<EllipseRow> RowsOfRim(const QRect& box)
{
    std::vector<EllipseRow> rows(static_cast<std::size_t>(box.height()), {box.width(), -1});
    for (const QPoint& p : EllipseRim(box)) {
        EllipseRow& row = rows[static_cast<std::size_t>(p.y() - box.top())];
        row.Left = std::min(row.Left, p.x() - box.left());
        row.Right = std::max(row.Right, p.x() - box.left());
    }
    return rows;
}

}  // namespace

TEST(EllipseRows, SpanTheRimsOutermostPixels)
{
    std::vector<QRect> boxes;
    for (int w = 1; w <= 40; ++w)
        for (int h = 1; h <= 40; ++h)
            boxes.emplace_back(w - 7, 3 - h, w, h);
    boxes.emplace_back(0, 0, 1000, 3);
    boxes.emplace_back(-500, 20, 640, 1999);
    boxes.emplace_back(0, 0, MaxScannedEllipseSide, 517);
    for (const QRect& box : boxes) {
        const std::vector<EllipseRow> rows = EllipseRows(box);
        const std::vector<EllipseRow> expected = RowsOfRim(box);
        ASSERT_EQ(rows.size(), expected.size()) << box.width() << "x" << box.height();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(rows[i].Left, expected[i].Left) << box.width() << "x" << box.height() << " row " << i;
            ASSERT_EQ(rows[i].Right, expected[i].Right) << box.width() << "x" << box.height() << " row " << i;
            ASSERT_LE(rows[i].Left, rows[i].Right) << box.width() << "x" << box.height() << " row " << i;
        }
    }
}

TEST(EllipseRows, EmptyWhereTheRimIs)
{
    EXPECT_TRUE(EllipseRows(QRect()).empty());
    EXPECT_TRUE(EllipseRows(QRect(0, 0, MaxScannedEllipseSide + 1, 4)).empty());
    EXPECT_TRUE(EllipseRows(QRect(0, 0, 4, MaxScannedEllipseSide + 1)).empty());
}
