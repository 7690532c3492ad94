#include "render/TurnStep.h"

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"
#include "render/Bitmap32.h"
#include "render/TurnPrimitives.h"
#include "render/rotate_bitmap.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <iterator>
#include <vector>

namespace {

constexpr TColor CurLeftColor = RGBToColor(200, 40, 40);
constexpr TColor CurRightColor = RGBToColor(40, 200, 40);
constexpr TColor NextLeftColor = RGBToColor(40, 40, 200);
constexpr TColor NextRightColor = RGBToColor(220, 220, 40);
constexpr TColor PrevLeftColor = RGBToColor(40, 220, 220);
constexpr TColor PrevRightColor = RGBToColor(220, 40, 220);
constexpr TColor Marker = RGBToColor(250, 130, 0);

// An 800 x 600 spread in a 1024 x 767 window, book corner at (112, 83), on a
// middle spread; every half page has its own colour.
class TurnStepTest : public ::testing::Test {
protected:
    static constexpr int Left = 112;
    static constexpr int Top = 83;

    TurnStepTest() : FStretcher([](const QString& text) { ADD_FAILURE() << text.toStdString(); })
    {
        const std::pair<TBitmap*, TColor> halves[]
            = {{&FPrevLeft, PrevLeftColor}, {&FPrevRight, PrevRightColor}, {&FCurLeft, CurLeftColor},
                {&FCurRight, CurRightColor}, {&FNextLeft, NextLeftColor}, {&FNextRight, NextRightColor}};
        for (const auto& [bitmap, color] : halves)
            Fill(*bitmap, 400, 600, color);
        Fill(FBookBuffer, 1024, 767, clGray);
        Fill(FWindow, 1024, 767, clGray);
        FBook.SpreadWidth = 800;
        FBook.SpreadHeight = 600;
        FBook.BookLeft = Left;
        FBook.BookTop = Top;
        FSheet.CurrentPage = 2;
        FSheet.PageCount = 5;
        FImages = {&FPrevLeft, &FPrevRight, &FCurLeft, &FCurRight, &FNextLeft, &FNextRight, &FBookBuffer, &FSheetBack,
            &FStretcher, &FRotSrc32};
        FStep.Observe(&FTrace);
    }

    static void Fill(TBitmap& bitmap, int w, int h, TColor color)
    {
        bitmap.SetSize(w, h);
        bitmap.Canvas().Brush().SetColor(color);
        bitmap.Canvas().FillRect(TRect(0, 0, w, h));
        bitmap.Canvas().Release();
    }

    // A 12 x 12 block at the paper corner of a back face that the grabbed
    // corner carries: bottom-left of NextLeft's paper, bottom-right of PrevRight's.
    void MarkBackFaceCorners()
    {
        for (TBitmap* face : {&FNextLeft, &FPrevRight}) {
            const int x = face == &FNextLeft ? 10 : 400 - 10 - 12;
            face->Canvas().Brush().SetColor(Marker);
            face->Canvas().FillRect(TRect(x, 600 - 10 - 12, x + 12, 600 - 10));
            face->Canvas().Release();
        }
    }

    TurnFrame Step(int corner, int bookX, int bookY, bool smooth)
    {
        FSheet.Corner = static_cast<PageCorner>(corner);
        return FStep.MoveOneStep(FImages, FBook, FSheet, FWindow, Left + bookX, Top + bookY, smooth).Frame;
    }

    [[nodiscard]] TColor WindowAt(int bookX, int bookY) const
    {
        return FromQRgb(FWindow.Image().pixel(Left + bookX, Top + bookY));
    }

    TBitmap FPrevLeft, FPrevRight, FCurLeft, FCurRight, FNextLeft, FNextRight;
    TBitmap FBookBuffer, FSheetBack, FWindow;
    TStretchBitmap FStretcher;
    Bitmap32 FRotSrc32;
    TurnImages FImages;
    BookGeometry FBook;
    TurnSheet FSheet;
    TTurnStep FStep;
    TurnStepTrace FTrace;
};

TEST_F(TurnStepTest, WorkedStepPlacesTheRotatedSheetOnTheTurnedCorner)
{
    ASSERT_EQ(Step(1, 600, 500, true), TurnFrame::Presented);
    const TurnStepTrace& t = FTrace;
    EXPECT_NEAR(t.Angle, -50.692, 0.001);
    EXPECT_NEAR(FTrace.Points.Pt[6].X, 673.684, 0.001);
    EXPECT_NEAR(FTrace.Points.Pt[8].Y, 344.444, 0.001);
    EXPECT_EQ(FSheetBack.Width(), 390);
    EXPECT_EQ(FSheetBack.Height(), 580);
    EXPECT_DOUBLE_EQ(t.V.X, 0);
    EXPECT_NEAR(t.V.Y, 366.787, 0.001);
    EXPECT_NEAR(t.Off.X, -600, 1e-9);
    EXPECT_NEAR(t.Off.Y, -133.212, 0.001);
    EXPECT_EQ(t.DX, 600 + Left);
    EXPECT_EQ(t.DY, Top + 133);
    EXPECT_EQ(t.SX, 0);
    EXPECT_EQ(t.SY, 0);
    EXPECT_EQ(t.RotatedWidth, 694);
    EXPECT_EQ(t.RotatedHeight, 668);

    EXPECT_EQ(WindowAt(100, 300), CurLeftColor);
    EXPECT_EQ(WindowAt(500, 100), CurRightColor);
    EXPECT_EQ(WindowAt(780, 580), NextRightColor);  // lifted off
    EXPECT_EQ(WindowAt(730, 460), NextLeftColor);  // the flap shows the back face
    EXPECT_EQ(FromQRgb(FWindow.Image().pixel(5, 5)), clGray);
}

// Both rotation engines must bring the back face's corner onto the turned
// corner: the plane mapping turns the other way and so receives -A.
struct CornerCase {
    int Corner;
    int X, Y;  // pointer, book coordinates
    int InsideX, InsideY;  // a point of the flap a few pixels from the turned corner
    bool Smooth;
};

class TurnedCornerTable : public TurnStepTest, public ::testing::WithParamInterface<CornerCase> { };

TEST_P(TurnedCornerTable, BackFaceCornerMeetsTheTurnedCorner)
{
    const CornerCase c = GetParam();
    MarkBackFaceCorners();
    ASSERT_EQ(Step(c.Corner, c.X, c.Y, c.Smooth), TurnFrame::Presented);
    EXPECT_EQ(WindowAt(c.InsideX, c.InsideY), Marker);
}

INSTANTIATE_TEST_SUITE_P(Engines, TurnedCornerTable,
    ::testing::Values(CornerCase{1, 600, 500, 607, 501, true}, CornerCase{1, 600, 500, 607, 501, false},
        CornerCase{4, 200, 500, 193, 501, true}, CornerCase{4, 200, 500, 193, 501, false}));

TEST_F(TurnStepTest, CornerNotPastItsStartDrawsNothing)
{
    const QImage before = FWindow.Image().copy();
    struct Case {
        int Corner, X, Y;
    };
    // The paper is 10..790 wide: a forward corner at or right of 790, a
    // backward one at or left of 10, and no corner at all are not lifted.
    for (const Case c : {Case{1, 790, 500}, Case{1, 900, 300}, Case{2, 795, 50}, Case{4, 10, 500}, Case{3, -40, 40},
             Case{0, 400, 300}}) {
        SCOPED_TRACE(c.Corner * 10000 + c.X);
        EXPECT_EQ(Step(c.Corner, c.X, c.Y, true), TurnFrame::NotDrawn);
    }
    EXPECT_EQ(FWindow.Image(), before);
}

TEST_F(TurnStepTest, FlatFlapComposesButLeavesTheWindowAlone)
{
    ASSERT_EQ(Step(1, 600, 500, false), TurnFrame::Presented);
    Fill(FWindow, 1024, 767, clGray);
    const QImage before = FWindow.Image().copy();
    // Level with the near edge the fold keeps the last step's Pt6, so the
    // flap's angle is exactly 0.
    EXPECT_EQ(Step(1, 500, 590, false), TurnFrame::Composed);
    EXPECT_EQ(FTrace.Angle, 0.0);
    EXPECT_EQ(FWindow.Image(), before);
    EXPECT_EQ(FromQRgb(FBookBuffer.Image().pixel(Left + 100, Top + 300)), CurLeftColor);
}

// A cover board turns without insets; a paper sheet is 10 pixels smaller.
struct InsetCase {
    int Page, Count, Corner, Inset;
};

class CoverInsetTable : public TurnStepTest, public ::testing::WithParamInterface<InsetCase> { };

TEST_P(CoverInsetTable, CoversTurnWholeHalves)
{
    const InsetCase c = GetParam();
    FSheet.CurrentPage = c.Page;
    FSheet.PageCount = c.Count;
    const bool forward = c.Corner <= 2;
    const int y = c.Corner == 1 || c.Corner == 4 ? 500 : 100;
    ASSERT_EQ(Step(c.Corner, forward ? 600 : 200, y, false), TurnFrame::Presented);
    EXPECT_EQ(FTrace.InsetX, c.Inset);
    EXPECT_EQ(FSheetBack.Width(), 400 - c.Inset);
    EXPECT_EQ(FSheetBack.Height(), 600 - 2 * c.Inset);
}

INSTANTIATE_TEST_SUITE_P(Sheets, CoverInsetTable,
    ::testing::Values(InsetCase{0, 5, 1, 0}, InsetCase{1, 5, 4, 0}, InsetCase{4, 5, 3, 0}, InsetCase{3, 5, 2, 0},
        InsetCase{2, 5, 1, 10}, InsetCase{2, 5, 3, 10}, InsetCase{1, 5, 1, 10}, InsetCase{3, 5, 4, 10}));

// A step turns only the part of the back face that the flap shows; the flap
// must still show exactly what the whole turned face, blitted through the
// flap polygon, would.
struct FlapCase {
    int Corner, X, Y;
    std::array<int, 4> Polygon;  // fold points of the flap blit, in its order
};

class WholeFaceTable : public TurnStepTest, public ::testing::WithParamInterface<FlapCase> { };

TEST_P(WholeFaceTable, PlaneFlapShowsTheWholeTurnedFace)
{
    const FlapCase c = GetParam();
    MarkBackFaceCorners();
    ASSERT_EQ(Step(c.Corner, c.X, c.Y, false), TurnFrame::Presented);
    const TurnStepTrace& t = FTrace;

    TBitmap sheet(FSheetBack);
    sheet.SetPixelFormat(TPixelFormat::Bit24);  // as the whole mapping takes it
    TBitmap turned;
    turned.SetPixelFormat(TPixelFormat::Bit24);
    TStretchBitmap whole([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    whole.Source = &sheet;
    whole.Target = &turned;
    whole.FillColor = clBlack;
    ASSERT_TRUE(whole.Rotate(static_cast<float>(-t.Angle)));
    std::vector<QPoint> polygon;
    for (const int i : c.Polygon) {
        const FoldPoint& p = FTrace.Points.Pt[i];
        polygon.emplace_back(static_cast<int>(std::nearbyint(p.X)) + Left, static_cast<int>(std::nearbyint(p.Y)) + Top);
    }
    TBitmap expected(FWindow);
    BlitThroughPolygon(expected, turned, polygon, t.DX, t.DY, t.SX, t.SY);
    EXPECT_EQ(FWindow.Image(), expected.Image());
}

INSTANTIATE_TEST_SUITE_P(Corners, WholeFaceTable,
    ::testing::Values(FlapCase{1, 600, 500, {4, 8, 7, 6}}, FlapCase{1, 300, 400, {4, 8, 7, 6}},
        FlapCase{4, 200, 500, {7, 8, 4, 6}}, FlapCase{2, 600, 100, {6, 4, 7, 8}}));

// The flap dragged beyond the book's top edge is shown outside the book; the
// rest of the surround stays see-through grey.
TEST_F(TurnStepTest, FlapOutsideTheBookIsPresented)
{
    Fill(FWindow, 1024, 767, clRed);
    ASSERT_EQ(Step(2, 650, -30, false), TurnFrame::Presented);
    EXPECT_EQ(WindowAt(652, -22), NextLeftColor);
    EXPECT_EQ(FromQRgb(FWindow.Image().pixel(3, 3)), clGray);
    EXPECT_EQ(FromQRgb(FWindow.Image().pixel(1000, 700)), clGray);
}

}  // namespace

namespace {

// A drag and an automatic turn redraw only what changed since the last step,
// and skip restoring what the step overwrites; every frame must still equal
// a frame drawn from scratch.
TEST_F(TurnStepTest, StepAfterStepMatchesAFreshFrame)
{
    MarkBackFaceCorners();
    TBitmap freshBuffer, freshWindow, freshSheet;
    Bitmap32 freshSrc;
    TStretchBitmap freshStretcher([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    TurnImages fresh = FImages;
    fresh.BookBuffer = &freshBuffer;
    fresh.SheetBack = &freshSheet;
    fresh.Stretcher = &freshStretcher;
    fresh.RotSrc32 = &freshSrc;
    Fill(freshBuffer, 1024, 767, clGray);
    Fill(freshWindow, 1024, 767, clGray);
    TTurnStep freshStep;
    // The fresh frame starts from a poisoned buffer: whatever a step fails to
    // draw shows. A write of a pixel's own value marks an image changed
    // without changing it.
    const TColor poison = RGBToColor(255, 0, 255);
    const auto touch = [](TBitmap& bitmap) {
        if (!bitmap.Empty())
            bitmap.ScanLine(0)[0] = bitmap.ScanLine(0)[0];
    };

    struct Move {
        int Corner, X, Y;
        bool Smooth;
        int Page = 2;  // 3: the back cover board turns, without insets
    };
    const Move moves[] = {{1, 760, 560, true}, {1, 600, 500, true}, {1, 650, -30, true}, {1, 500, 590, true},
        {1, 300, 400, true}, {1, 450, 380, false}, {1, 200, 560, false}, {1, 15, 585, false}, {4, 60, 560, false},
        {4, 350, 380, true}, {4, 700, 500, true}, {2, 600, 100, true}};
    // Then whole turns from each corner to the far side, frame after frame,
    // and part of the way back, as a page that falls back.
    std::vector<Move> sweeps(std::begin(moves), std::end(moves));
    const QPoint corners[] = {{790, 590}, {790, 10}, {10, 10}, {10, 590}};
    for (int corner = 1; corner <= 4; ++corner) {
        const QPoint from = corners[corner - 1];
        const QPoint to(800 - from.x(), 300);
        for (const int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 14, 12, 10, 8, 6})
            sweeps.push_back({corner, from.x() + (to.x() - from.x()) * i / 16, from.y() + (to.y() - from.y()) * i / 16,
                corner % 2 == 1});
    }
    // And a board low along the bottom edge, where the revealed page reaches
    // the book's last column and row from frame to frame, in either engine.
    for (int x = 780; x > 0; x -= 60)
        sweeps.push_back({1, x, 596, x % 120 == 0, 3});
    for (const Move& m : sweeps) {
        SCOPED_TRACE(testing::Message() << "corner " << m.Corner << " at " << m.X << ", " << m.Y);
        FSheet.Corner = static_cast<PageCorner>(m.Corner);
        FSheet.CurrentPage = m.Page;
        Fill(freshBuffer, 1024, 767, poison);
        touch(freshWindow);
        touch(freshSheet);
        const QImage before = FWindow.Image().copy();
        const TurnStepResult kept = FStep.MoveOneStep(FImages, FBook, FSheet, FWindow, Left + m.X, Top + m.Y, m.Smooth);
        const TurnStepResult drawn
            = freshStep.MoveOneStep(fresh, FBook, FSheet, freshWindow, Left + m.X, Top + m.Y, m.Smooth);
        ASSERT_EQ(kept.Frame, drawn.Frame);
        ASSERT_EQ(FWindow.Image(), freshWindow.Image());
        // The window changed only where the step says, so only that is shown again.
        const QRect presented = kept.Presented;
        QImage outside = FWindow.Image().copy();
        QImage outsideBefore = before;
        for (QImage* image : {&outside, &outsideBefore})
            QPainter(image).fillRect(presented, Qt::black);
        ASSERT_EQ(outside, outsideBefore);
    }
}

}  // namespace
