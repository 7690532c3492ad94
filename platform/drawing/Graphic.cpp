/*
 * Reads the size a raster picture's header claims, and provides the file and stream plumbing that
 * graphics share. File loading and saving go through the virtual stream methods. A graphic that
 * keeps its original bytes stores them only after its Decode has accepted them.
 */
#include "platform/drawing/Graphic.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

std::optional<QSize> ClaimedPictureSize(const QByteArray& stream)
{
    // GIF is read by our own decoder, not Qt's: its logical screen is the size.
    if (stream.size() >= 10 && stream.startsWith("GIF8")) {
        // Each GIF header word is 16-bit little-endian, and bytes 6 to 9 hold the logical screen's
        // width and height. For example, bytes 0x40, 0x01 give 320.
        const auto word = [&](qsizetype at) { return uchar(stream[at]) | uchar(stream[at + 1]) << 8; };
        return QSize(word(6), word(8));
    }
    QBuffer buffer;
    buffer.setData(stream);
    QImageReader reader(&buffer);
    // The reader looks only at the header here. The size is invalid when no format is recognised
    // or the header carries no size.
    const QSize size = reader.size();
    if (!size.isValid())
        return std::nullopt;
    return size;
}

void TGraphic::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EGraphicError("cannot open " + fileName.toStdString() + ": " + file.errorString().toStdString());
    const QByteArray bytes = file.readAll();
    // LoadFromStream reports damaged data by returning false rather than throwing, so the throw
    // here is what gives the caller the file name.
    if (!LoadFromStream(bytes))
        throw EGraphicError("cannot read the picture in " + fileName.toStdString() + ": damaged or unsupported data");
}

void TGraphic::SaveToFile(const QString& fileName) const
{
    QByteArray bytes;
    SaveToStream(bytes);
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush())
        throw EGraphicError("cannot write " + fileName.toStdString() + ": " + file.errorString().toStdString());
}

bool OriginalBytesGraphic::LoadFromStream(const QByteArray& stream)
{
    if (!Decode(stream))
        return false;
    // The bytes are kept only after Decode succeeds, so a failed load leaves the saved bytes
    // matching what is still drawn.
    FBytes = stream;
    return true;
}

void OriginalBytesGraphic::SaveToStream(QByteArray& stream) const
{
    stream.append(FBytes);
}

void SetScreenResolution(QImage& image)
{
    // 96 dots per inch is 96 / 0.0254, about 3779.5 dots per metre, rounded to 3780.
    constexpr int DotsPerMeterAt96Dpi = 3780;
    image.setDotsPerMeterX(DotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(DotsPerMeterAt96Dpi);
}
