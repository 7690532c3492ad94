#pragma once

// TPicture holds one graphic of any type; TIconGraphic and TJpegGraphic keep
// the original file bytes (written back unchanged) and decode them for drawing.
// TGifImage (GifImage.h) and TMetafileGraphic (Metafile.h) are the other two.

#include "platform/drawing/Graphic.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

// An original-bytes graphic that decodes to one image through a Qt reader.
class SingleImageGraphic : public OriginalBytesGraphic {
public:
    [[nodiscard]] bool Empty() const override { return FImage.isNull(); }
    [[nodiscard]] int Width() const override { return FImage.width(); }
    [[nodiscard]] int Height() const override { return FImage.height(); }
    [[nodiscard]] QImage ToImage() const override { return FImage; }

protected:
    // Reads `bytes` with the named Qt reader into an image of `target` format
    // and takes it; false, changing nothing, when the reader fails.
    bool DecodeImage(const QByteArray& bytes, const char* readerFormat, QImage::Format target);
    [[nodiscard]] const QImage& Image() const { return FImage; }

private:
    QImage FImage;
};

// An ICO file; transparent by default, as icons are. Its image is the file's
// first, premultiplied ARGB.
class TIconGraphic : public SingleImageGraphic {
public:
    TIconGraphic() { FTransparent = true; }
    [[nodiscard]] TGraphicType Type() const override { return TGraphicType::Icon; }
    // Alpha blended when transparent, else on black as an opaque image.
    void Draw(TCanvas& canvas, const TRect& r) const override;
    [[nodiscard]] std::unique_ptr<TGraphic> Clone() const override;

protected:
    bool Decode(const QByteArray& bytes) override;
};

// A JPEG (JFIF) file, baseline or progressive; its image is RGB32.
class TJpegGraphic : public SingleImageGraphic {
public:
    [[nodiscard]] TGraphicType Type() const override { return TGraphicType::Jpeg; }
    void Draw(TCanvas& canvas, const TRect& r) const override;
    [[nodiscard]] std::unique_ptr<TGraphic> Clone() const override;

protected:
    bool Decode(const QByteArray& bytes) override;
};

// A new empty graphic of the type.
[[nodiscard]] std::unique_ptr<TGraphic> CreateGraphic(TGraphicType type);

class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture& other);  // clones the graphic
    TPicture& operator=(const TPicture& other);  // clones the graphic
    ~TPicture();

    // The graphic, or nullptr when the picture holds none.
    [[nodiscard]] TGraphic* Graphic() { return FGraphic.get(); }
    [[nodiscard]] const TGraphic* Graphic() const { return FGraphic.get(); }
    // Takes the graphic (nullptr clears the picture); fires OnChange.
    void SetGraphic(std::unique_ptr<TGraphic> graphic);
    // A clone of `graphic` becomes the picture's graphic; fires OnChange.
    void AssignGraphic(const TGraphic& graphic) { SetGraphic(graphic.Clone()); }
    // Copies the other picture's graphic (or clears); fires OnChange.
    void Assign(const TPicture& other);
    void Clear() { SetGraphic(nullptr); }

    // nullopt when there is no graphic.
    [[nodiscard]] std::optional<TGraphicType> GraphicType() const;
    // The graphic when it is a bitmap, else nullptr.
    [[nodiscard]] TBitmap* Bitmap();
    [[nodiscard]] const TBitmap* Bitmap() const;
    // True when there is no graphic or the graphic is empty.
    [[nodiscard]] bool Empty() const { return !FGraphic || FGraphic->Empty(); }
    [[nodiscard]] int Width() const { return FGraphic ? FGraphic->Width() : 0; }
    [[nodiscard]] int Height() const { return FGraphic ? FGraphic->Height() : 0; }

    // Fired after the graphic is replaced or assigned.
    std::function<void()> OnChange;

private:
    std::unique_ptr<TGraphic> FGraphic;
};
