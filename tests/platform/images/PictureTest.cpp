// Graphic classes loading the decoder test files through their stream loading.

#include "platform/images/Picture.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/PlainBmp.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>

namespace {

// Reads a file under the test data folder. A file that will not open is recorded as a test
// failure, and reading then goes on, so the caller gets an empty array and fails on its own
// checks.
QByteArray ReadTestFile(const QString& relative)
{
    QFile file(QStringLiteral(QUIRN_TESTDATA "/") + relative);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing test file " << relative.toStdString();
    return file.readAll();
}

// Lists only the regular files of a test data folder. README.md is dropped so a folder's notes
// never reach a decoder as if they were an image.
QStringList FilesIn(const QString& folder)
{
    QStringList names = QDir(QStringLiteral(QUIRN_TESTDATA "/") + folder).entryList(QDir::Files);
    names.removeAll(QStringLiteral("README.md"));
    return names;
}

// The direct reading of plain files against Qt's reader: the same colour at
// every pixel (the unused fourth byte of a 32-bit file is no alpha).
void ExpectSamePixelsAsQt(const QByteArray& bytes, const QImage& direct, const std::string& what)
{
    // Qt's own BMP reader is the reference. A null result or a size mismatch stops this helper
    // before the pixel loop.
    const QImage qt = QImage::fromData(bytes, "BMP");
    ASSERT_FALSE(qt.isNull()) << what;
    ASSERT_EQ(direct.size(), qt.size()) << what;
    for (int y = 0; y < qt.height(); ++y)
        for (int x = 0; x < qt.width(); ++x)
            ASSERT_EQ(direct.pixel(x, y), qt.pixel(x, y) | 0xFF000000u) << what << " at " << x << "," << y;
}

TEST(PlainBmp, ReadsWhatTheBitmapWritesAsQtDoes)
{
    // A fixed seed gives the same pixels on every run, so a failure can be repeated.
    std::mt19937 random(11);
    for (const TPixelFormat format : {TPixelFormat::Bit24, TPixelFormat::Bit32}) {
        // At 24 bits these widths make rows of 3, 6, 9, 15 and 24 bytes, which need 1, 2, 3, 1 and
        // 0 bytes of padding to reach a multiple of four; 32-bit rows never need any.
        for (const int width : {1, 2, 3, 5, 8}) {  // every row padding
            QImage pixels(width, 3, QImage::Format_RGB32);
            for (int y = 0; y < pixels.height(); ++y)
                for (int x = 0; x < width; ++x)
                    pixels.setPixel(x, y, 0xFF000000u | (random() & 0xFFFFFFu));
            TBitmap bitmap;
            bitmap.SetPixelFormat(format);
            bitmap.SetImage(pixels);
            QByteArray bytes;
            bitmap.SaveToStream(bytes);
            // The file comes from TBitmap's own writer and goes through the direct reader, which
            // must give RGB888 for 24 bits and RGB32 for 32 bits.
            const QImage direct = DecodePlainBmp(bytes);
            const std::string what
                = std::to_string(width) + (format == TPixelFormat::Bit24 ? " px, 24 bits" : " px, 32 bits");
            ASSERT_FALSE(direct.isNull()) << what;
            EXPECT_EQ(direct.format(), format == TPixelFormat::Bit24 ? QImage::Format_RGB888 : QImage::Format_RGB32);
            ExpectSamePixelsAsQt(bytes, direct, what);
        }
    }
}

TEST(PlainBmp, LeavesEveryOtherKindToQt)
{
    // Counts the files DecodePlainBmp accepts. A null image means the file was left for Qt, and it
    // is skipped.
    int direct = 0;
    for (const QString& folder : {QStringLiteral("bmpsuite/g"), QStringLiteral("bmpsuite/q")}) {
        for (const QString& name : FilesIn(folder)) {
            const QByteArray bytes = ReadTestFile(folder + "/" + name);
            const QImage image = DecodePlainBmp(bytes);
            if (image.isNull())
                continue;
            ++direct;
            ExpectSamePixelsAsQt(bytes, image, name.toStdString());
        }
    }
    // rgb24.bmp, rgb32.bmp and rgb32fakealpha.bmp; palettes, bit fields,
    // top-down rows and compressed data all go to Qt.
    EXPECT_EQ(direct, 3);
}

TEST(BmpSuite, GoodFilesLoad)
{
    const QStringList files = FilesIn("bmpsuite/g");
    // An empty folder would let the loop pass without checking anything, so an empty list is
    // fatal.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        TBitmap bitmap;
        EXPECT_TRUE(bitmap.LoadFromStream(ReadTestFile("bmpsuite/g/" + name))) << name.toStdString();
        // Each good file must decode to a real picture larger than 100 by 30 pixels.
        EXPECT_GT(bitmap.Width(), 100) << name.toStdString();
        EXPECT_GT(bitmap.Height(), 30) << name.toStdString();
    }
    TBitmap topDown;
    ASSERT_TRUE(topDown.LoadFromStream(ReadTestFile("bmpsuite/g/pal8topdown.bmp")));
    TBitmap bottomUp;
    ASSERT_TRUE(bottomUp.LoadFromStream(ReadTestFile("bmpsuite/g/pal8.bmp")));
    // The same palette image, stored top-down and bottom-up, must give identical pixels, so row
    // order is undone on load.
    EXPECT_EQ(topDown.Image(), bottomUp.Image());
    TBitmap bits24;
    ASSERT_TRUE(bits24.LoadFromStream(ReadTestFile("bmpsuite/g/rgb24.bmp")));
    // A 24-bit file keeps its pixel format through loading.
    EXPECT_EQ(bits24.PixelFormat(), TPixelFormat::Bit24);
}

TEST(BmpSuite, BadFilesFailAndLeaveTheBitmapAsItWas)
{
    const QStringList files = FilesIn("bmpsuite/b");
    ASSERT_FALSE(files.isEmpty());
    for (const QString& name : files) {
        // The bitmap starts at 3 by 2 with one red pixel, so a failed load that resized or cleared
        // it shows up in one of the two checks.
        TBitmap bitmap(3, 2);
        bitmap.Canvas().SetPixel(0, 0, clRed);
        EXPECT_FALSE(bitmap.LoadFromStream(ReadTestFile("bmpsuite/b/" + name))) << name.toStdString();
        EXPECT_EQ(bitmap.Width(), 3);
        EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), clRed);
    }
}

TEST(BmpSuite, QuestionableFilesLoadOrFailCleanly)
{
    for (const QString& name : FilesIn("bmpsuite/q")) {
        TBitmap bitmap;
        // Either outcome is allowed, but success must leave a picture and failure an empty bitmap.
        if (bitmap.LoadFromStream(ReadTestFile("bmpsuite/q/" + name)))
            EXPECT_FALSE(bitmap.Empty()) << name.toStdString();
        else
            EXPECT_TRUE(bitmap.Empty()) << name.toStdString();
    }
}

TEST(BitmapFile, SavedBmpReadsBackWithItsPixelFormat)
{
    for (const TPixelFormat format : {TPixelFormat::Bit24, TPixelFormat::Bit32}) {
        TBitmap bitmap(5, 3, format);  // odd width: rows need padding
        bitmap.Canvas().SetPixel(0, 0, clRed);
        bitmap.Canvas().SetPixel(4, 2, 0x123456);
        QByteArray bytes;
        bitmap.SaveToStream(bytes);
        EXPECT_TRUE(bytes.startsWith("BM"));
        // Offset 28 is the bit count: 14 bytes of file header plus 14 bytes into the info header.
        // The check holds only while each TPixelFormat value equals its bits per pixel, 24 or 32.
        EXPECT_EQ(static_cast<int>(bytes[28]), static_cast<int>(format));
        TBitmap loaded;
        ASSERT_TRUE(loaded.LoadFromStream(bytes));
        EXPECT_EQ(loaded.PixelFormat(), format);
        EXPECT_EQ(loaded.Width(), 5);
        EXPECT_EQ(loaded.Canvas().Pixel(0, 0), clRed);
        EXPECT_EQ(loaded.Canvas().Pixel(4, 2), 0x123456);
        // A pixel never set reads back white, the colour a new bitmap starts with.
        EXPECT_EQ(loaded.Canvas().Pixel(2, 1), clWhite);
    }
}

TEST(BitmapFile, AlphaIsDroppedNotBlended)
{
    QImage translucent(2, 1, QImage::Format_ARGB32);
    translucent.fill(qRgba(200, 100, 50, 128));
    for (const TPixelFormat format : {TPixelFormat::Bit32, TPixelFormat::Bit24}) {
        TBitmap bitmap(1, 1, format);
        bitmap.SetImage(translucent);
        // The 1 by 1 bitmap takes on the 2 by 1 image's size, so pixel (1, 0) exists. Its colour
        // must stay 200, 100, 50 despite the alpha of 128, where blending would have moved it.
        EXPECT_EQ(bitmap.Canvas().Pixel(1, 0), RGBToColor(200, 100, 50));
    }
}

TEST(BitmapFile, MissingFileThrowsWithItsName)
{
    TBitmap bitmap;
    try {
        bitmap.LoadFromFile("/nonexistent/page.bmp");
        FAIL() << "no exception";
    } catch (const EGraphicError& e) {
        // The message must name the path, so a user sees which file failed.
        EXPECT_NE(std::string(e.what()).find("/nonexistent/page.bmp"), std::string::npos);
    }
}

TEST(IconGraphic, LoadsIconsKeepsTheirBytesAndRejectsOtherData)
{
    const QByteArray bytes = ReadTestFile("ico/pillow-hopper.ico");
    TIconGraphic icon;
    ASSERT_TRUE(icon.LoadFromStream(bytes));
    EXPECT_EQ(icon.Width(), 16);
    EXPECT_TRUE(icon.Transparent());
    QByteArray written;
    icon.SaveToStream(written);
    // Saving writes the loaded bytes back unchanged rather than re-encoding the decoded image.
    EXPECT_EQ(written, bytes);

    for (const char* name :
        {"ico/image-rs-bmp-32bpp-alpha.ico", "ico/image-rs-smile.ico", "ico/wuffs-hippopotamus.regular.ico"}) {
        TIconGraphic other;
        EXPECT_TRUE(other.LoadFromStream(ReadTestFile(name))) << name;
    }
    TIconGraphic bomb;  // the header claims 65535 x 65535: refused or kept to the directory's size
    if (bomb.LoadFromStream(ReadTestFile("ico/pillow-decompression_bomb.ico"))) {
        EXPECT_LE(bomb.Width(), 256);
    }
    for (const char* name : {"ico/pillow-deerstalker.cur", "jpeg/ljt-testorig.jpg"}) {
        TIconGraphic other;
        // A cursor file and a JPEG are both refused, and a refused load leaves the graphic empty.
        EXPECT_FALSE(other.LoadFromStream(ReadTestFile(name))) << name;
        EXPECT_TRUE(other.Empty());
    }
    for (const QString& name : FilesIn("ico")) {  // whatever they hold: no crash
        TIconGraphic any;
        // The return value is ignored; only the absence of a crash is checked for every file.
        any.LoadFromStream(ReadTestFile("ico/" + name));
    }
}

TEST(JpegGraphic, BaselineAndProgressiveDecodeToTheSamePixels)
{
    TJpegGraphic baseline;
    TJpegGraphic progressive;
    ASSERT_TRUE(baseline.LoadFromStream(ReadTestFile("jpeg/ljt-testimgint.jpg")));
    ASSERT_TRUE(progressive.LoadFromStream(ReadTestFile("jpeg/ljt-testimgp.jpg")));
    EXPECT_EQ(baseline.Width(), 227);
    EXPECT_EQ(baseline.Height(), 149);
    // The two encodings of one image must decode to the same pixels.
    EXPECT_EQ(baseline.ToImage(), progressive.ToImage());

    const QByteArray bytes = ReadTestFile("jpeg/wuffs-peacock.progressive.jpeg");
    TJpegGraphic peacock;
    ASSERT_TRUE(peacock.LoadFromStream(bytes));
    QByteArray written;
    peacock.SaveToStream(written);
    // As with icons, the original bytes are what gets saved.
    EXPECT_EQ(written, bytes);

    TBitmap target(227, 149);
    target.Canvas().Draw(0, 0, baseline);
    // Drawing onto a canvas must put the decoded colour there; FromQRgb converts Qt's pixel to the
    // TColor encoding for the comparison.
    EXPECT_EQ(target.Canvas().Pixel(100, 70), FromQRgb(baseline.ToImage().pixel(100, 70)));
}

TEST(JpegGraphic, DamagedOrForeignDataNeverCrashes)
{
    TJpegGraphic jpeg;
    EXPECT_FALSE(jpeg.LoadFromStream(ReadTestFile("bmpsuite/g/rgb24.bmp")));
    // A stream cut to three bytes must fail, and the graphic stays empty after two failed loads.
    EXPECT_FALSE(jpeg.LoadFromStream(QByteArray("\xFF\xD8\xFF", 3)));
    EXPECT_TRUE(jpeg.Empty());
    for (const QString& name : FilesIn("jpeg")) {
        TJpegGraphic any;
        // Any file may fail, but a success must leave a picture.
        if (any.LoadFromStream(ReadTestFile("jpeg/" + name))) {
            EXPECT_FALSE(any.Empty()) << name.toStdString();
        }
    }
}

TEST(OriginalBytesGraphic, DamagedDataAfterALoadKeepsThePictureAndItsBytes)
{
    // Each cut passes the file's signature check, so only the decoder can refuse it.
    struct Case {
        TGraphicType type;
        const char* file;
        int cut;
    };
    for (const Case& c :
        {Case{TGraphicType::Icon, "ico/pillow-hopper.ico", 22}, Case{TGraphicType::Jpeg, "jpeg/ljt-testorig.jpg", 3}}) {
        const QByteArray bytes = ReadTestFile(c.file);
        // CreateGraphic gives the graphic class for each type, so one loop covers both formats.
        std::unique_ptr<TGraphic> graphic = CreateGraphic(c.type);
        ASSERT_TRUE(graphic->LoadFromStream(bytes)) << c.file;
        const QImage image = graphic->ToImage();

        // A refused reload must leave both the decoded image and the saved bytes from the first
        // load.
        EXPECT_FALSE(graphic->LoadFromStream(bytes.left(c.cut))) << c.file;
        EXPECT_EQ(graphic->ToImage(), image) << c.file;
        QByteArray written;
        graphic->SaveToStream(written);
        EXPECT_EQ(written, bytes) << c.file;
    }
}

TEST(Picture, HoldsOneGraphicCopiedByValue)
{
    TPicture picture;
    EXPECT_TRUE(picture.Empty());
    EXPECT_FALSE(picture.GraphicType().has_value());
    int changes = 0;
    // OnChange counts notifications; each SetGraphic call must raise exactly one.
    picture.OnChange = [&] { ++changes; };

    auto bitmap = std::make_unique<TBitmap>(4, 4);
    bitmap->SetTransparent(true);
    picture.SetGraphic(std::move(bitmap));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(picture.GraphicType(), TGraphicType::Bitmap);
    ASSERT_NE(picture.Bitmap(), nullptr);

    TPicture copy;
    // Assign copies the graphic: painting the copy's pixel must leave the original white, while
    // the transparency flag travels with the copy.
    copy.Assign(picture);
    copy.Bitmap()->Canvas().SetPixel(0, 0, clRed);
    EXPECT_TRUE(copy.Graphic()->Transparent());
    EXPECT_EQ(picture.Bitmap()->Canvas().Pixel(0, 0), clWhite);

    auto jpeg = CreateGraphic(TGraphicType::Jpeg);
    ASSERT_TRUE(jpeg->LoadFromStream(ReadTestFile("jpeg/wuffs-peacock.default.jpeg")));
    picture.SetGraphic(std::move(jpeg));
    EXPECT_EQ(picture.GraphicType(), TGraphicType::Jpeg);
    // Once the graphic is a JPEG, Bitmap() returns null rather than a converted bitmap.
    EXPECT_EQ(picture.Bitmap(), nullptr);
    EXPECT_EQ(picture.Width(), 100);
    // Each type passed to CreateGraphic comes back as that type.
    EXPECT_EQ(CreateGraphic(TGraphicType::Gif)->Type(), TGraphicType::Gif);
    EXPECT_EQ(CreateGraphic(TGraphicType::Metafile)->Type(), TGraphicType::Metafile);
    EXPECT_EQ(CreateGraphic(TGraphicType::Icon)->Type(), TGraphicType::Icon);
}

}  // namespace
