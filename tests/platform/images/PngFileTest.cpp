// The developer programs' PNG writer, read back by Qt's PNG reader: every
// pixel as written, across row filters, band joins and alpha.

#include "platform/images/PngFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Flat fields, a gradient and noise side by side, so that rows pick
// different filters; alpha steps through 0 and 255 where the format has it.
QImage Picture(int width, int height, QImage::Format format)
{
    QImage image(width, height, format);
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int part = x * 3 / width;
            const QRgb flat = qRgb(200, 180, (y / 16) * 40 & 255);
            const QRgb gradient = qRgb(x & 255, y & 255, (x + y) & 255);
            const QRgb random = noise >> 8;
            const QRgb colour = part == 0 ? flat : part == 1 ? gradient : random;
            const int alpha = (x * 7 + y * 3) % 5 == 0 ? 0 : (x + y) % 4 == 0 ? 255 : (x * 13 + y) & 255;
            row[x] = (colour & 0xFFFFFFu) | (static_cast<QRgb>(alpha) << 24);
        }
    }
    return image;
}

struct Case {
    const char* Name;
    int Width, Height;
    QImage::Format Format;
};

TEST(PngFile, QtsReaderGetsBackEveryPixel)
{
    const Case cases[] = {
        {"one pixel", 1, 1, QImage::Format_RGB32},
        {"odd row length", 5, 3, QImage::Format_RGB32},
        {"one column, many rows", 1, 300, QImage::Format_RGB32},
        {"many bands", 517, 700, QImage::Format_RGB32},
        {"alpha, many bands", 301, 900, QImage::Format_ARGB32},
        {"24-bit source", 64, 40, QImage::Format_RGB888},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        const QImage source = Picture(c.Width, c.Height, QImage::Format_ARGB32).convertToFormat(c.Format);
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(WritePng(source, buffer));
        const QImage read = QImage::fromData(bytes, "PNG");
        ASSERT_FALSE(read.isNull());
        const QImage::Format compared = source.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
        EXPECT_EQ(read.hasAlphaChannel(), source.hasAlphaChannel());
        EXPECT_EQ(read.convertToFormat(compared), source.convertToFormat(compared));
    }
}

// The filter of each row is chosen by measure: a measure that picked badly
// would still read back, only larger. Smooth shading and soft edges, as on a
// drawn page, are where the choice counts.
TEST(PngFile, WritesAboutAsSmallAsQtsWriter)
{
    QImage source(517, 700, QImage::Format_RGB32);
    QPainter painter(&source);
    QRadialGradient shade(150, 200, 500);
    shade.setColorAt(0, QColor(250, 240, 200));
    shade.setColorAt(1, QColor(40, 60, 120));
    painter.fillRect(source.rect(), shade);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 12; ++i) {
        painter.setBrush(QColor::fromHsv(i * 30, 160, 220));
        painter.drawEllipse(QPointF(40 + i * 37, 80 + i * 47), 30 + i * 3, 22 + i * 2);
    }
    painter.end();

    QByteArray ours;
    QBuffer oursBuffer(&ours);
    ASSERT_TRUE(oursBuffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(WritePng(source, oursBuffer));
    QByteArray qts;
    QBuffer qtsBuffer(&qts);
    ASSERT_TRUE(qtsBuffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(source.save(&qtsBuffer, "PNG"));
    EXPECT_LT(ours.size(), qts.size() * 102 / 100);
}

QByteArray Written(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !WritePng(image, buffer))
        return {};
    return bytes;
}

// Rows handed over piece by piece, while the writer compresses the bands they
// fill, make the file the whole image makes; a piece changed after it was
// handed over changes nothing.
TEST(PngFile, RowsHandedOverInPiecesMakeTheSameFile)
{
    const QImage source = Picture(301, 900, QImage::Format_ARGB32);
    const QByteArray expected = Written(source);
    ASSERT_FALSE(expected.isEmpty());
    const std::vector<int> cuts[] = {{0, 900}, {0, 1, 2, 350, 351, 899, 900}, {0, 450, 900}};
    for (const std::vector<int>& cut : cuts) {
        SCOPED_TRACE(cut.size());
        PngWriter writer(source.size());
        for (size_t i = 0; i + 1 < cut.size(); ++i) {
            QImage piece = source.copy(0, cut[i], source.width(), cut[i + 1] - cut[i]);
            writer.AddRows(piece);
            piece.fill(Qt::red);
        }
        writer.AddRows(source.copy(0, 0, source.width(), 5));  // past the last row: left out
        QByteArray bytes;
        QBuffer buffer(&bytes);
        ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
        ASSERT_TRUE(writer.Finish(buffer));
        EXPECT_EQ(bytes, expected);
    }
}

TEST(PngFile, MissingOrMisfitRowsWriteNothing)
{
    const QImage source = Picture(64, 40, QImage::Format_RGB32);
    const auto finish = [](PngWriter& writer) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        EXPECT_TRUE(buffer.open(QIODevice::WriteOnly));
        const bool written = writer.Finish(buffer);
        EXPECT_EQ(written, !bytes.isEmpty());
        return written;
    };
    PngWriter none(source.size());
    EXPECT_FALSE(finish(none));
    PngWriter missingRow(source.size());
    missingRow.AddRows(source.copy(0, 0, 64, 39));
    EXPECT_FALSE(finish(missingRow));
    PngWriter narrow(source.size());
    narrow.AddRows(source.copy(0, 0, 63, 40));
    EXPECT_FALSE(finish(narrow));
    PngWriter abandoned(source.size());  // let go unfinished, with bands being compressed
    abandoned.AddRows(source);
}

TEST(PngFile, KeepsTheResolution)
{
    QImage source = Picture(40, 30, QImage::Format_RGB32);
    source.setDotsPerMeterX(3780);
    source.setDotsPerMeterY(7559);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    ASSERT_TRUE(WritePng(source, buffer));
    const QImage read = QImage::fromData(bytes, "PNG");
    EXPECT_EQ(read.dotsPerMeterX(), 3780);
    EXPECT_EQ(read.dotsPerMeterY(), 7559);
}

TEST(PngFile, FailuresAreReportedAndLeaveNoFile)
{
    QByteArray bytes;
    QBuffer readOnly(&bytes);
    ASSERT_TRUE(readOnly.open(QIODevice::ReadOnly));
    EXPECT_FALSE(WritePng(Picture(8, 8, QImage::Format_RGB32), readOnly));
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::WriteOnly));
    EXPECT_FALSE(WritePng(QImage(), buffer));

    const QTemporaryDir dir;
    const QString missingFolder = dir.filePath(QStringLiteral("no-such-folder/out.png"));
    EXPECT_FALSE(WritePngFile(Picture(8, 8, QImage::Format_RGB32), missingFolder).isEmpty());
    EXPECT_FALSE(QFile::exists(missingFolder));
    // A file that could not be written keeps what it held.
    const QString kept = dir.filePath(QStringLiteral("kept.png"));
    QFile old(kept);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    EXPECT_FALSE(WritePngFile(QImage(), kept).isEmpty());
    QFile reread(kept);
    ASSERT_TRUE(reread.open(QIODevice::ReadOnly));
    EXPECT_EQ(reread.readAll(), QByteArray("old"));
}

}  // namespace
