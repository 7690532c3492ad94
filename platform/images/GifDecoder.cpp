#include "platform/images/GifDecoder.h"

#include "platform/drawing/Colors.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <span>

namespace {

// giflib pulls the file through this callback; reads stop at the end of the
// array, which giflib then reports as a read error.
struct MemoryReader {
    const QByteArray& Bytes;
    qsizetype Position = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int count)
{
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const qsizetype available = reader->Bytes.size() - reader->Position;
    const auto n = static_cast<int>(std::clamp<qsizetype>(count, 0, available));
    std::memcpy(buffer, reader->Bytes.constData() + reader->Position, static_cast<std::size_t>(n));
    reader->Position += n;
    return n;
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

// A frame's colours by index, premultiplied: opaque black past the colour
// table, alpha 0 for the transparent index.
using Palette = std::array<QRgb, 256>;

// The graphic control extension read last before the next image.
struct GraphicControl {
    int Disposal = 0;
    int DelayHundredths = 0;
    int TransparentIndex = NO_TRANSPARENT_COLOR;
};

std::optional<TColor> TableColor(const ColorMapObject* table, int index)
{
    if (!table || !table->Colors || index < 0 || index >= std::min(table->ColorCount, 256))
        return std::nullopt;
    const GifColorType& c = table->Colors[index];
    return RGBToColor(c.Red, c.Green, c.Blue);
}

// A frame without any colour table gets 256 opaque black entries, so its
// transparent index still applies.
Palette MakePalette(const ColorMapObject* table, std::optional<TColor> transparentColor, int transparentIndex)
{
    Palette palette;
    palette.fill(qRgb(0, 0, 0));
    const int count = table && table->Colors ? std::min(table->ColorCount, 256) : 0;
    for (int i = 0; i < count; ++i)
        palette[static_cast<std::size_t>(i)] = ToQRgb(*TableColor(table, i));
    if (transparentColor)
        palette[static_cast<std::size_t>(transparentIndex)] = 0;
    return palette;
}

// The frame row each stored row belongs to. Interlaced frames store every
// 8th row from 0, every 8th from 4, every 4th from 2, then every 2nd from 1.
std::vector<int> StoredRowOrder(int height, bool interlaced)
{
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    struct Pass {
        int Start;
        int Step;
    };
    static constexpr Pass Interlaced[] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
    static constexpr Pass Regular[] = {{0, 1}};
    for (const Pass& pass : interlaced ? std::span<const Pass>(Interlaced) : std::span<const Pass>(Regular))
        for (int y = pass.Start; y < height; y += pass.Step)
            order.push_back(y);
    return order;
}

// Reads the image data blocks up to their terminator without decoding them.
bool SkipImageData(GifFileType* gif)
{
    GifByteType* block = nullptr;
    do {
        if (DGifGetCodeNext(gif, &block) == GIF_ERROR)
            return false;
    } while (block);
    return true;
}

bool ReadExtension(GifFileType* gif, std::optional<GraphicControl>& control)
{
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
        return false;
    GraphicsControlBlock gcb;
    // A malformed control block is ignored; a later one may still follow.
    if (code == GRAPHICS_EXT_FUNC_CODE && block && DGifExtensionToGCB(block[0], block + 1, &gcb) == GIF_OK) {
        // Disposal values 4 to 7 are undefined: treated as unspecified.
        const int disposal = gcb.DisposalMode <= DISPOSE_PREVIOUS ? gcb.DisposalMode : DISPOSAL_UNSPECIFIED;
        control = GraphicControl{disposal, gcb.DelayTime, gcb.TransparentColor};
    }
    while (block)
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
            return false;
    return true;
}

// The part of the frame on the logical screen; an empty rectangle when none.
TRect CutToScreen(const GifImageDesc& desc, int screenWidth, int screenHeight)
{
    const TRect cut(std::min(desc.Left, screenWidth), std::min(desc.Top, screenHeight),
        std::min(desc.Left + desc.Width, screenWidth), std::min(desc.Top + desc.Height, screenHeight));
    return cut.IsEmpty() ? TRect() : cut;
}

// Decodes the rows of the image just described until every row on the
// screen is known, through the palette into frame.Pixels, and skips the rest
// of its data. False when the data ends or breaks first.
bool ReadPixels(GifFileType* gif, const Palette& palette, TGifFrame& frame)
{
    const GifImageDesc& desc = gif->Image;
    // The screen part in frame coordinates: rows firstRow.., columns firstColumn..
    const int firstRow = frame.Bounds.Top - desc.Top;
    const int firstColumn = frame.Bounds.Left - desc.Left;
    int rowsLeft = frame.Bounds.Height();
    int rowsRead = 0;
    std::vector<GifPixelType> row(static_cast<std::size_t>(std::max(desc.Width, 0)));
    for (const int y : StoredRowOrder(rowsLeft > 0 ? desc.Height : 0, desc.Interlace)) {
        if (rowsLeft == 0)
            break;
        if (DGifGetLine(gif, row.data(), desc.Width) == GIF_ERROR)
            return false;
        ++rowsRead;
        if (y < firstRow || y >= firstRow + frame.Bounds.Height())
            continue;
        const GifPixelType* in = row.data() + firstColumn;
        auto* out = reinterpret_cast<QRgb*>(frame.Pixels.scanLine(y - firstRow));
        std::transform(in, in + frame.Bounds.Width(), out, [&](GifPixelType index) { return palette[index]; });
        --rowsLeft;
    }
    // After an image's last row giflib reads on to the end of its data itself;
    // an image left early (or never started) leaves data blocks to skip.
    return (rowsRead > 0 && rowsRead == desc.Height) || SkipImageData(gif);
}

// Reads one image (its descriptor is next in the file) into a frame cut to
// the screen. nullopt when its data ends or breaks before the frame is
// complete, or when the frame would overrun the pixel budget.
std::optional<TGifFrame> ReadFrame(GifFileType* gif, const std::optional<GraphicControl>& control, qint64& pixelBudget)
{
    if (DGifGetImageDesc(gif) == GIF_ERROR)
        return std::nullopt;
    const ColorMapObject* table = gif->Image.ColorMap ? gif->Image.ColorMap : gif->SColorMap;

    TGifFrame frame;
    frame.Bounds = CutToScreen(gif->Image, gif->SWidth, gif->SHeight);
    frame.Disposal = control ? control->Disposal : 0;
    frame.Delay = control ? control->DelayHundredths * 10 : 0;
    const int transparentIndex = control ? control->TransparentIndex : NO_TRANSPARENT_COLOR;
    if (transparentIndex != NO_TRANSPARENT_COLOR)
        frame.TransparentColor = table ? TableColor(table, transparentIndex) : clBlack;

    if (!frame.Bounds.IsEmpty()) {
        const qint64 area = qint64{frame.Bounds.Width()} * frame.Bounds.Height();
        if (area > pixelBudget)
            return std::nullopt;
        pixelBudget -= area;
        frame.Pixels = QImage(frame.Bounds.Width(), frame.Bounds.Height(), QImage::Format_ARGB32_Premultiplied);
        if (frame.Pixels.isNull())
            return std::nullopt;
        SetScreenResolution(frame.Pixels);
    }
    if (!ReadPixels(gif, MakePalette(table, frame.TransparentColor, transparentIndex), frame))
        return std::nullopt;
    return frame;
}

}  // namespace

std::optional<DecodedGif> DecodeGif(const QByteArray& bytes)
{
    MemoryReader reader{bytes};
    int error = 0;
    const GifHandle gif(DGifOpen(&reader, ReadFromMemory, &error));
    if (!gif)
        return std::nullopt;
    if (gif->SWidth > MaxGifScreenSide || gif->SHeight > MaxGifScreenSide || TooManyPixels(gif->SWidth, gif->SHeight))
        return std::nullopt;

    DecodedGif result;
    result.ScreenWidth = gif->SWidth;
    result.ScreenHeight = gif->SHeight;
    result.BackgroundColor = TableColor(gif->SColorMap, gif->SBackGroundColor);

    // Every pass of this loop consumes file bytes or stops, so it ends.
    std::optional<GraphicControl> control;
    qint64 pixelBudget = MaxGifDecodedPixels;
    bool damaged = false;
    for (bool done = false; !done && !damaged;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) {
            damaged = true;
            continue;
        }
        switch (type) {
        case EXTENSION_RECORD_TYPE:
            damaged = !ReadExtension(gif.get(), control);
            break;
        case IMAGE_DESC_RECORD_TYPE:
            if (std::optional<TGifFrame> frame = ReadFrame(gif.get(), control, pixelBudget))
                result.Frames.push_back(std::move(*frame));
            else
                damaged = true;
            control.reset();  // a control block applies to the one image after it
            break;
        case TERMINATE_RECORD_TYPE:
            done = true;
            break;
        default:
            damaged = true;
            break;
        }
    }
    if (damaged && result.Frames.empty())
        return std::nullopt;
    return result;
}
