// TGifImage reading the decoder test files: frames, colours and damaged input.

#include "platform/images/GifImage.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"

#include <QFile>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

QByteArray ReadGif(const std::string& name)
{
    // QUIRN_TESTDATA joins the literal by adjacency. A missing file records a failure but still
    // returns empty bytes, so the test continues.
    QFile file(QStringLiteral(QUIRN_TESTDATA "/gif/") + QString::fromStdString(name));
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing test file " << name;
    return file.readAll();
}

TGifImage LoadGif(const std::string& name)
{
    TGifImage gif;
    // A failed load is an expectation, not an assertion, so the image is still returned and later
    // checks report the damage.
    EXPECT_TRUE(gif.LoadFromStream(ReadGif(name))) << name;
    return gif;
}

// A GIF89a header and logical screen without colour table, then `rest`.
QByteArray ScreenOnly(int width, int height, const QByteArray& rest = QByteArray(";"))
{
    // Each dimension is two bytes, low byte first, so 16385 becomes 0x01, 0x40.
    QByteArray bytes("GIF89a");
    for (const int v : {width, height}) {
        bytes.append(static_cast<char>(v & 0xFF));
        bytes.append(static_cast<char>(v >> 8));
    }
    bytes.append(3, '\0');  // no global table, background 0, aspect 0
    return bytes + rest;
}

struct FrameCase {
    TRect Bounds;
    int Disposal;
    int Delay;
    bool Transparent;
};

struct FileCase {
    const char* File;
    int Width;
    int Height;
    std::vector<FrameCase> Frames;
};

void PrintTo(const FileCase& c, std::ostream* os)
{
    *os << c.File;
}

class GifFiles : public ::testing::TestWithParam<FileCase> { };

TEST_P(GifFiles, FramesCarryTheFilesGeometryDisposalDelayAndTransparency)
{
    const FileCase& c = GetParam();
    const TGifImage gif = LoadGif(c.File);
    EXPECT_EQ(gif.Width(), c.Width);
    EXPECT_EQ(gif.Height(), c.Height);
    ASSERT_EQ(gif.FrameCount(), static_cast<int>(c.Frames.size()));
    // An image with frames starts at frame 0, and one without frames reports -1.
    EXPECT_EQ(gif.FrameIndex(), c.Frames.empty() ? -1 : 0);
    EXPECT_EQ(gif.Empty(), c.Frames.empty());
    bool anyTransparent = false;
    for (int i = 0; i < gif.FrameCount(); ++i) {
        const TGifFrame& frame = gif.Frame(i);
        const FrameCase& expected = c.Frames[static_cast<std::size_t>(i)];
        SCOPED_TRACE("frame " + std::to_string(i));
        EXPECT_EQ(frame.Bounds, expected.Bounds);
        EXPECT_EQ(frame.Disposal, expected.Disposal);
        EXPECT_EQ(frame.Delay, expected.Delay);
        EXPECT_EQ(frame.TransparentColor.has_value(), expected.Transparent);
        // A frame clipped to nothing keeps an empty rectangle and a null image. Any other frame
        // holds a premultiplied ARGB image of its bounds' size.
        EXPECT_EQ(frame.Pixels.isNull(), expected.Bounds.IsEmpty());
        if (!frame.Pixels.isNull()) {
            EXPECT_EQ(frame.Pixels.width(), expected.Bounds.Width());
            EXPECT_EQ(frame.Pixels.height(), expected.Bounds.Height());
            EXPECT_EQ(frame.Pixels.format(), QImage::Format_ARGB32_Premultiplied);
        }
        anyTransparent = anyTransparent || expected.Transparent;
    }
    // The image counts as transparent if at least one frame has a transparent colour.
    EXPECT_EQ(gif.Transparent(), anyTransparent);
}

// Sub-frames of the pillow dispose files: 32x32 at these places, 1000 ms each.
std::vector<FrameCase> PillowDisposeFrames(int disposal, int firstDelay)
{
    // The three dispose files differ only in the disposal of frames 1-4 and in the first frame's
    // delay; the first frame always has disposal 1.
    return {{{0, 0, 100, 100}, 1, firstDelay, false}, {{5, 10, 37, 42}, disposal, 1000, false},
        {{35, 30, 67, 62}, disposal, 1000, false}, {{62, 50, 94, 82}, disposal, 1000, false},
        {{10, 55, 42, 87}, disposal, 1000, false}};
}

// Bounds are left, top, right, bottom with right and bottom excluded, so {15, 31, 52, 40} is 37x9
// pixels. Delays are in milliseconds.
INSTANTIATE_TEST_SUITE_P(Decoded, GifFiles,
    ::testing::Values(FileCase{"wuffs-animated-red-blue.gif", 64, 48,
                          {{{0, 0, 64, 48}, 1, 100, false}, {{15, 31, 52, 40}, 1, 200, true},
                              {{15, 0, 64, 40}, 1, 300, true}, {{15, 0, 64, 40}, 1, 400, true}}},
        FileCase{"image-rs-mixed-disposal.gif", 32, 32,
            {{{5, 10, 21, 26}, 1, 1000, true}, {{15, 10, 31, 26}, 3, 1000, true}, {{5, 16, 21, 32}, 2, 1000, true},
                {{15, 15, 31, 31}, 1, 1000, true}, {{10, 10, 26, 26}, 1, 1000, true}}},
        FileCase{"pillow-dispose_none.gif", 100, 100, PillowDisposeFrames(1, 1000)},
        FileCase{"pillow-dispose_bgnd.gif", 100, 100, PillowDisposeFrames(2, 1000)},
        FileCase{"pillow-dispose_prev.gif", 100, 100, PillowDisposeFrames(3, 0)},
        FileCase{"pillow-transparent_dispose.gif", 3, 1,
            {{{0, 0, 3, 1}, 1, 100, true}, {{0, 0, 3, 1}, 2, 500, true}, {{1, 0, 2, 1}, 1, 500, true}}},
        // Two control blocks before one image: the last one counts.
        FileCase{"wuffs-artificial-multiple-graphic-controls.gif", 1, 1, {{{0, 0, 1, 1}, 0, 300, false}}},
        // A control block applies to the one image after it.
        FileCase{"wuffs-artificial-transparent-index.gif", 4, 2,
            {{{0, 0, 4, 2}, 0, 100, false}, {{1, 1, 4, 2}, 0, 200, true}}},
        // Frames cut to the 2x2 screen; the last two lie wholly outside it.
        FileCase{"wuffs-artificial-frame-out-of-bounds.gif", 2, 2,
            {{{1, 0, 2, 1}, 0, 0, false}, {{0, 1, 2, 2}, 0, 0, false}, {{}, 0, 0, false}, {{}, 0, 0, false}}},
        FileCase{"wuffs-artificial-zero-width-frame.gif", 2, 2, {{{}, 0, 0, false}}},
        FileCase{"wuffs-artificial-no-frames.gif", 1, 1, {}},
        // All four pixels arrive before the bad code.
        FileCase{"wuffs-artificial-pixel-data-too-much-bad-lzw.gif", 2, 2, {{{0, 0, 2, 2}, 0, 0, false}}}));

TEST(GifImage, InterlacedFramesComeOutInRowOrder)
{
    const TGifImage regular = LoadGif("wuffs-hippopotamus.regular.gif");
    const TGifImage interlaced = LoadGif("wuffs-hippopotamus.interlaced.gif");
    ASSERT_EQ(interlaced.FrameCount(), 1);
    // Interlaced rows are reordered on load, so both the frame and the composed image equal the
    // plain file's.
    EXPECT_EQ(interlaced.Frame(0).Pixels, regular.Frame(0).Pixels);
    EXPECT_EQ(interlaced.ToImage(), regular.ToImage());

    // One interlaced pixel at (3,2) of a 5x5 screen: nothing else is drawn.
    const TGifImage small = LoadGif("wuffs-artificial-small-frame-interlaced.gif");
    ASSERT_EQ(small.FrameCount(), 1);
    EXPECT_EQ(small.Frame(0).Bounds, TRect(3, 2, 4, 3));
    TBitmap target(5, 5);
    // The target is the screen's own size, so the frame's single pixel is the only one that may
    // differ from white.
    small.Draw(target.Canvas(), TRect(0, 0, 5, 5));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(target.Canvas().Pixel(x, y) != clWhite, x == 3 && y == 2) << x << "," << y;
}

TEST(GifImage, TransparentIndexIsLeftOutWhenDrawn)
{
    const TGifImage gif = LoadGif("wuffs-artificial-transparent-index.gif");
    ASSERT_EQ(gif.FrameCount(), 2);
    const TGifFrame& frame = gif.Frame(1);
    // Index 26 of the global table is (0, 0, 0xAA); the middle pixel uses it.
    EXPECT_EQ(frame.TransparentColor, RGBToColor(0, 0, 0xAA));
    // The transparent index gives alpha 0 in the frame image, while its neighbours stay fully
    // opaque.
    EXPECT_EQ(qAlpha(frame.Pixels.pixel(1, 0)), 0);
    EXPECT_EQ(qAlpha(frame.Pixels.pixel(0, 0)), 255);
    EXPECT_EQ(qAlpha(frame.Pixels.pixel(2, 0)), 255);

    // Frame 1 (3x1) doubled onto a 6x2 white canvas: columns 2-3 stay white.
    TBitmap target(6, 2);
    gif.DrawFrame(1, target.Canvas(), TRect(0, 0, 6, 2));
    for (int x = 0; x < 6; ++x) {
        // Target column x comes from frame column x/2, so target columns 4 and 5 both show frame
        // column 2.
        const TColor expected = x == 2 || x == 3 ? clWhite : FromQRgb(frame.Pixels.pixel(x / 2, 0));
        EXPECT_EQ(target.Canvas().Pixel(x, 1), expected) << x;
    }
    gif.DrawFrame(5, target.Canvas(), TRect(0, 0, 6, 2));  // out of range: nothing

    EXPECT_TRUE(LoadGif("wuffs-hippopotamus.masked-with-muybridge.gif").Transparent());
    EXPECT_FALSE(LoadGif("wuffs-hippopotamus.regular.gif").Transparent());
}

TEST(GifImage, ColourTables)
{
    struct Case {
        const char* File;
        std::optional<TColor> Background;
    };
    // BackgroundColor is optional, and a file may yield no colour at all.
    for (const Case& c : {Case{"wuffs-artificial-background-color.gif", RGBToColor(0x80, 0xC3, 0xC3)},
             Case{"wuffs-pjw-thumbnail.gif", clWhite}, Case{"image-rs-interlaced.gif", RGBToColor(0xFF, 0xFD, 0xFF)},
             Case{"pillow-missing_background.gif", std::nullopt}})
        EXPECT_EQ(LoadGif(c.File).BackgroundColor(), c.Background) << c.File;

    // Frame 0 has a local table (index 0 is blue), frame 1 no table at all.
    const TGifImage emptyPalette = LoadGif("wuffs-artificial-empty-palette.gif");
    ASSERT_EQ(emptyPalette.FrameCount(), 2);
    EXPECT_EQ(emptyPalette.Frame(0).Pixels.pixel(0, 0), qRgb(0, 0, 0xFF));
    // Frame 1 has no table of any kind, so its index 0 comes out opaque black.
    EXPECT_EQ(emptyPalette.Frame(1).Pixels.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_FALSE(emptyPalette.BackgroundColor().has_value());
}

TEST(GifImage, IndexesPastTheTableAreOpaqueBlackAndAControlBlockServesOneImage)
{
    // A 1x1 screen with a two-entry white table; three images of index 3,
    // the second one after a control block (50 ms, transparent index 3).
    const QByteArray image = QByteArray::fromHex("2c00000000010001000002025c0100");
    const QByteArray bytes = QByteArray::fromHex("47494638396101000100800000") + QByteArray::fromHex("ffffffffffff")
        + image + QByteArray::fromHex("21f9040105000300") + image + image + ";";
    // The lambda lets gif be const while still checking that the load succeeds.
    const TGifImage gif = [&] {
        TGifImage g;
        EXPECT_TRUE(g.LoadFromStream(bytes));
        return g;
    }();
    ASSERT_EQ(gif.FrameCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gif.Frame(i).Pixels.pixel(0, 0), qRgb(0, 0, 0)) << i;
        EXPECT_FALSE(gif.Frame(i).TransparentColor.has_value()) << i;  // index 3 lies outside the table
        // The control block's 50 ms reaches only frame 1, the image right after it; frames 0 and 2
        // keep delay 0.
        EXPECT_EQ(gif.Frame(i).Delay, i == 1 ? 50 : 0) << i;
    }
    EXPECT_FALSE(gif.Transparent());
}

TEST(GifImage, DamagedFileKeepsItsCompleteFrames)
{
    // The last frame's data is cut short: the three before it stay.
    const QByteArray bytes = ReadGif("wuffs-animated-red-blue.gif");
    TGifImage gif;
    // Losing the last 20 bytes still counts as a successful load, keeping the frames decoded
    // before the cut.
    ASSERT_TRUE(gif.LoadFromStream(bytes.left(bytes.size() - 20)));
    EXPECT_EQ(gif.FrameCount(), 3);
    EXPECT_EQ(gif.Frame(2).Delay, 300);
}

TEST(GifImage, UnreadableFilesFailAndLeaveTheImageAsItWas)
{
    const QByteArray good = ReadGif("wuffs-animated-red-blue.gif");
    const QByteArray hippo = ReadGif("wuffs-hippopotamus.regular.gif");
    // The fuzzer file with its screen shrunk to 1x1, so its records are walked.
    QByteArray brokenLoop = ReadGif("image-gif-issue-101-infinite-empty-loop.gif");
    // Bytes 6-9 are the width and height in ScreenOnly's layout. Replacing them leaves the rest of
    // the file unchanged.
    brokenLoop.replace(6, 4, QByteArray("\x01\x00\x01\x00", 4));
    struct Case {
        const char* Name;
        QByteArray Bytes;
    };
    const Case cases[] = {
        {"garbage", QByteArray(300, '\x5A')},
        {"cut header", good.left(10)},
        {"cut inside the first frame", hippo.left(hippo.size() / 2)},
        {"interlaced, cut at 1024 bytes", ReadGif("wuffs-hippopotamus.interlaced.truncated.gif")},
        {"one of four pixels", ReadGif("wuffs-artificial-pixel-data-not-enough.gif")},
        {"huge screen, broken data", ReadGif("image-gif-issue-101-infinite-empty-loop.gif")},
        {"broken data on a small screen", brokenLoop},
        {"screen wider than 16384", ScreenOnly(16385, 1)},
        {"screen over 4 Mi pixels", ScreenOnly(2049, 2048)},
        {"unknown record", ScreenOnly(1, 1, "x;")},
    };
    // Each case starts from a loaded four-frame image set to frame 2, so a failed load can be
    // shown to leave the frames, size, index and saved bytes untouched.
    for (const Case& c : cases) {
        TGifImage gif;
        ASSERT_TRUE(gif.LoadFromStream(good));
        gif.SetFrameIndex(2);
        EXPECT_FALSE(gif.LoadFromStream(c.Bytes)) << c.Name;
        EXPECT_EQ(gif.FrameCount(), 4) << c.Name;
        EXPECT_EQ(gif.Width(), 64) << c.Name;
        EXPECT_EQ(gif.FrameIndex(), 2) << c.Name;
        QByteArray written;
        gif.SaveToStream(written);
        // Saving writes back the bytes last loaded, so equality shows the failed load kept the old
        // source bytes.
        EXPECT_EQ(written, good) << c.Name;
    }

    // The largest screen allowed still loads.
    TGifImage largest;
    // 16384 x 256 is exactly 4 Mi pixels at the widest allowed screen, so both limits are met with
    // equality. 16385 and 2049 x 2048 each go one step past a limit.
    EXPECT_TRUE(largest.LoadFromStream(ScreenOnly(16384, 256)));
    EXPECT_EQ(largest.Width(), 16384);
    // No image record follows the screen, so the image has no frames.
    EXPECT_TRUE(largest.Empty());
}

TEST(GifImage, SavesItsBytesAndClonesWithFramesAndIndex)
{
    const QByteArray bytes = ReadGif("image-rs-mixed-disposal.gif");
    TGifImage gif;
    ASSERT_TRUE(gif.LoadFromStream(bytes));
    gif.SetFrameIndex(3);
    // An index outside 0..FrameCount-1 leaves the current index as it was.
    gif.SetFrameIndex(5);  // out of range: ignored
    gif.SetFrameIndex(-1);  // likewise
    EXPECT_EQ(gif.FrameIndex(), 3);

    // Clone returns a TGraphic. Type is checked first, so the static_cast below is known to match.
    const std::unique_ptr<TGraphic> clone = gif.Clone();
    ASSERT_EQ(clone->Type(), TGraphicType::Gif);
    const auto& copy = static_cast<const TGifImage&>(*clone);
    EXPECT_EQ(copy.FrameIndex(), 3);
    ASSERT_EQ(copy.FrameCount(), 5);
    EXPECT_EQ(copy.Frame(4).Pixels, gif.Frame(4).Pixels);
    EXPECT_EQ(copy.Frame(1).Disposal, 3);
    EXPECT_EQ(copy.ToImage(), gif.ToImage());
    QByteArray written;
    copy.SaveToStream(written);
    // The clone carries the loaded bytes, so saving it reproduces the file exactly.
    EXPECT_EQ(written, bytes);
}

}  // namespace
