#include "render/TurnPrimitives.h"

#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "platform/Colors.h"

#include <QImage>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

// --- BlitThroughPolygon ---------------------------------------------------------

struct Crossing {
    double X;
    int Direction;  // +1 for an edge going down, -1 going up
};

// Crossings of the polygon's edges with the horizontal line through the pixel
// centres of row y, sorted by x. Vertices lie on whole coordinates and centres
// on halves, so no vertex sits exactly on the line.
template <typename Buffer>
int RowCrossings(std::span<const QPoint> points, int y, Buffer& out)
{
    const double yc = y + 0.5;
    int count = 0;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const QPoint& p = points[i];
        const QPoint& q = points[(i + 1) % n];
        if ((p.y() < yc) == (q.y() < yc))
            continue;
        const double x = p.x() + (yc - p.y()) * (q.x() - p.x()) / (q.y() - p.y());
        out[count++] = {x, q.y() > p.y() ? 1 : -1};
    }
    std::sort(out.begin(), out.begin() + count, [](const Crossing& a, const Crossing& b) { return a.X < b.X; });
    return count;
}

// First pixel column whose centre is at or right of x.
int FirstColumnFrom(double x)
{
    return static_cast<int>(std::ceil(x - 0.5));
}

using SpanCopy = void (*)(const uchar* src, uchar* dst, int count);

template <int SrcBytes, int DstBytes>
void CopyPixels(const uchar* src, uchar* dst, int count)
{
    if constexpr (SrcBytes == DstBytes) {
        std::memcpy(dst, src, static_cast<size_t>(count) * SrcBytes);
    } else if constexpr (SrcBytes == 3) {  // R, G, B -> 0xffRRGGBB
        auto* out = reinterpret_cast<QRgb*>(dst);
        for (int i = 0; i < count; ++i, src += 3)
            out[i] = qRgb(src[0], src[1], src[2]);
    } else {  // 0xAARRGGBB -> R, G, B
        const auto* in = reinterpret_cast<const QRgb*>(src);
        for (int i = 0; i < count; ++i, dst += 3) {
            dst[0] = static_cast<uchar>(qRed(in[i]));
            dst[1] = static_cast<uchar>(qGreen(in[i]));
            dst[2] = static_cast<uchar>(qBlue(in[i]));
        }
    }
}

int BytesPerPixel(const TBitmap& bitmap)
{
    return bitmap.PixelFormat() == TPixelFormat::Bit24 ? 3 : 4;
}

SpanCopy CopierFor(int srcBytes, int dstBytes)
{
    if (srcBytes == 3)
        return dstBytes == 3 ? &CopyPixels<3, 3> : &CopyPixels<3, 4>;
    return dstBytes == 3 ? &CopyPixels<4, 3> : &CopyPixels<4, 4>;
}

// --- SmoothLine -------------------------------------------------------------------

// Pixel reads and writes of a canvas. When the canvas draws on an image of a
// common format without a clip, the pixels are reached directly; otherwise
// through the canvas, one call per pixel.
class CanvasPixels {
public:
    explicit CanvasPixels(TCanvas& canvas) : FCanvas(canvas), FImage(canvas.Image())
    {
        if (!FImage || canvas.ClipRegion())
            return;
        switch (FImage->format()) {
        case QImage::Format_RGB888:
            FBytes = 3;
            break;
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            FBytes = 4;
            break;
        default:
            break;
        }
    }

    // -1 outside the canvas, as the canvas answers.
    [[nodiscard]] TColor Get(int x, int y) const
    {
        if (FBytes == 0)
            return FCanvas.Pixel(x, y);
        if (x < 0 || y < 0 || x >= FImage->width() || y >= FImage->height())
            return -1;
        const uchar* p = FImage->constScanLine(y) + x * FBytes;
        if (FBytes == 3)
            return RGBToColor(p[0], p[1], p[2]);
        return FromQRgb(*reinterpret_cast<const QRgb*>(p));
    }

    void Set(int x, int y, TColor color)
    {
        if (FBytes == 0) {
            FCanvas.SetPixel(x, y, color);
            return;
        }
        if (x < 0 || y < 0 || x >= FImage->width() || y >= FImage->height())
            return;
        uchar* p = FImage->scanLine(y) + x * FBytes;
        if (FBytes == 3) {
            p[0] = static_cast<uchar>(GetRValue(color));
            p[1] = static_cast<uchar>(GetGValue(color));
            p[2] = static_cast<uchar>(GetBValue(color));
        } else {
            *reinterpret_cast<QRgb*>(p) = qRgb(GetRValue(color), GetGValue(color), GetBValue(color));
        }
    }

    void Blend(int x, int y, TColor color, float weight) { Set(x, y, BlendColor(color, Get(x, y), weight)); }

private:
    TCanvas& FCanvas;
    QImage* FImage;
    int FBytes = 0;  // 0: go through the canvas
};

int Trunc(float v)
{
    return static_cast<int>(v);
}

}  // namespace

void BlitThroughPolygon(TBitmap& Dest, const TBitmap& Src, std::span<const QPoint> Points, int DX, int DY, int SX,
                        int SY)
{
    if (&Dest == &Src) {
        // The block may overlap itself: read from a copy taken before any write.
        const TBitmap copy(Src);
        BlitThroughPolygon(Dest, copy, Points, DX, DY, SX, SY);
        return;
    }
    const int dw = Dest.Width();
    const int dh = Dest.Height();
    if (Points.size() < 3 || Dest.Empty() || Src.Empty())
        return;

    // The block, clipped once: inside Dest, inside the block of Dest's size at
    // (DX, DY), and reading inside Src.
    const int left = std::max({0, DX, DX - SX});
    const int right = std::min({dw, DX + dw, DX - SX + Src.Width()});
    int top = std::max({0, DY, DY - SY});
    int bottom = std::min({dh, DY + dh, DY - SY + Src.Height()});
    const auto [minY, maxY] = std::minmax_element(Points.begin(), Points.end(),
                                                  [](const QPoint& a, const QPoint& b) { return a.y() < b.y(); });
    top = std::max(top, minY->y());
    bottom = std::min(bottom, maxY->y());
    if (left >= right || top >= bottom)
        return;

    const int srcBytes = BytesPerPixel(Src);
    const int dstBytes = BytesPerPixel(Dest);
    const SpanCopy copy = CopierFor(srcBytes, dstBytes);

    // Four points is the common case; larger polygons get a heap buffer.
    std::array<Crossing, 8> inlineBuffer;
    std::vector<Crossing> heapBuffer;
    std::span<Crossing> crossings(inlineBuffer);
    if (Points.size() > inlineBuffer.size()) {
        heapBuffer.resize(Points.size());
        crossings = heapBuffer;
    }

    for (int y = top; y < bottom; ++y) {
        const int count = RowCrossings(Points, y, crossings);
        const uchar* srcRow = Src.ScanLine(y - DY + SY);
        uchar* dstRow = Dest.ScanLine(y);
        int winding = 0;
        for (int i = 0; i + 1 < count; ++i) {
            winding += crossings[i].Direction;
            if (winding == 0)
                continue;
            const int x0 = std::max(left, FirstColumnFrom(crossings[i].X));
            const int x1 = std::min(right, FirstColumnFrom(crossings[i + 1].X));
            if (x0 < x1)
                copy(srcRow + static_cast<qsizetype>(x0 - DX + SX) * srcBytes, dstRow + static_cast<qsizetype>(x0) * dstBytes,
                     x1 - x0);
        }
    }
}

TColor BlendColor(TColor A, TColor B, float Weight)
{
    const double a = Weight;
    const double b = 1.0 - a;
    const auto mix = [&](int ca, int cb) {
        // nearbyint rounds halves to even in the default rounding mode.
        return static_cast<int>(std::clamp(std::nearbyint(ca * a + cb * b), 0.0, 255.0));
    };
    return RGBToColor(mix(GetRValue(A), GetRValue(B)), mix(GetGValue(A), GetGValue(B)), mix(GetBValue(A), GetBValue(B)));
}

void SmoothLine(TCanvas& Canvas, float X1, float Y1, float X2, float Y2)
{
    CanvasPixels pixels(Canvas);
    const TColor end1 = pixels.Get(Trunc(X1), Trunc(Y1));
    const TColor end2 = pixels.Get(Trunc(X2), Trunc(Y2));
    const TColor color = RGBToColor((GetRValue(end1) + GetRValue(end2)) >> 1, (GetGValue(end1) + GetGValue(end2)) >> 1,
                                    (GetBValue(end1) + GetBValue(end2)) >> 1);
    if (X1 == X2 && Y1 == Y2)
        return;

    float x = X1;
    float y = Y1;
    const float dx = std::fabs(X2 - X1);
    const float dy = std::fabs(Y2 - Y1);
    const bool horizontal = dx > dy;
    // End points less than a pixel apart (only fractional ones can be) leave
    // no whole step: nothing to draw.
    int n = 0;
    float stepX = 0;
    float stepY = 0;
    float f = 0;
    if (horizontal) {
        n = Trunc(dx);
        if (n <= 0)
            return;
        stepY = (Y2 - Y1) / static_cast<float>(n);
        stepX = X1 > X2 ? -1.0f : 1.0f;
        f = X1 > X2 ? x - static_cast<float>(Trunc(x)) : 1 - (x - static_cast<float>(Trunc(x)));
    } else {
        n = Trunc(dy);
        if (n <= 0)
            return;
        stepX = (X2 - X1) / static_cast<float>(n);
        stepY = Y1 > Y2 ? -1.0f : 1.0f;
        f = Y1 > Y2 ? y - static_cast<float>(Trunc(y)) : 1 - (y - static_cast<float>(Trunc(y)));
    }
    x += stepX * f;
    y += stepY * f;

    for (int i = 0; i < n; ++i) {
        if (horizontal) {
            const int col = Trunc(x);
            const int row = Trunc(y);
            const float w = y - static_cast<float>(row);
            pixels.Blend(col, row, color, 1 - w);
            pixels.Blend(col, row + 1, color, w);
        } else {
            const int row = Trunc(y);
            const int col = Trunc(x);
            const float w = x - static_cast<float>(col);
            pixels.Blend(col, row, color, 1 - w);
            pixels.Blend(col + 1, row, color, w);
        }
        x += stepX;
        y += stepY;
    }
}
