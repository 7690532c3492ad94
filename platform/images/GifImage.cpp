/*
 * Holds a GIF decoded by DecodeGif: the logical screen size, background colour and frames, with a
 * current-frame index that SetFrameIndex moves only within range. Draw and ToImage show frame 0
 * placed on a transparent screen whatever the current index is; DrawFrame shows any single frame
 * on its own.
 */
#include "platform/images/GifImage.h"

#include "platform/drawing/Canvas.h"
#include "platform/images/GifDecoder.h"

#include <algorithm>

bool TGifImage::Decode(const QByteArray& bytes)
{
    std::optional<DecodedGif> gif = DecodeGif(bytes);
    // A failed decode returns before any member is touched, keeping the previous image.
    if (!gif)
        return false;
    FScreenWidth = gif->ScreenWidth;
    FScreenHeight = gif->ScreenHeight;
    FBackgroundColor = gif->BackgroundColor;
    FFrames = std::move(gif->Frames);
    FFrameIndex = FFrames.empty() ? -1 : 0;
    FTransparent = std::any_of(
        FFrames.begin(), FFrames.end(), [](const TGifFrame& frame) { return frame.TransparentColor.has_value(); });
    return true;
}

void TGifImage::Draw(TCanvas& canvas, const TRect& r) const
{
    const QImage screen = ToImage();
    if (!screen.isNull())
        canvas.StretchDrawImage(r, screen);
}

QImage TGifImage::ToImage() const
{
    if (FFrames.empty())
        return {};
    QImage screen(FScreenWidth, FScreenHeight, QImage::Format_ARGB32_Premultiplied);
    if (screen.isNull())
        return {};
    SetScreenResolution(screen);
    screen.fill(Qt::transparent);
    const TGifFrame& first = FFrames.front();
    if (first.Pixels.isNull())
        return screen;
    // Bounds lie on the screen and match the frame's size.
    for (int y = 0; y < first.Pixels.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(first.Pixels.constScanLine(y));
        // A plain copy is enough because the screen starts fully transparent, so blending the
        // premultiplied frame over it would give the same pixels.
        auto* out = reinterpret_cast<QRgb*>(screen.scanLine(first.Bounds.Top + y)) + first.Bounds.Left;
        std::copy(in, in + first.Pixels.width(), out);
    }
    return screen;
}

std::unique_ptr<TGraphic> TGifImage::Clone() const
{
    return std::make_unique<TGifImage>(*this);
}

void TGifImage::SetFrameIndex(int index)
{
    if (index >= 0 && index < FrameCount())
        FFrameIndex = index;
}

void TGifImage::DrawFrame(int index, TCanvas& canvas, const TRect& r) const
{
    // Frame() does not check its index, so the range is checked here.
    if (index < 0 || index >= FrameCount())
        return;
    const QImage& pixels = Frame(index).Pixels;
    if (!pixels.isNull())
        canvas.StretchDrawImage(r, pixels);
}
