#pragma once

// TPicture holds one graphic of any type; TIconGraphic and TJpegGraphic keep
// the original file bytes (written back unchanged) and decode them for drawing.
// GIF and metafile graphics are further TGraphic classes that CreateGraphic
// hands out once they exist.

#include "platform/Graphic.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <memory>
#include <optional>

// An ICO file; transparent by default, as icons are.
class TIconGraphic : public TGraphic {
public:
    TIconGraphic() { FTransparent = true; }
    [[nodiscard]] TGraphicType Type() const override { return TGraphicType::Icon; }
    bool LoadFromStream(const QByteArray& stream) override;
    void SaveToStream(QByteArray& stream) const override;
    [[nodiscard]] bool Empty() const override { return FImage.isNull(); }
    [[nodiscard]] int Width() const override { return FImage.width(); }
    [[nodiscard]] int Height() const override { return FImage.height(); }
    // Alpha blended when transparent, else on black as an opaque image.
    void Draw(TCanvas& canvas, const TRect& r) const override;
    [[nodiscard]] QImage ToImage() const override { return FImage; }
    [[nodiscard]] std::unique_ptr<TGraphic> Clone() const override;

private:
    QByteArray FBytes;
    QImage FImage;  // first image of the file, premultiplied ARGB
};

// A JPEG (JFIF) file, baseline or progressive.
class TJpegGraphic : public TGraphic {
public:
    [[nodiscard]] TGraphicType Type() const override { return TGraphicType::Jpeg; }
    bool LoadFromStream(const QByteArray& stream) override;
    void SaveToStream(QByteArray& stream) const override;
    [[nodiscard]] bool Empty() const override { return FImage.isNull(); }
    [[nodiscard]] int Width() const override { return FImage.width(); }
    [[nodiscard]] int Height() const override { return FImage.height(); }
    void Draw(TCanvas& canvas, const TRect& r) const override;
    [[nodiscard]] QImage ToImage() const override { return FImage; }
    [[nodiscard]] std::unique_ptr<TGraphic> Clone() const override;

private:
    QByteArray FBytes;
    QImage FImage;  // RGB32
};

// A new empty graphic of the type; nullptr for the types not built in
// (GIF and metafile plug in here).
[[nodiscard]] std::unique_ptr<TGraphic> CreateGraphic(TGraphicType type);

class TPicture {
public:
    TPicture() = default;
    TPicture(const TPicture& other);             // clones the graphic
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
