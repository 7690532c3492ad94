/*
 * Implements the pixel work of a page-turn frame on 24- and 32-bit bitmaps: polygon-clipped block
 * copies from a bitmap or from a rotation sampler, single-run copies, colour blending and an
 * anti-aliased line. The block copies walk the spans that ForEachPolygonSpan yields within
 * BlitBox's bounds and move each span with a copier chosen once per call from the two pixel sizes.
 * SmoothLine reads and writes through CanvasPixels, which reaches image rows directly when it can
 * and the canvas otherwise, and mixes colours with BlendColor.
 */
#include "render/TurnPrimitives.h"

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"
#include "render/PolygonSpans.h"
#include "render/Rounding.h"
#include "render/ScaleRot.h"

#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// --- BlitThroughPolygon ---------------------------------------------------------

using SpanCopy = void (*)(const uchar* src, uchar* dst, int count);

// R, G, B bytes to 0xffRRGGBB. A 32-bit load holds a pixel's three bytes and
// the next one; a byte swap puts them in QRgb order. The last pixel is read
// byte by byte, so nothing past the row is touched.
void PackedToRgb32(const uchar* src, QRgb* out, int count)
{
    int i = 0;
    // The loop stops one pixel early, so a 4-byte load at pixel i reads at most the first byte of
    // pixel i + 1. Bytes 0x11 0x22 0x33 0x44 load big-endian as 0x11223344; shifting right by 8
    // gives 0x00112233, and the OR makes 0xFF112233.
    for (; i + 1 < count; ++i, src += 3) {
        std::uint32_t word;
        std::memcpy(&word, src, 4);
        out[i] = (qFromBigEndian(word) >> 8) | 0xFF000000u;
    }
    if (i < count)
        out[i] = qRgb(src[0], src[1], src[2]);
}

template <int SrcBytes, int DstBytes>
void CopyPixels(const uchar* src, uchar* dst, int count)
{
    if constexpr (SrcBytes == DstBytes) {
        // Equal sizes need no conversion, only a byte copy of count pixels.
        std::memcpy(dst, src, static_cast<size_t>(count) * SrcBytes);
    } else if constexpr (SrcBytes == 3) {
        PackedToRgb32(src, reinterpret_cast<QRgb*>(dst), count);
    } else {  // 0xAARRGGBB -> R, G, B
        const auto* in = reinterpret_cast<const QRgb*>(src);
        // The alpha byte is dropped.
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
    // Any size other than 3 takes the 4-byte copiers.
    if (srcBytes == 3)
        return dstBytes == 3 ? &CopyPixels<3, 3> : &CopyPixels<3, 4>;
    return dstBytes == 3 ? &CopyPixels<4, 3> : &CopyPixels<4, 4>;
}

QSize SizeOf(const TBitmap& bitmap)
{
    return {bitmap.Width(), bitmap.Height()};
}

// --- SmoothLine -------------------------------------------------------------------

// Pixel reads and writes of a canvas. When the canvas draws on an image of a
// common format without a clip, the pixels are reached directly; otherwise
// through the canvas, one call per pixel.
class CanvasPixels {
public:
    explicit CanvasPixels(TCanvas& canvas) : FCanvas(canvas), FImage(canvas.Image())
    {
        // With no image, a clip region, or any format not listed below, FBytes stays 0 and each
        // access goes through the canvas, which keeps its clip.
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
        // Packed pixels hold red, green and blue in byte order.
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

    // The new colour gets weight, the pixel already there gets 1 - weight; writes outside the
    // image are dropped by Set.
    void Blend(int x, int y, TColor color, float weight) { Set(x, y, BlendColor(color, Get(x, y), weight)); }

private:
    TCanvas& FCanvas;
    QImage* FImage;
    int FBytes = 0;  // 0: go through the canvas
};

}  // namespace

void BlitThroughPolygon(
    TBitmap& Dest, const TBitmap& Src, std::span<const QPoint> Points, int DX, int DY, int SX, int SY)
{
    if (&Dest == &Src) {
        // The block may overlap itself: read from a copy taken before any write.
        const TBitmap copy(Src);
        BlitThroughPolygon(Dest, copy, Points, DX, DY, SX, SY);
        return;
    }
    // An empty bitmap on either side copies nothing.
    if (Dest.Empty() || Src.Empty())
        return;
    const int srcBytes = BytesPerPixel(Src);
    const int dstBytes = BytesPerPixel(Dest);
    const SpanCopy copy = CopierFor(srcBytes, dstBytes);
    // A span is in Dest coordinates; its source row is y - DY + SY and column x0 - DX + SX, so
    // with DX 10 and SX 0, column 15 reads source column 5.
    ForEachPolygonSpan(Points, BlitBox(SizeOf(Dest), SizeOf(Src), DX, DY, SX, SY), [&](int y, int x0, int x1) {
        copy(Src.ScanLine(y - DY + SY) + static_cast<qsizetype>(x0 - DX + SX) * srcBytes,
            Dest.ScanLine(y) + static_cast<qsizetype>(x0) * dstBytes, x1 - x0);
    });
}

void CopyPixelRun(const TBitmap& Src, int SX, int SY, TBitmap& Dest, int DX, int DY, int Count)
{
    // No clipping here: a nonpositive count does nothing, anything else is copied as given.
    if (Count <= 0)
        return;
    const int srcBytes = BytesPerPixel(Src);
    const int dstBytes = BytesPerPixel(Dest);
    CopierFor(srcBytes, dstBytes)(Src.ScanLine(SY) + static_cast<qsizetype>(SX) * srcBytes,
        Dest.ScanLine(DY) + static_cast<qsizetype>(DX) * dstBytes, Count);
}

void BlitRotatedThroughPolygon(
    TBitmap& Dest, const ScaleRotSampler& Rotation, std::span<const QPoint> Points, int DX, int DY, int SX, int SY)
{
    if (Dest.Empty() || Rotation.Width() == 0 || Rotation.Height() == 0)
        return;
    const bool packed = Dest.PixelFormat() == TPixelFormat::Bit24;
    thread_local std::vector<QRgb> row;  // a 24-bit target takes the samples through here
    const QSize rotated(Rotation.Width(), Rotation.Height());
    ForEachPolygonSpan(Points, BlitBox(SizeOf(Dest), rotated, DX, DY, SX, SY), [&](int y, int x0, int x1) {
        const int count = x1 - x0;
        // 32-bit targets are sampled straight into their row; 24-bit ones are sampled into the
        // per-thread buffer, then packed.
        if (!packed) {
            Rotation.SampleRow(y - DY + SY, x0 - DX + SX, x1 - DX + SX, reinterpret_cast<QRgb*>(Dest.ScanLine(y)) + x0);
            return;
        }
        // The buffer only grows, so it is reused across spans and calls on one thread.
        if (row.size() < static_cast<size_t>(count))
            row.resize(static_cast<size_t>(count));
        Rotation.SampleRow(y - DY + SY, x0 - DX + SX, x1 - DX + SX, row.data());
        CopyPixels<4, 3>(
            reinterpret_cast<const uchar*>(row.data()), Dest.ScanLine(y) + static_cast<qsizetype>(x0) * 3, count);
    });
}

TColor BlendColor(TColor A, TColor B, float Weight)
{
    const double a = Weight;
    const double b = 1.0 - a;
    // Mixing in double and clamping keeps weights outside 0 to 1 within byte range. Red 200 and
    // 100 at weight 0.25 give 50 + 75 = 125; 201 and 100 at weight 0.5 give 150.5, which rounds to
    // even 150.
    const auto mix = [&](int ca, int cb) { return RoundHalfEven(std::clamp(ca * a + cb * b, 0.0, 255.0)); };
    return RGBToColor(
        mix(GetRValue(A), GetRValue(B)), mix(GetGValue(A), GetGValue(B)), mix(GetBValue(A), GetBValue(B)));
}

void SmoothLine(TCanvas& Canvas, float X1, float Y1, float X2, float Y2)
{
    CanvasPixels pixels(Canvas);
    const TColor end1 = pixels.Get(TruncToInt(X1), TruncToInt(Y1));
    const TColor end2 = pixels.Get(TruncToInt(X2), TruncToInt(Y2));
    // Each channel is the truncated mean of the two end pixels: 255 and 0 give 127.
    const TColor color = RGBToColor((GetRValue(end1) + GetRValue(end2)) >> 1, (GetGValue(end1) + GetGValue(end2)) >> 1,
        (GetBValue(end1) + GetBValue(end2)) >> 1);
    // Coincident end points draw nothing.
    if (X1 == X2 && Y1 == Y2)
        return;

    float x = X1;
    float y = Y1;
    const float dx = std::fabs(X2 - X1);
    const float dy = std::fabs(Y2 - Y1);
    // Ties go to the vertical branch.
    const bool horizontal = dx > dy;
    // End points less than a pixel apart (only fractional ones can be) leave
    // no whole step: nothing to draw.
    int n = 0;
    float stepX = 0;
    float stepY = 0;
    float f = 0;
    if (horizontal) {
        // The step count is the truncated length along the major axis: dx 3.7 gives 3 steps.
        n = TruncToInt(dx);
        if (n <= 0)
            return;
        stepY = (Y2 - Y1) / static_cast<float>(n);
        stepX = X1 > X2 ? -1.0f : 1.0f;
        // f is the distance to the next whole coordinate in the step direction: from x 2.3 moving
        // right f is 0.7, so the first sample is at 3.0; moving left f is 0.3, landing on 2.0. A
        // whole start moving right gets f 1, which skips the start pixel.
        f = X1 > X2 ? x - static_cast<float>(TruncToInt(x)) : 1 - (x - static_cast<float>(TruncToInt(x)));
    } else {
        n = TruncToInt(dy);
        if (n <= 0)
            return;
        stepX = (X2 - X1) / static_cast<float>(n);
        stepY = Y1 > Y2 ? -1.0f : 1.0f;
        f = Y1 > Y2 ? y - static_cast<float>(TruncToInt(y)) : 1 - (y - static_cast<float>(TruncToInt(y)));
    }
    x += stepX * f;
    // The minor axis moves by the same fraction of a step, keeping the first sample on the line.
    y += stepY * f;

    for (int i = 0; i < n; ++i) {
        if (horizontal) {
            const int col = TruncToInt(x);
            const int row = TruncToInt(y);
            // The fraction across the minor axis splits the colour between two neighbours: y 5.25
            // blends row 5 at weight 0.75 and row 6 at 0.25.
            const float w = y - static_cast<float>(row);
            pixels.Blend(col, row, color, 1 - w);
            pixels.Blend(col, row + 1, color, w);
        } else {
            const int row = TruncToInt(y);
            const int col = TruncToInt(x);
            const float w = x - static_cast<float>(col);
            pixels.Blend(col, row, color, 1 - w);
            pixels.Blend(col + 1, row, color, w);
        }
        x += stepX;
        y += stepY;
    }
}
