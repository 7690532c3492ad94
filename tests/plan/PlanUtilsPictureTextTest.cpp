#include "plan/PlanUtils.h"

#include "platform/drawing/Bitmap.h"
#include "platform/images/Picture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

QByteArray ReadTestFile(const QString& relativePath)
{
    QFile file(QStringLiteral(QUIRN_TESTDATA "/") + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "cannot open " << file.fileName().toStdString();
    return file.readAll();
}

QStringList FilesIn(const QString& folder)
{
    const QStringList names = QDir(QStringLiteral(QUIRN_TESTDATA "/") + folder).entryList(QDir::Files, QDir::Name);
    EXPECT_FALSE(names.isEmpty()) << folder.toStdString();
    QStringList paths;
    for (const QString& name : names)
        paths << folder + u'/' + name;
    return paths;
}

// A picture holding a 3 x 2 bitmap, to see whether failed loads leave it alone.
TPicture BitmapPicture()
{
    TPicture picture;
    picture.SetGraphic(std::make_unique<TBitmap>(3, 2));
    return picture;
}

TEST(PictureLoading, GoodBitmapsLoad)
{
    for (const QString& path : FilesIn(QStringLiteral("bmpsuite/g"))) {
        SCOPED_TRACE(path.toStdString());
        TPicture picture;
        ASSERT_TRUE(LoadPictureFromStream(u"Bitmap", &picture, ReadTestFile(path)));
        EXPECT_EQ(GraphicTypeName(&picture), u"Bitmap");
        EXPECT_FALSE(picture.Empty());
    }
}

// Files with impossible headers must be refused. Damage inside the pixel data
// (truncation, RLE runs past the edge, palette indices past the palette) may be
// decoded leniently, as Qt's reader does; either way the call returns sanely and
// a refusal leaves the picture as it was.
TEST(PictureLoading, BadBitmapsDoNotCrashAndImpossibleOnesAnswerFalse)
{
    const QStringList mustReject = {QStringLiteral("badbitcount.bmp"), QStringLiteral("badheadersize.bmp"),
        QStringLiteral("badpalettesize.bmp"), QStringLiteral("badwidth.bmp"), QStringLiteral("reallybig.bmp")};
    for (const QString& path : FilesIn(QStringLiteral("bmpsuite/b"))) {
        SCOPED_TRACE(path.toStdString());
        TPicture picture = BitmapPicture();
        const TGraphic* before = picture.Graphic();
        const bool loaded = LoadPictureFromStream(u"Bitmap", &picture, ReadTestFile(path));
        if (mustReject.contains(path.section(u'/', -1))) {
            EXPECT_FALSE(loaded);
        }
        if (loaded) {
            EXPECT_FALSE(picture.Empty());
        } else {
            EXPECT_EQ(picture.Graphic(), before);
            EXPECT_EQ(picture.Width(), 3);
        }
    }
}

struct NamedLoadCase {
    const char16_t* TypeName;
    const char* File;
    const char* LoadedAs;  // nullptr: the load fails
};

// Type names are trimmed and compared in any case; an empty name tries bitmap,
// metafile, icon, JPEG, then GIF.
TEST(PictureLoading, TypeNamesChooseTheGraphic)
{
    const NamedLoadCase cases[] = {
        {u" jpeg ", "jpeg/wuffs-peacock.default.jpeg", "JPEG"},
        {u"JPEG", "jpeg/wuffs-peacock.progressive.jpeg", "JPEG"},
        {u"Jpeg", "jpeg/ljt-testimgp.jpg", "JPEG"},
        {u"\tIcon\r", "ico/pillow-hopper.ico", "Icon"},
        {u"icon", "ico/image-rs-multiple_entries_with_different_bit_depth.ico", "Icon"},
        {u"", "bmpsuite/g/rgb24.bmp", "Bitmap"},
        {u"", "ico/wuffs-hippopotamus.regular.ico", "Icon"},
        {u"  ", "jpeg/ljt-testorig.jpg", "JPEG"},
        {u"PNG", "jpeg/ljt-testorig.jpg", nullptr},
        {u"Bitmap", "jpeg/ljt-testorig.jpg", nullptr},
        {u"JPEG", "bmpsuite/g/rgb24.bmp", nullptr},
        {u"B\u0131tmap", "bmpsuite/g/rgb24.bmp", nullptr},  // dotless i is not a to z
        {u"", "gzip/go-hello.gz", nullptr},
    };
    for (const NamedLoadCase& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << QString::fromUtf16(c.TypeName).toStdString() << "\" " << c.File);
        TPicture picture = BitmapPicture();
        const TGraphic* before = picture.Graphic();
        const bool loaded = LoadPictureFromStream(QString::fromUtf16(c.TypeName), &picture, ReadTestFile(c.File));
        EXPECT_EQ(loaded, c.LoadedAs != nullptr);
        if (c.LoadedAs) {
            EXPECT_EQ(GraphicTypeName(&picture), QString::fromLatin1(c.LoadedAs));
            EXPECT_FALSE(picture.Empty());
        } else {
            EXPECT_EQ(picture.Graphic(), before);
        }
    }
}

TEST(PictureLoading, GifDataLoadsUnderAnEmptyTypeName)
{
    if (!CreateGraphic(TGraphicType::Gif))
        GTEST_SKIP() << "the drawing layer has no GIF graphic yet";
    TPicture picture;
    ASSERT_TRUE(LoadPictureFromStream(u"", &picture, ReadTestFile(QStringLiteral("gif/wuffs-muybridge.gif"))));
    EXPECT_EQ(GraphicTypeName(&picture), u"GIF");
}

// A test file whose header is made to claim `width` x `height` pixels.
QByteArray WithClaimedSize(const char* file, int width, int height)
{
    QByteArray bytes = ReadTestFile(QString::fromLatin1(file));
    const auto le16 = [&](qsizetype at, int v) {
        bytes[at] = char(v & 0xFF);
        bytes[at + 1] = char(v >> 8);
    };
    const auto be16 = [&](qsizetype at, int v) {
        bytes[at] = char(v >> 8);
        bytes[at + 1] = char(v & 0xFF);
    };
    if (bytes.startsWith("BM")) {
        le16(18, width);  // 32-bit fields; both values fit in their low half
        le16(22, height);
    } else if (bytes.startsWith("GIF")) {
        le16(6, width);
        le16(8, height);
    } else {
        const qsizetype frame = bytes.indexOf("\xFF\xC0");  // baseline frame header
        be16(frame + 5, height);
        be16(frame + 7, width);
    }
    return bytes;
}

// Found by fuzzing: small files claiming huge pictures took hundreds of
// megabytes or seconds to decode. More than 2048 x 2048 pixels is refused
// before decoding, and the refusal says why.
TEST(PictureLoading, PicturesClaimingTooManyPixelsAreRefusedWithTheReason)
{
    struct Case {
        const char16_t* TypeName;
        const char* File;
    };
    const Case cases[] = {
        {u"Bitmap", "bmpsuite/g/pal8rle.bmp"},
        {u"JPEG", "jpeg/jpeg-decoder-mozilla-jpg-size-17x17.jpg"},
        {u"GIF", "gif/wuffs-muybridge.gif"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File);
        const QByteArray tooLarge = WithClaimedSize(c.File, 2049, 2048);
        TPicture picture = BitmapPicture();
        EXPECT_FALSE(LoadPictureFromStream(QString::fromUtf16(c.TypeName), &picture, tooLarge));
        EXPECT_EQ(OversizeNote(tooLarge), u": it claims 2049 x 2048 pixels, more than the 4194304 a picture may have");
        EXPECT_EQ(OversizeNote(ReadTestFile(QString::fromLatin1(c.File))), QString());
    }
    TPicture atTheLimit;
    EXPECT_TRUE(LoadPictureFromStream(
        u"JPEG", &atTheLimit, WithClaimedSize("jpeg/jpeg-decoder-mozilla-jpg-size-17x17.jpg", 2048, 2048)));
}

TEST(PictureLoading, NoPictureOrEmptyStreamAnswersFalse)
{
    const QByteArray bmp = ReadTestFile(QStringLiteral("bmpsuite/g/rgb24.bmp"));
    EXPECT_FALSE(LoadPictureFromStream(u"Bitmap", nullptr, bmp));
    TPicture picture = BitmapPicture();
    const TGraphic* before = picture.Graphic();
    EXPECT_FALSE(LoadPictureFromStream(u"Bitmap", &picture, QByteArray()));
    EXPECT_FALSE(LoadPictureFromStream(u"", &picture, QByteArray()));
    EXPECT_EQ(picture.Graphic(), before);
}

TEST(PictureText, EmptyPictureGivesEmptyText)
{
    TPicture picture;
    EXPECT_EQ(PictureToText(picture), u"");
    EXPECT_EQ(GraphicTypeName(&picture), u"");
    EXPECT_EQ(GraphicTypeName(nullptr), u"");
    picture.SetGraphic(std::make_unique<TBitmap>());  // 0 x 0
    EXPECT_EQ(PictureToText(picture), u"");
}

// The text splits at its first two commas into type name, flag and hex data,
// which load back into an equal picture.
TEST(PictureText, WritesTypeFlagAndFileAsHex)
{
    struct TextCase {
        const char* File;
        const char* TypeName;
        bool Transparent;
        const char* Prefix;
    };
    const TextCase cases[] = {
        {"bmpsuite/g/rgb24.bmp", "Bitmap", false, "Bitmap,0,424D"},
        {"bmpsuite/g/pal8.bmp", "Bitmap", true, "Bitmap,1,424D"},
        {"ico/pillow-hopper.ico", "Icon", true, "Icon,1,00000100"},
        {"jpeg/wuffs-peacock.progressive.jpeg", "JPEG", false, "JPEG,0,FFD8"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.File);
        TPicture picture;
        ASSERT_TRUE(LoadPictureFromStream(QString::fromLatin1(c.TypeName), &picture, ReadTestFile(c.File)));
        picture.Graphic()->SetTransparent(c.Transparent);
        const QString text = PictureToText(picture);
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.Prefix))) << text.left(20).toStdString();
        EXPECT_FALSE(text.contains(u'\n'));

        const qsizetype first = text.indexOf(u',');
        const qsizetype second = text.indexOf(u',', first + 1);
        QByteArray stream;
        HexToStream(QStringView(text).sliced(second + 1), stream);
        TPicture back;
        ASSERT_TRUE(LoadPictureFromStream(QStringView(text).left(first), &back, stream));
        EXPECT_EQ(back.Width(), picture.Width());
        EXPECT_EQ(back.Height(), picture.Height());
        EXPECT_EQ(back.Graphic()->ToImage().convertToFormat(QImage::Format_RGB32),
            picture.Graphic()->ToImage().convertToFormat(QImage::Format_RGB32));
    }
}

}  // namespace
