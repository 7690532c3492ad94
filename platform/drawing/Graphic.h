#pragma once

// TGraphic: one picture in one of the five graphic types. Each type reads
// itself from and writes itself to a byte stream in its own standard file
// format, so pictures travel through plan scripts as hex text.

#include "platform/drawing/Forward.h"
#include "platform/drawing/Rect.h"

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>
#include <stdexcept>

enum class TGraphicType { Bitmap = 0, Metafile = 1, Icon = 2, Gif = 3, Jpeg = 4 };

// The most pixels a picture may have: 2048 x 2048, twice a full-HD screen, so
// a picture never needs more to be shown sharp. A damaged header may claim any
// size and every picture is decoded whole, in time that grows with its pixels
// (a progressive JPEG of 4096 x 4096 took 1.5 s under the sanitizers); so a
// larger one is refused before it is decoded.
inline constexpr qint64 MaxPicturePixels = qint64{1} << 22;
// The size a raster picture's header claims, when the header can be read.
[[nodiscard]] std::optional<QSize> ClaimedPictureSize(const QByteArray& stream);
[[nodiscard]] inline bool TooManyPixels(qint64 width, qint64 height)
{
    return width * height > MaxPicturePixels;
}

// A graphic file that cannot be read or written.
class EGraphicError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TGraphic {
public:
    virtual ~TGraphic() = default;

    [[nodiscard]] virtual TGraphicType Type() const = 0;
    // Replaces the content with the graphic read from `stream` (its whole
    // content, in the type's file format). Answers false for damaged or
    // unsupported data and leaves the graphic unchanged then; never throws.
    virtual bool LoadFromStream(const QByteArray& stream) = 0;
    // Appends the graphic in its file format to `stream`; throws EGraphicError.
    virtual void SaveToStream(QByteArray& stream) const = 0;
    // Throw EGraphicError naming the file when it cannot be read or written.
    void LoadFromFile(const QString& fileName);
    void SaveToFile(const QString& fileName) const;

    // True when there is nothing to draw.
    [[nodiscard]] virtual bool Empty() const = 0;
    [[nodiscard]] virtual int Width() const = 0;
    [[nodiscard]] virtual int Height() const = 0;
    [[nodiscard]] bool Transparent() const { return FTransparent; }
    virtual void SetTransparent(bool transparent) { FTransparent = transparent; }

    // Draws the graphic stretched to r.
    virtual void Draw(TCanvas& canvas, const TRect& r) const = 0;
    // The picture as an image for drawing (RGB32, or ARGB32_Premultiplied when
    // it has see-through pixels); a null image when empty.
    [[nodiscard]] virtual QImage ToImage() const = 0;
    [[nodiscard]] virtual std::unique_ptr<TGraphic> Clone() const = 0;

protected:
    TGraphic() = default;
    TGraphic(const TGraphic&) = default;
    TGraphic& operator=(const TGraphic&) = default;

    bool FTransparent = false;
};

// A graphic that keeps the file it was read from: it writes those bytes back
// unchanged and draws only what they decode to, so a picture survives any
// number of write and read cycles bit for bit. A class decodes its format into
// its own members (one image, GIF frames, metafile records) in Decode.
class OriginalBytesGraphic : public TGraphic {
public:
    bool LoadFromStream(const QByteArray& stream) final;
    void SaveToStream(QByteArray& stream) const final;

protected:
    OriginalBytesGraphic() = default;
    OriginalBytesGraphic(const OriginalBytesGraphic&) = default;
    OriginalBytesGraphic& operator=(const OriginalBytesGraphic&) = default;

    // Decodes a whole file of the class's format and takes over the result;
    // answers false for damaged or foreign data and then changes nothing.
    // Never throws.
    virtual bool Decode(const QByteArray& bytes) = 0;

private:
    QByteArray FBytes;
};

// Every image the drawing layer makes or loads gets 96 dots per inch, so a
// font size in points gives the same pixel height as on Windows.
void SetScreenResolution(QImage& image);
