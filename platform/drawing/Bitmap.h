#pragma once

// TBitmap: an image with a canvas, scan-line access and BMP file load and save.
// 32-bit pixels are QImage::Format_RGB32 (0xffRRGGBB in memory order B, G, R, A);
// 24-bit pixels are Format_RGB888 (bytes R, G, B).

#include "platform/drawing/Graphic.h"

#include <QImage>

#include <memory>
#include <optional>

enum class TPixelFormat { Bit24 = 24, Bit32 = 32 };

class TBitmap : public TGraphic {
public:
    TBitmap();  // 0 x 0, 32-bit
    TBitmap(int width, int height, TPixelFormat format = TPixelFormat::Bit32);
    // A copy of the image converted to 32 bits (alpha dropped).
    explicit TBitmap(const QImage& image);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    ~TBitmap() override;

    // Copies pixels, format and transparency settings of `other`.
    void Assign(const TBitmap& other);

    [[nodiscard]] TGraphicType Type() const override { return TGraphicType::Bitmap; }
    // BMP file bytes (any format Qt's reader accepts); converted to 32 bits.
    bool LoadFromStream(const QByteArray& stream) override;
    // A BMP file: 24 bits per pixel for Bit24, else 32.
    void SaveToStream(QByteArray& stream) const override;
    [[nodiscard]] bool Empty() const override { return FImage.isNull() || FImage.width() == 0 || FImage.height() == 0; }
    [[nodiscard]] int Width() const override { return FImage.width(); }
    [[nodiscard]] int Height() const override { return FImage.height(); }
    // Stretched (nearest pixel); a transparent bitmap leaves out TransparentColor.
    void Draw(TCanvas& canvas, const TRect& r) const override;
    [[nodiscard]] QImage ToImage() const override;
    [[nodiscard]] std::unique_ptr<TGraphic> Clone() const override;

    // New size; existing pixels are kept where they fit, new ones are white.
    void SetSize(int width, int height);
    void SetWidth(int width) { SetSize(width, Height()); }
    void SetHeight(int height) { SetSize(Width(), height); }
    [[nodiscard]] TPixelFormat PixelFormat() const { return FFormat; }
    void SetPixelFormat(TPixelFormat format);
    // For a bitmap that keeps its size for long (the window's buffers, the
    // half pages): from the next SetSize on its pixels have a mapping of their
    // own, taken at once and in huge pages where possible (NewPixelImage).
    // Bitmaps resized often stay with Qt's allocation, which reuses memory.
    void SetLongLived() { FLongLived = true; }

    // Row y: 4 bytes per pixel for Bit32, 3 for Bit24. y must be in 0..Height-1.
    [[nodiscard]] uchar* ScanLine(int y) { return FImage.scanLine(y); }
    [[nodiscard]] const uchar* ScanLine(int y) const { return FImage.constScanLine(y); }
    [[nodiscard]] qsizetype BytesPerLine() const { return FImage.bytesPerLine(); }

    // The canvas drawing on this bitmap; owned by the bitmap.
    [[nodiscard]] TCanvas& Canvas();
    // The pixels; valid until the next SetSize, SetPixelFormat or load. Release
    // the canvas first when it may still be drawing.
    [[nodiscard]] const QImage& Image() const { return FImage; }
    // Replaces the pixels by a copy of `image` converted to the pixel format.
    void SetImage(const QImage& image);

    // The colour left out when drawing a transparent bitmap: the one set, else
    // (as the class library does) the colour of the bottom-left pixel.
    [[nodiscard]] TColor TransparentColor() const;
    void SetTransparentColor(TColor color) { FTransparentColor = color; }
    // Back to the bottom-left pixel rule.
    void ResetTransparentColor() { FTransparentColor.reset(); }

    // A premultiplied ARGB copy whose pixels of `color` have alpha 0.
    [[nodiscard]] QImage MaskedImage(TColor color) const;

private:
    void ReleaseCanvas();

    QImage FImage;
    TPixelFormat FFormat = TPixelFormat::Bit32;
    bool FLongLived = false;
    std::optional<TColor> FTransparentColor;
    std::unique_ptr<TCanvas> FCanvas;  // declared last: it draws on FImage
};
