#pragma once

// Bitmap32: a 32-bit image with an alpha channel for the blended rotation.
// Pixels are QRgb values 0xAARRGGBB, not premultiplied; alpha 255 is opaque.
// Rows are contiguous (the stride is the width). The buffer only grows, so a
// bitmap resized every frame allocates once it has reached its largest size.

#include "platform/drawing/Forward.h"

#include <QImage>
#include <QRgb>

#include <vector>

class Bitmap32 {
public:
    Bitmap32() = default;
    Bitmap32(int width, int height);

    [[nodiscard]] int Width() const { return FWidth; }
    [[nodiscard]] int Height() const { return FHeight; }
    [[nodiscard]] bool Empty() const { return FWidth == 0 || FHeight == 0; }

    // New size (negative counts as 0); the pixels are undefined until written.
    void SetSize(int width, int height);
    // Row y, 0 <= y < Height.
    [[nodiscard]] QRgb* ScanLine(int y) { return FPixels.data() + static_cast<size_t>(y) * FWidth; }
    [[nodiscard]] const QRgb* ScanLine(int y) const { return FPixels.data() + static_cast<size_t>(y) * FWidth; }
    [[nodiscard]] QRgb Pixel(int x, int y) const { return ScanLine(y)[x]; }
    void Fill(QRgb color);

    // A copy of a platform bitmap, every pixel opaque.
    void Assign(const TBitmap& source);
    // Writes the colour channels into `target` (alpha dropped), which keeps its
    // pixel format and takes this size.
    void AssignTo(TBitmap& target) const;
    // A Format_ARGB32 copy.
    [[nodiscard]] QImage ToImage() const;

private:
    std::vector<QRgb> FPixels;
    int FWidth = 0;
    int FHeight = 0;
};
