#include "plan/PlanUtils.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>

int PointDistance(QPoint p1, QPoint p2)
{
    const double dx = static_cast<double>(p2.x()) - p1.x();
    const double dy = static_cast<double>(p2.y()) - p1.y();
    const double distance = std::sqrt(dx * dx + dy * dy);
    return distance >= static_cast<double>(INT_MAX) ? INT_MAX : static_cast<int>(distance);
}

namespace {

// Growing by HandleSize must not wrap around at the ends of the int range.
int Grown(int value, int by)
{
    return static_cast<int>(std::clamp<std::int64_t>(static_cast<std::int64_t>(value) + by, INT_MIN, INT_MAX));
}

}  // namespace

TRect GrowRect(const TRect& r, int margin)
{
    return {r.Left - margin, r.Top - margin, r.Right + margin, r.Bottom + margin};
}

TRect NormalizeRect(int x1, int y1, int x2, int y2)
{
    return TRect(Grown(std::min(x1, x2), -HandleSize), Grown(std::min(y1, y2), -HandleSize),
        Grown(std::max(x1, x2), HandleSize), Grown(std::max(y1, y2), HandleSize));
}

bool PointInRectInclusive(QPoint p, const TRect& r)
{
    return r.Left <= p.x() && p.x() <= r.Right && r.Top <= p.y() && p.y() <= r.Bottom;
}

// The distance test follows the classic form N = |4ab - (c - a - b)^2|, d^2 = N / 4c,
// with a, b, c the squared lengths of PA, PB and AB. N equals 4 * cross^2, where
// cross is the cross product of B - A and P - A; computing it that way keeps the
// result right for any 32-bit coordinates, where 4ab overflows 64 bits as soon
// as the points lie some 20000 pixels apart.
bool PointNearSegment(QPoint p, QPoint a, QPoint b, int width)
{
    const std::int64_t tolerance = static_cast<std::int64_t>(width) + HandleSize;
    const std::int64_t abx = static_cast<std::int64_t>(b.x()) - a.x();
    const std::int64_t aby = static_cast<std::int64_t>(b.y()) - a.y();
    const std::int64_t apx = static_cast<std::int64_t>(p.x()) - a.x();
    const std::int64_t apy = static_cast<std::int64_t>(p.y()) - a.y();

    if (abx == 0 && aby == 0)
        return std::llabs(apx) <= tolerance && std::llabs(apy) <= tolerance;

    // Differences stay below 2^33, so each product is exact in x87 long double
    // (and in double up to differences of about 10^8 pixels).
    using Real = long double;
    const Real cross = static_cast<Real>(abx) * apy - static_cast<Real>(aby) * apx;
    const Real c = static_cast<Real>(abx) * abx + static_cast<Real>(aby) * aby;
    const Real squaredDistance = cross * cross / c;
    if (squaredDistance > static_cast<Real>(tolerance) * tolerance)
        return false;
    return PointInRectInclusive(p, NormalizeRect(a.x(), a.y(), b.x(), b.y()));
}
