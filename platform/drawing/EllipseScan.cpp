#include "platform/drawing/EllipseScan.h"

#include <algorithm>
#include <cstdint>

namespace {

// An ellipse one or two pixels across is its whole box, and Windows walks it
// as it walks a rectangle: from the top-right corner, counter-clockwise.
std::vector<QPoint> BoxRim(const QRect& box)
{
    std::vector<QPoint> rim;
    for (int x = box.right(); x >= box.left(); --x)
        rim.emplace_back(x, box.top());
    if (box.bottom() == box.top())
        return rim;
    for (int y = box.top() + 1; y <= box.bottom(); ++y)
        rim.emplace_back(box.left(), y);
    for (int x = box.left() + 1; x <= box.right(); ++x)
        rim.emplace_back(x, box.bottom());
    if (box.right() > box.left())
        for (int y = box.bottom() - 1; y > box.top(); --y)
            rim.emplace_back(box.right(), y);
    return rim;
}

// Walks the four quarter arcs of the ellipse inscribed in `box` (more than
// two pixels each way, within the scanned size), each from the horizontal axis
// towards the vertical one, calling plot(left, right, lower, upper) for the
// outline pixels (left or right, lower or upper) of each step. Screen y grows
// downwards: lower walks the lower half, upper the upper one.
template <typename Plot>
void WalkEllipse(const QRect& box, Plot&& plot)
{
    std::int64_t a = box.width() - 1;
    const std::int64_t b = box.height() - 1;
    std::int64_t odd = b & 1;
    std::int64_t dx = 4 * (1 - a) * b * b;
    std::int64_t dy = 4 * (odd + 1) * a * a;
    std::int64_t err = dx + dy + odd * a * a;
    int x0 = box.left();
    int x1 = box.right();
    int y0 = box.top() + static_cast<int>((b + 1) / 2);
    int y1 = y0 - static_cast<int>(odd);
    a *= 8 * a;
    odd = 8 * b * b;  // from here the step of dx
    do {
        plot(x0, x1, y0, y1);
        const std::int64_t e2 = 2 * err;
        if (e2 <= dy) {
            ++y0;
            --y1;
            err += dy += a;
        }
        if (e2 >= dx || 2 * err > dy) {
            ++x0;
            --x1;
            err += dx += odd;
        }
    } while (x0 <= x1);
    // An ellipse one or two pixels wide stops early: finish its tips, up to
    // the box's top and bottom rows.
    while (y0 - y1 <= b)
        plot(x0 - 1, x1 + 1, y0++, y1--);
}

bool IsScanned(const QRect& box)
{
    return !box.isEmpty() && box.width() <= MaxScannedEllipseSide && box.height() <= MaxScannedEllipseSide;
}

}  // namespace

std::vector<QPoint> EllipseRim(const QRect& box)
{
    if (!IsScanned(box))
        return {};
    if (box.width() <= 2 || box.height() <= 2)
        return BoxRim(box);
    // A pixel on the middle column is kept by the right-hand arcs only.
    std::vector<QPoint> upperRight, upperLeft, lowerLeft, lowerRight;
    // A quarter arc steps at least one row or column at a time.
    const auto quarter = static_cast<std::size_t>(box.width() / 2 + box.height() / 2 + 2);
    for (auto* arc : {&upperRight, &upperLeft, &lowerLeft, &lowerRight})
        arc->reserve(quarter);
    WalkEllipse(box, [&](int left, int right, int lower, int upper) {
        upperRight.emplace_back(right, upper);
        lowerRight.emplace_back(right, lower);
        if (left != right) {
            upperLeft.emplace_back(left, upper);
            lowerLeft.emplace_back(left, lower);
        }
    });

    std::vector<QPoint> rim;
    rim.reserve(upperRight.size() + upperLeft.size() + lowerLeft.size() + lowerRight.size());
    const auto append = [&rim](auto first, auto last) {
        for (; first != last; ++first)
            if (rim.empty() || rim.back() != *first)
                rim.push_back(*first);
    };
    append(upperRight.begin(), upperRight.end());
    append(upperLeft.rbegin(), upperLeft.rend());
    append(lowerLeft.begin(), lowerLeft.end());
    append(lowerRight.rbegin(), lowerRight.rend());
    if (rim.size() > 1 && rim.back() == rim.front())
        rim.pop_back();
    return rim;
}

std::vector<EllipseRow> EllipseRows(const QRect& box)
{
    if (!IsScanned(box))
        return {};
    // The outermost outline pixels of each row, taken as the arcs are walked
    // rather than from the rim in drawing order.
    if (box.width() <= 2 || box.height() <= 2)
        return std::vector<EllipseRow>(static_cast<std::size_t>(box.height()), {0, box.width() - 1});
    std::vector<EllipseRow> rows(static_cast<std::size_t>(box.height()), {box.width(), -1});
    const auto widen = [&](int y, int left, int right) {
        EllipseRow& row = rows[static_cast<std::size_t>(y - box.top())];
        row.Left = std::min(row.Left, left - box.left());
        row.Right = std::max(row.Right, right - box.left());
    };
    WalkEllipse(box, [&](int left, int right, int lower, int upper) {
        widen(lower, left, right);
        widen(upper, left, right);
    });
    return rows;
}
