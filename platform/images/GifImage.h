#pragma once

// TGifImage: a GIF87a or GIF89a file decoded into its frames, each kept with
// its own pixels, position, transparent colour, disposal method and delay.
// The file's bytes are kept and written back unchanged. Composing an
// animation frame out of the frames before it is the caller's job; this
// class only draws single frames.

#include "platform/drawing/Graphic.h"
#include "platform/drawing/Rect.h"

#include <QByteArray>
#include <QImage>

#include <memory>
#include <optional>
#include <vector>

struct TGifFrame {
    // Position and size on the logical screen, cut to the screen: a frame
    // lying wholly outside it is empty.
    TRect Bounds;
    // The colour of the frame's transparent index; nullopt when it has none
    // or the index lies outside the colour table (its pixels are then opaque
    // black, as any index past the table). A frame without any colour table
    // has 256 black entries.
    std::optional<TColor> TransparentColor;
    // 0 unspecified, 1 leave in place, 2 restore to background, 3 restore previous.
    int Disposal = 0;
    // The file's delay (hundredths of a second) times 10.
    int Delay = 0;
    // Bounds' size, ARGB32_Premultiplied: the transparent index has alpha 0,
    // every other pixel is opaque. Null for an empty frame.
    QImage Pixels;
};

class TGifImage : public OriginalBytesGraphic {
public:
    TGifImage() = default;

    [[nodiscard]] TGraphicType Type() const override { return TGraphicType::Gif; }
    // True when there is no frame to show.
    [[nodiscard]] bool Empty() const override { return FFrames.empty(); }
    // The logical screen.
    [[nodiscard]] int Width() const override { return FScreenWidth; }
    [[nodiscard]] int Height() const override { return FScreenHeight; }
    // Frame 0 on the logical screen, stretched to r, its transparent pixels
    // left out.
    void Draw(TCanvas& canvas, const TRect& r) const override;
    // Frame 0 on the logical screen, ARGB32_Premultiplied (pixels outside the
    // frame or transparent have alpha 0); a null image when empty.
    [[nodiscard]] QImage ToImage() const override;
    [[nodiscard]] std::unique_ptr<TGraphic> Clone() const override;

    [[nodiscard]] int FrameCount() const { return static_cast<int>(FFrames.size()); }
    // index must be in 0..FrameCount-1.
    [[nodiscard]] const TGifFrame& Frame(int index) const { return FFrames[static_cast<std::size_t>(index)]; }
    // The global colour table's entry of the background index; nullopt
    // without a global table or when the index lies outside it.
    [[nodiscard]] std::optional<TColor> BackgroundColor() const { return FBackgroundColor; }

    // The frame shown now: 0 after loading a file with frames, -1 when there
    // are none. An index outside 0..FrameCount-1 is ignored.
    [[nodiscard]] int FrameIndex() const { return FFrameIndex; }
    void SetFrameIndex(int index);

    // The frame's own pixels stretched to r of the canvas (nearest pixel),
    // its transparent pixels left out. Nothing for an empty frame.
    void DrawFrame(int index, TCanvas& canvas, const TRect& r) const;

protected:
    // A file that stops early or whose image data is damaged keeps the frames
    // that decoded completely; it fails only when not even the header and
    // logical screen could be read, or when it is damaged before its first
    // complete frame. The image-wide transparency is set when any frame has a
    // transparent colour.
    bool Decode(const QByteArray& bytes) override;

private:
    int FScreenWidth = 0;
    int FScreenHeight = 0;
    std::optional<TColor> FBackgroundColor;
    std::vector<TGifFrame> FFrames;
    int FFrameIndex = -1;
};
