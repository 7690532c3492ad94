/*
 * Keeps a 32-bit pixel buffer with contiguous rows and converts it to and from platform bitmaps
 * and a QImage. SetSize fixes the width and height that every loop here walks, so it must run
 * before any row is read or written. Assign and AssignTo read or write each platform row as three
 * packed bytes or one 32-bit value per pixel, depending on the platform bitmap's pixel format.
 */
#include "render/Bitmap32.h"

#include "platform/drawing/Bitmap.h"

#include <algorithm>
#include <cstring>

Bitmap32::Bitmap32(int width, int height)
{
    SetSize(width, height);
}

void Bitmap32::SetSize(int width, int height)
{
    FWidth = std::max(0, width);
    FHeight = std::max(0, height);
    // A zero side zeroes both, so 5 x 0 becomes 0 x 0 and Empty, Fill and the row loops all see a
    // count of 0.
    if (FWidth == 0 || FHeight == 0)
        FWidth = FHeight = 0;
    const size_t count = static_cast<size_t>(FWidth) * FHeight;
    // Shrinking keeps the larger vector; pixels past width times height are left over and never
    // read.
    if (FPixels.size() < count)
        FPixels.resize(count);
}

void Bitmap32::Fill(QRgb color)
{
    // Only the current width times height pixels are filled, not any tail left from a larger size.
    std::fill_n(FPixels.begin(), static_cast<size_t>(FWidth) * FHeight, color);
}

void Bitmap32::Assign(const TBitmap& source)
{
    SetSize(source.Width(), source.Height());
    const bool packed = source.PixelFormat() == TPixelFormat::Bit24;
    for (int y = 0; y < FHeight; ++y) {
        const uchar* in = source.ScanLine(y);
        QRgb* out = ScanLine(y);
        if (packed) {
            for (int x = 0; x < FWidth; ++x, in += 3)
                out[x] = qRgb(in[0], in[1], in[2]);
        } else {
            const auto* px = reinterpret_cast<const QRgb*>(in);
            // OR-ing in 0xFF000000 sets alpha to 255 and leaves the three colour channels as the
            // source had them.
            for (int x = 0; x < FWidth; ++x)
                out[x] = px[x] | 0xFF000000u;
        }
    }
}

void Bitmap32::AssignTo(TBitmap& target) const
{
    // When the sizes already match, the target keeps its buffer; every pixel is overwritten below.
    if (target.Width() != FWidth || target.Height() != FHeight) {
        target.SetSize(0, 0);  // nothing to keep: avoids copying the old rows over
        target.SetSize(FWidth, FHeight);
    }
    const bool packed = target.PixelFormat() == TPixelFormat::Bit24;
    for (int y = 0; y < FHeight; ++y) {
        const QRgb* in = ScanLine(y);
        uchar* out = target.ScanLine(y);
        if (packed) {
            // The pointer moves three bytes per pixel; the alpha byte is not written.
            for (int x = 0; x < FWidth; ++x, out += 3) {
                out[0] = static_cast<uchar>(qRed(in[x]));
                out[1] = static_cast<uchar>(qGreen(in[x]));
                out[2] = static_cast<uchar>(qBlue(in[x]));
            }
        } else {
            auto* px = reinterpret_cast<QRgb*>(out);
            for (int x = 0; x < FWidth; ++x)
                px[x] = in[x] | 0xFF000000u;
        }
    }
}

QImage Bitmap32::ToImage() const
{
    QImage image(FWidth, FHeight, QImage::Format_ARGB32);
    // Rows are copied one at a time through scanLine, so each copy follows the image's own row
    // addressing.
    for (int y = 0; y < FHeight; ++y)
        std::memcpy(image.scanLine(y), ScanLine(y), static_cast<size_t>(FWidth) * sizeof(QRgb));
    return image;
}
