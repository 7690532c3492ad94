/*
 * Decodes ICO and JPEG files through Qt image readers after a signature check, builds empty
 * graphics by type, and implements TPicture, which owns at most one graphic. Copying a picture
 * clones its graphic through the virtual Clone, so the copy owns its own object. SetGraphic is the
 * path that replaces the graphic and fires OnChange; Assign and the inline setters use it, while
 * copy assignment replaces the graphic directly.
 */
#include "platform/images/Picture.h"

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/images/GifImage.h"
#include "platform/metafile/Metafile.h"

#include <QBuffer>
#include <QImageReader>

namespace {

bool IsIcoFile(const QByteArray& bytes)
{
    // Reserved 0, type 1 (icon; 2 would be a cursor), at least one entry.
    return bytes.size() >= 6 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0
        && (bytes[4] != 0 || bytes[5] != 0);
}

bool IsJpegFile(const QByteArray& bytes)
{
    // Requires the JPEG start-of-image marker followed by the first byte of the next marker; each
    // byte is cast to uchar because QByteArray yields char.
    return bytes.size() >= 3 && static_cast<uchar>(bytes[0]) == 0xFF && static_cast<uchar>(bytes[1]) == 0xD8
        && static_cast<uchar>(bytes[2]) == 0xFF;
}

}  // namespace

bool SingleImageGraphic::DecodeImage(const QByteArray& bytes, const char* readerFormat, QImage::Format target)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, readerFormat);
    // The size comes from the header before any pixel is decoded, so an image claiming too many
    // pixels is refused without being allocated.
    const QSize claimed = reader.size();
    if (!claimed.isValid() || TooManyPixels(claimed.width(), claimed.height()))
        return false;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return false;
    image = image.convertToFormat(target);
    if (image.isNull())
        return false;
    SetScreenResolution(image);
    FImage = std::move(image);
    return true;
}

// --- Icon ----------------------------------------------------------------------

bool TIconGraphic::Decode(const QByteArray& bytes)
{
    return IsIcoFile(bytes) && DecodeImage(bytes, "ICO", QImage::Format_ARGB32_Premultiplied);
}

void TIconGraphic::Draw(TCanvas& canvas, const TRect& r) const
{
    if (Empty())
        return;
    // The opaque branch converts to RGB32, dropping the alpha channel, and makes that copy on
    // every draw.
    if (Transparent())
        canvas.StretchDrawImage(r, Image());
    else
        canvas.StretchDrawImage(r, Image().convertToFormat(QImage::Format_RGB32));
}

std::unique_ptr<TGraphic> TIconGraphic::Clone() const
{
    return std::make_unique<TIconGraphic>(*this);
}

// --- JPEG ------------------------------------------------------------------------

bool TJpegGraphic::Decode(const QByteArray& bytes)
{
    return IsJpegFile(bytes) && DecodeImage(bytes, "JPEG", QImage::Format_RGB32);
}

void TJpegGraphic::Draw(TCanvas& canvas, const TRect& r) const
{
    if (!Empty())
        canvas.StretchDrawImage(r, Image());
}

std::unique_ptr<TGraphic> TJpegGraphic::Clone() const
{
    return std::make_unique<TJpegGraphic>(*this);
}

// --- Factory and picture ------------------------------------------------------------

std::unique_ptr<TGraphic> CreateGraphic(TGraphicType type)
{
    switch (type) {
    case TGraphicType::Bitmap:
        return std::make_unique<TBitmap>();
    case TGraphicType::Icon:
        return std::make_unique<TIconGraphic>();
    case TGraphicType::Jpeg:
        return std::make_unique<TJpegGraphic>();
    case TGraphicType::Gif:
        return std::make_unique<TGifImage>();
    case TGraphicType::Metafile:
        return std::make_unique<TMetafileGraphic>();
    }
    // Reached only for a value outside the listed enumerators.
    return nullptr;
}

TPicture::TPicture(const TPicture& other) : FGraphic(other.FGraphic ? other.FGraphic->Clone() : nullptr)
{
}

TPicture& TPicture::operator=(const TPicture& other)
{
    // Unlike Assign, this replaces the graphic without calling OnChange.
    if (this != &other)
        FGraphic = other.FGraphic ? other.FGraphic->Clone() : nullptr;
    return *this;
}

TPicture::~TPicture() = default;

void TPicture::SetGraphic(std::unique_ptr<TGraphic> graphic)
{
    FGraphic = std::move(graphic);
    // OnChange runs after the old graphic is destroyed, and also when the new graphic is null.
    if (OnChange)
        OnChange();
}

void TPicture::Assign(const TPicture& other)
{
    // Self-assignment returns before SetGraphic, so no OnChange fires.
    if (this == &other)
        return;
    SetGraphic(other.FGraphic ? other.FGraphic->Clone() : nullptr);
}

std::optional<TGraphicType> TPicture::GraphicType() const
{
    if (!FGraphic)
        return std::nullopt;
    return FGraphic->Type();
}

TBitmap* TPicture::Bitmap()
{
    // The static_cast relies on Type() answering Bitmap only for a TBitmap.
    return FGraphic && FGraphic->Type() == TGraphicType::Bitmap ? static_cast<TBitmap*>(FGraphic.get()) : nullptr;
}

const TBitmap* TPicture::Bitmap() const
{
    return FGraphic && FGraphic->Type() == TGraphicType::Bitmap ? static_cast<const TBitmap*>(FGraphic.get()) : nullptr;
}
