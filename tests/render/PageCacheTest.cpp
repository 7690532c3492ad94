#include "render/PageCache.h"

#include "platform/drawing/Bitmap.h"
#include "render/Bitmap32.h"

#include <gtest/gtest.h>

#include <QImage>

namespace {

void Fill(TBitmap& bitmap, QRgb colour)
{
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x)
            reinterpret_cast<QRgb*>(bitmap.ScanLine(y))[x] = colour;
}

// A 40 x 30 window with a 20 x 10 book at (10, 8).
const WindowPlace Place{QSize(40, 30), QPoint(10, 8)};

class PageCacheAtRest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FCache.Create();
        FCache.SizeHalfPages(QSize(10, 10));
        const HalfPages pages = FCache.Halves();
        Fill(pages.CurLeft, qRgb(200, 10, 10));
        Fill(pages.CurRight, qRgb(10, 200, 10));
        Fill(pages.NextLeft, qRgb(10, 10, 200));
        FCache.FitWindowImage(Place.Window);
        FCache.DrawBook(BookDrawMode::Current, Place);
        FAtRest = FCache.WindowImage(Place).Image().copy();
        // A turn then leaves its buffers full and another picture on the window.
        const TurnImages turn = FCache.TurnBuffers(Place.Window);
        turn.SheetBack->SetSize(9, 8);
        turn.RotSrc32->Assign(*turn.SheetBack);
        FCache.Scratch().SetSize(20, 10);
        FCache.DrawBook(BookDrawMode::Next, Place);
    }

    TPageCache FCache;
    QImage FAtRest;
};

TEST_F(PageCacheAtRest, GivesBackTheBuffersAndKeepsTheHalfPages)
{
    FCache.GiveBackAtRest();
    EXPECT_TRUE(FCache.WindowImageGivenBack());
    const TurnImages turn = FCache.TurnBuffers(QSize(0, 0));
    EXPECT_TRUE(turn.BookBuffer->Empty());
    EXPECT_TRUE(turn.SheetBack->Empty());
    EXPECT_TRUE(turn.RotSrc32->Empty());
    EXPECT_TRUE(FCache.Scratch().Empty());
    const HalfPages pages = FCache.Halves();
    ASSERT_EQ(pages.CurLeft.Width(), 10);
    EXPECT_EQ(pages.CurLeft.Image().pixel(3, 3) | 0xFF000000u, qRgb(200, 10, 10));
}

// The window's image comes back holding the current spread in its surround,
// whatever it showed before the rest; the turn's buffer takes its size again.
TEST_F(PageCacheAtRest, MakesTheWindowImageAgainAsTheBookRests)
{
    FCache.GiveBackAtRest();
    const QImage again = FCache.WindowImage(Place).Image();
    EXPECT_FALSE(FCache.WindowImageGivenBack());
    EXPECT_EQ(again.convertToFormat(QImage::Format_RGB32), FAtRest.convertToFormat(QImage::Format_RGB32));
    const TurnImages turn = FCache.TurnBuffers(Place.Window);
    EXPECT_EQ(turn.BookBuffer->Width(), 40);
    EXPECT_EQ(turn.BookBuffer->Height(), 30);
}

// Closed, the cache holds no pictures: the rest and the book's drawing still work.
TEST_F(PageCacheAtRest, RestsAndDrawsAfterItsPicturesAreFreed)
{
    FCache.Free();
    EXPECT_FALSE(FCache.Holds());
    FCache.GiveBackAtRest();
    FCache.DrawBook(BookDrawMode::Current, Place);
    const QImage surround = FCache.WindowImage(Place).Image();
    EXPECT_EQ(surround.size(), Place.Window);
    EXPECT_EQ(surround.pixel(15, 12) | 0xFF000000u, ToQRgb(clGray) | 0xFF000000u);
}

}  // namespace
