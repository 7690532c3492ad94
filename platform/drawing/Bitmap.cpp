/*
 * Keeps a bitmap's pixels in a QImage of one of two layouts, RGB888 for Bit24 and RGB32 otherwise.
 * Images given to SetImage or decoded by Qt's reader are converted to that layout with any alpha
 * dropped. Loading checks the bytes with IsSoundBmp, tries DecodePlainBmp and falls back to Qt's
 * BMP reader; saving writes an uncompressed bottom-up BMP. The canvas is made lazily over FImage,
 * and each method that replaces FImage releases it first. Transparency is applied only on copies,
 * through MaskedImage, when drawing or exporting.
 */
#include "platform/drawing/Bitmap.h"

#include "platform/drawing/BmpCheck.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"
#include "platform/drawing/PixelMemory.h"
#include "platform/drawing/PlainBmp.h"

#include <QPainter>
#include <QtEndian>

#include <cstring>

namespace {

QImage::Format QtFormat(TPixelFormat format)
{
    return format == TPixelFormat::Bit24 ? QImage::Format_RGB888 : QImage::Format_RGB32;
}

QImage NewImage(int width, int height, TPixelFormat format, bool longLived)
{
    // A zero or negative side gives a null image, which Empty reports as empty; only a failed
    // allocation of a positive size throws.
    if (width <= 0 || height <= 0)
        return {};
    QImage image
        = longLived ? NewPixelImage(QSize(width, height), QtFormat(format)) : QImage(width, height, QtFormat(format));
    if (image.isNull())
        throw EGraphicError("cannot create a bitmap of " + std::to_string(width) + " x " + std::to_string(height)
            + " pixels: out of memory");
    // New pixels start white; SetSize relies on this for the area it does not copy.
    image.fill(Qt::white);
    SetScreenResolution(image);
    return image;
}

// A copy in `format` with any alpha channel dropped, not blended: bitmaps
// have no see-through pixels of their own, as on Windows.
QImage OpaqueCopy(const QImage& image, QImage::Format format)
{
    if (!image.hasAlphaChannel())
        return image.convertToFormat(format);
    // Forcing alpha to 0xFF and reinterpreting as RGB32 keeps each pixel's stored colour, so a
    // half-transparent red stays full red instead of being blended toward a background.
    QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(argb.scanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            row[x] |= 0xFF000000;
    }
    argb.reinterpretAsFormat(QImage::Format_RGB32);
    return argb.convertToFormat(format);
}

// Bits per pixel stated in a BMP header, 0 when the header is too short.
int BmpBitCount(const QByteArray& bytes)
{
    // 30 bytes cover the file header, the info size and the 16-bit bit count of either header
    // kind.
    if (bytes.size() < 30)
        return 0;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    const quint32 infoSize = qFromLittleEndian<quint32>(data + 14);
    // A 12-byte core header has 16-bit width and height, so its bit count sits at 24 instead of
    // 28.
    const int offset = infoSize == 12 ? 24 : 28;
    return qFromLittleEndian<quint16>(data + offset);
}

void PutLe16(QByteArray& out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void PutLe32(QByteArray& out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int width, int height, TPixelFormat format)
    : FImage(NewImage(width, height, format, false)), FFormat(format)
{
}

TBitmap::TBitmap(const QImage& image)
{
    SetImage(image);
}

TBitmap::TBitmap(const TBitmap& other) : TGraphic(other)
{
    Assign(other);
}

TBitmap& TBitmap::operator=(const TBitmap& other)
{
    if (this != &other)
        Assign(other);
    return *this;
}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(const TBitmap& other)
{
    if (this == &other)
        return;
    ReleaseCanvas();
    FImage = other.FImage;  // shared until either side writes; a painter detaches it first
    FFormat = other.FFormat;
    FTransparent = other.FTransparent;
    FTransparentColor = other.FTransparentColor;
}

void TBitmap::ReleaseCanvas()
{
    if (FCanvas)
        FCanvas->Release();
}

bool TBitmap::LoadFromStream(const QByteArray& stream)
{
    if (!IsSoundBmp(stream))
        return false;
    // Only a 24-bit file keeps 24 bits; every other depth, palette depths included, becomes Bit32.
    const TPixelFormat format = BmpBitCount(stream) == 24 ? TPixelFormat::Bit24 : TPixelFormat::Bit32;
    QImage converted = DecodePlainBmp(stream);
    if (converted.isNull()) {
        QImage decoded;
        // Qt's reader refuses images above its allocation limit, so a header
        // claiming millions of pixels in a small file fails here instead of
        // allocating.
        if (!decoded.loadFromData(stream, "BMP") || decoded.isNull())
            return false;
        converted = OpaqueCopy(decoded, QtFormat(format));
    }
    if (converted.isNull())
        return false;
    // Pixels are replaced only after decoding succeeds, so a failed load leaves the bitmap as it
    // was.
    ReleaseCanvas();
    FImage = std::move(converted);
    SetScreenResolution(FImage);
    FFormat = format;
    return true;
}

void TBitmap::SaveToStream(QByteArray& stream) const
{
    // A plain bottom-up BITMAPINFOHEADER file, BI_RGB, no palette.
    const int width = Width();
    const int height = Height();
    const int bytesPerPixel = FFormat == TPixelFormat::Bit24 ? 3 : 4;
    // Rows are padded to a multiple of 4 bytes: a 3-pixel Bit24 row holds 9 bytes of pixels but
    // takes (72 + 31) / 32 * 4 = 12, so a 3 x 2 bitmap makes a file of 14 + 40 + 24 = 78 bytes.
    const qint64 rowSize = ((qint64(width) * bytesPerPixel * 8 + 31) / 32) * 4;
    const qint64 imageSize = rowSize * height;
    const qint64 fileSize = 14 + 40 + imageSize;
    // Keeps every size field within the signed 32-bit range before it is cast.
    if (fileSize > 0x7FFFFFFF)
        throw EGraphicError("bitmap too large for a BMP file");
    stream.reserve(stream.size() + fileSize);
    stream.append("BM", 2);
    PutLe32(stream, static_cast<quint32>(fileSize));
    PutLe32(stream, 0);
    PutLe32(stream, 14 + 40);
    PutLe32(stream, 40);
    PutLe32(stream, static_cast<quint32>(width));
    PutLe32(stream, static_cast<quint32>(height));
    PutLe16(stream, 1);
    PutLe16(stream, static_cast<quint16>(bytesPerPixel * 8));
    PutLe32(stream, 0);  // BI_RGB
    PutLe32(stream, static_cast<quint32>(imageSize));
    PutLe32(stream, 3780);  // 96 dots per inch
    PutLe32(stream, 3780);
    PutLe32(stream, 0);
    PutLe32(stream, 0);
    QByteArray row(rowSize, '\0');
    // BMP stores the bottom row first, so rows are written from the last scan line up.
    for (int y = height - 1; y >= 0; --y) {
        const uchar* src = FImage.constScanLine(y);
        auto* dst = reinterpret_cast<uchar*>(row.data());
        if (bytesPerPixel == 3) {
            for (int x = 0; x < width; ++x) {  // RGB888 -> B, G, R
                dst[3 * x] = src[3 * x + 2];
                dst[3 * x + 1] = src[3 * x + 1];
                dst[3 * x + 2] = src[3 * x];
            }
        } else {
            // RGB32 memory is already B, G, R, A, so each row is copied whole and only the fourth
            // byte of each pixel is cleared.
            std::memcpy(dst, src, static_cast<size_t>(width) * 4);  // B, G, R, unused
            for (int x = 0; x < width; ++x)
                dst[4 * x + 3] = 0;
        }
        stream.append(row);
    }
}

void TBitmap::Draw(TCanvas& canvas, const TRect& r) const
{
    if (Empty())
        return;
    if (Transparent())
        canvas.StretchDrawImage(r, MaskedImage(TransparentColor()));
    else
        canvas.StretchDrawImage(r, FImage);
}

QImage TBitmap::ToImage() const
{
    if (Empty())
        return {};
    if (Transparent())
        return MaskedImage(TransparentColor());
    return FImage.convertToFormat(QImage::Format_RGB32);
}

std::unique_ptr<TGraphic> TBitmap::Clone() const
{
    return std::make_unique<TBitmap>(*this);
}

void TBitmap::SetSize(int width, int height)
{
    width = std::max(0, width);
    height = std::max(0, height);
    if (width == Width() && height == Height())
        return;
    ReleaseCanvas();
    // A fresh white image of the new size, into which the kept top-left corner is copied row by
    // row.
    QImage resized = NewImage(width, height, FFormat, FLongLived);
    if (!FImage.isNull() && !resized.isNull()) {
        const int rows = std::min(height, FImage.height());
        const qsizetype bytes = std::min(resized.bytesPerLine(), FImage.bytesPerLine());
        // Per row the copy is the narrower width in bytes, bounded by the shorter line: shrinking
        // a Bit32 bitmap from 100 to 50 pixels copies 200 bytes of each kept row, while growing
        // leaves the new columns white.
        const qsizetype used = qsizetype(std::min(width, FImage.width())) * (FFormat == TPixelFormat::Bit24 ? 3 : 4);
        for (int y = 0; y < rows; ++y)
            std::memcpy(resized.scanLine(y), FImage.constScanLine(y), static_cast<size_t>(std::min(bytes, used)));
    }
    FImage = std::move(resized);
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == FFormat)
        return;
    ReleaseCanvas();
    FFormat = format;
    if (!FImage.isNull()) {
        FImage = FImage.convertToFormat(QtFormat(format));
        SetScreenResolution(FImage);
    }
}

TCanvas& TBitmap::Canvas()
{
    // Made on first use and given the address of FImage.
    if (!FCanvas)
        FCanvas = std::make_unique<TCanvas>(&FImage);
    return *FCanvas;
}

void TBitmap::SetImage(const QImage& image)
{
    ReleaseCanvas();
    if (image.isNull()) {
        FImage = QImage();
        return;
    }
    QImage converted = OpaqueCopy(image, QtFormat(FFormat));
    FImage = std::move(converted);
    SetScreenResolution(FImage);
}

TColor TBitmap::TransparentColor() const
{
    if (FTransparentColor)
        return *FTransparentColor;
    if (Empty())
        return clBlack;
    // QImage rows run top-down, so the bottom-left pixel is the first pixel of the last scan line.
    const uchar* row = FImage.constScanLine(FImage.height() - 1);
    if (FFormat == TPixelFormat::Bit24)
        return RGBToColor(row[0], row[1], row[2]);
    return FromQRgb(reinterpret_cast<const QRgb*>(row)[0]);
}

QImage TBitmap::MaskedImage(TColor color) const
{
    if (Empty())
        return {};
    QImage masked = FImage.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Only the colour channels are compared, whatever alpha byte a pixel holds.
    const QRgb key = ToQRgb(color) & 0x00FFFFFF;
    for (int y = 0; y < masked.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(masked.scanLine(y));
        for (int x = 0; x < masked.width(); ++x)
            row[x] = (row[x] & 0x00FFFFFF) == key ? 0 : (row[x] | 0xFF000000);
    }
    return masked;
}
