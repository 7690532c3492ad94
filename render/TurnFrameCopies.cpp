/*
 * Puts the book at rest back into the composition buffer and presents a finished frame on the
 * window, row by row, over only the column runs a RowRuns table marks. Both paint the see-through
 * grey outside the book with FillPixels, which writes 24- and 32-bit rows alike, and move book and
 * flap pixels with CopyPixelRun. RestoreBookAtRest runs before a frame is drawn into the buffer
 * and PresentRuns after it; the grey strips follow the book's drawing geometry, so they overlap
 * its last column and row, and PresentRuns copies those again.
 */
#include "render/TurnFrameCopies.h"

#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Colors.h"
#include "platform/drawing/PixelFill.h"
#include "render/PolygonSpans.h"
#include "render/RowRuns.h"
#include "render/TurnPrimitives.h"

#include <algorithm>
#include <array>

namespace {

int BytesPerPixel(const TBitmap& bitmap)
{
    // Only 24-bit bitmaps are packed three bytes per pixel; every other format is handled as
    // 32-bit QRgb.
    return bitmap.PixelFormat() == TPixelFormat::Bit24 ? 3 : 4;
}

// Fills [x1, x2) x [y1, y2) of `bitmap`, clipped to it.
void FillPixels(TBitmap& bitmap, int x1, int y1, int x2, int y2, TColor color)
{
    // Clipping can leave nothing, as can an inverted box; then no row is touched.
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, bitmap.Width());
    y2 = std::min(y2, bitmap.Height());
    if (x1 >= x2 || y1 >= y2)
        return;
    const int bytes = BytesPerPixel(bitmap);
    // The alpha byte is forced to opaque, so 32-bit pixels written here never show through.
    const QRgb rgb = ToQRgb(color) | 0xFF000000u;
    for (int y = y1; y < y2; ++y) {
        uchar* row = bitmap.ScanLine(y);
        if (bytes == 4) {
            FillPixelRun(reinterpret_cast<QRgb*>(row) + x1, x2 - x1, rgb);
        } else {
            // A packed row keeps red, green and blue in that byte order.
            for (int x = x1; x < x2; ++x) {
                row[3 * x] = static_cast<uchar>(qRed(rgb));
                row[3 * x + 1] = static_cast<uchar>(qGreen(rgb));
                row[3 * x + 2] = static_cast<uchar>(qBlue(rgb));
            }
        }
    }
}

// The four strips around the book that the see-through grey wipes, as the
// book is drawn: each includes its left and top edge and excludes its right
// and bottom one.
std::array<PixelBox, 4> SurroundStrips(int w, int h, int left, int top)
{
    // For a 800 by 600 window with left 20 and top 10 this gives rows 0 to 9 and 589 to 598, and
    // columns 0 to 19 and 779 to 798; column 799 and row 599 are never greyed.
    return {PixelBox{0, 0, w - 1, top}, PixelBox{0, h - top - 1, w - 1, h - 1}, PixelBox{0, 0, left, h - 1},
        PixelBox{w - left - 1, 0, w - 1, h - 1}};
}

}  // namespace

void RestoreBookAtRest(TBitmap& buffer, const TBitmap& curLeft, const TBitmap& curRight, int left, int top,
    const RowRuns& dirty, const RowRuns& covered)
{
    // Both pages are taken as curRight's height, and the right page as w wide; grey starts at left
    // + 2 * w.
    const int w = curRight.Width();
    const int h = curRight.Height();
    const QSize bufferSize(buffer.Width(), buffer.Height());
    struct Page {
        const TBitmap* Source;
        int X;  // where the page's column 0 lies
        PixelBox Box;
    };
    // Intersects two boxes; an empty result shows as Left >= Right or Top >= Bottom, which the
    // copy checks below reject.
    const auto clip = [](PixelBox a, const PixelBox& b) {
        return PixelBox{
            std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
    };
    const int rightX = left + curLeft.Width();
    const QSize leftSize(curLeft.Width(), curLeft.Height());
    // Each page's box is its half of the spread narrowed by BlitBox for that page placed at its
    // column and top in the buffer.
    const Page pages[] = {
        {&curLeft, left, clip({left, top, left + w, top + h}, BlitBox(bufferSize, leftSize, left, top, 0, 0))},
        {&curRight, rightX,
            clip({left + w, top, left + 2 * w, top + h}, BlitBox(bufferSize, {w, h}, rightX, top, 0, 0))},
    };
    // Rows above or below the book are grey over the whole run; book rows are grey left of the
    // spread and right of it, and take page pixels in between from source column a - page.X and
    // source row y - top.
    const auto restore = [&](int y, int x0, int x1) {
        x0 = std::max(x0, 0);
        x1 = std::min(x1, buffer.Width());
        if (x0 >= x1)
            return;
        if (y < top || y >= top + h) {
            FillPixels(buffer, x0, y, x1, y + 1, SeeThroughGrey);
            return;
        }
        FillPixels(buffer, x0, y, std::min(x1, left), y + 1, SeeThroughGrey);
        FillPixels(buffer, std::max(x0, left + 2 * w), y, x1, y + 1, SeeThroughGrey);
        for (const Page& page : pages) {
            const int a = std::max(x0, page.Box.Left);
            const int b = std::min(x1, page.Box.Right);
            if (y >= page.Box.Top && y < page.Box.Bottom && a < b)
                CopyPixelRun(*page.Source, a - page.X, y - top, buffer, a, y, b - a);
        }
    };
    // Rows beyond either the dirty table or the buffer are left alone.
    for (int y = 0; y < std::min(dirty.Rows(), buffer.Height()); ++y) {
        const RowRuns::Run run = dirty.At(y);
        const RowRuns::Run cover = covered.At(y);
        if (run.Empty())
            continue;
        if (cover.Empty()) {
            restore(y, run.Begin, run.End);
        } else {
            // The covered run is cut out of the dirty one: dirty [100, 500) with covered [200,
            // 300) restores [100, 200) and [300, 500); a cover lying past the run leaves the
            // second call empty.
            restore(y, run.Begin, std::min(run.End, cover.Begin));
            restore(y, std::max(run.Begin, cover.End), run.End);
        }
    }
}

void PresentRuns(TBitmap& window, const TBitmap& buffer, const RowRuns& area, const RowRuns& unchanged,
    const PixelBox& book, int left, int top, std::span<const QPoint> flap)
{
    const int ww = window.Width();
    const int wh = window.Height();
    const auto strips = SurroundStrips(ww, wh, left, top);
    // Each row's run is clipped to the window first; rows with nothing left are skipped.
    for (int y = 0; y < wh; ++y) {
        const RowRuns::Run run = area.At(y);
        const int x0 = std::max(run.Begin, 0);
        const int x1 = std::min(run.End, ww);
        if (x0 >= x1)
            continue;
        // Strips go first, so the book copy below overwrites the column and row where they reach
        // into it.
        for (const PixelBox& strip : strips)
            if (y >= strip.Top && y < strip.Bottom)
                FillPixels(window, std::max(x0, strip.Left), y, std::min(x1, strip.Right), y + 1, SeeThroughGrey);
        if (y >= book.Top && y < book.Bottom) {
            const int a = std::max(x0, book.Left);
            const int b = std::min(x1, book.Right);
            // The surround strips reach into the book's last column and row,
            // so what they wipe is copied again.
            const RowRuns::Run skip = y < wh - top - 1 ? unchanged.At(y) : RowRuns::Run{};
            const int skipFrom = std::max(skip.Begin, a);
            // With ww 800 and left 20 the skip never passes column 779, so columns 779 onward,
            // just greyed by the right strip, are copied again; rows from wh - top - 1 on, greyed
            // by the bottom strip, get no skip at all.
            const int skipTo = std::min({skip.End, b, ww - left - 1});
            // When the skip is empty the whole book part of the run is copied; otherwise only the
            // parts before and after it.
            if (skipFrom >= skipTo) {
                if (a < b)
                    CopyPixelRun(buffer, a, y, window, a, y, b - a);
            } else {
                if (a < skipFrom)
                    CopyPixelRun(buffer, a, y, window, a, y, skipFrom - a);
                if (skipTo < b)
                    CopyPixelRun(buffer, skipTo, y, window, skipTo, y, b - skipTo);
            }
        }
    }
    // The flap lies inside `area`, so only its part outside the book is left.
    ForEachPolygonSpan(
        flap, BlitBox({ww, wh}, {buffer.Width(), buffer.Height()}, 0, 0, 0, 0), [&](int y, int x0, int x1) {
            // Spans use window and buffer coordinates alike, as the zero offsets to BlitBox show;
            // a row outside the book takes its whole span.
            if (y < book.Top || y >= book.Bottom) {
                CopyPixelRun(buffer, x0, y, window, x0, y, x1 - x0);
                return;
            }
            // On book rows only the ends outside the book are copied: span [50, 900) with book
            // columns [100, 800) copies [50, 100) and [800, 900).
            const int beforeBook = std::min(x1, book.Left);
            if (x0 < beforeBook)
                CopyPixelRun(buffer, x0, y, window, x0, y, beforeBook - x0);
            const int afterBook = std::max(x0, book.Right);
            if (afterBook < x1)
                CopyPixelRun(buffer, afterBook, y, window, afterBook, y, x1 - afterBook);
        });
}
