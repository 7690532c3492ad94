/*
 * Parses the bytes once into a layout and keeps both. Empty, Width and Height read only the
 * layout, and Draw replays the records from the kept bytes on every call. ToImage renders through
 * Draw onto a transparent image of the graphic's own size.
 */
#include "platform/metafile/Metafile.h"

#include "platform/drawing/Canvas.h"

bool TMetafileGraphic::Decode(const QByteArray& bytes)
{
    std::optional<MetafileLayout> layout = ReadMetafileLayout(MetafileReader(bytes));
    // A failed parse returns before assignment, so the previously decoded data and layout stay in
    // place.
    if (!layout)
        return false;
    FData = bytes;
    FLayout = std::move(layout);
    return true;
}

bool TMetafileGraphic::Empty() const
{
    return !FLayout || FLayout->Size.isEmpty() || FLayout->Frame.width() == 0 || FLayout->Frame.height() == 0;
}

void TMetafileGraphic::Draw(TCanvas& canvas, const TRect& r) const
{
    if (!Empty() && !r.IsEmpty())
        PlayMetafile(MetafileReader(FData), *FLayout, canvas, r);
}

QImage TMetafileGraphic::ToImage() const
{
    // TooManyPixels is checked before allocating, so an oversized picture yields a null image
    // instead of a huge allocation.
    if (Empty() || TooManyPixels(Width(), Height()))
        return {};
    QImage image(Width(), Height(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    image.fill(Qt::transparent);
    SetScreenResolution(image);
    TCanvas canvas(&image);
    Draw(canvas, TRect(0, 0, Width(), Height()));
    canvas.Release();
    return image;
}

std::unique_ptr<TGraphic> TMetafileGraphic::Clone() const
{
    return std::make_unique<TMetafileGraphic>(*this);
}
