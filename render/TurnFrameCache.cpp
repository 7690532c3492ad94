/*
 * Records the QImage cache keys of the bitmaps the last page-turn frame read and wrote, so a
 * caller can tell whether the cropped sheet, the rotation source, the buffer and the window still
 * hold what that frame left. A zero key means nothing kept. BufferToRestore and WindowToPresent
 * clear their key before returning, so each frame must call KeepBuffer or KeepWindow after
 * writing, or the next frame treats that whole bitmap as changed.
 */
#include "render/TurnFrameCache.h"

#include "platform/drawing/Bitmap.h"
#include "render/PolygonSpans.h"

namespace {

// Qt gives an image a new cache key on every write, so equal keys mean untouched pixels.
qint64 Key(const TBitmap& bitmap)
{
    return bitmap.Image().cacheKey();
}

}  // namespace

bool TurnFrameCache::SheetHolds(const TBitmap& face, const TBitmap& sheet, QPoint inset, bool forward) const
{
    return FFace != 0 && FFace == Key(face) && FSheet == Key(sheet) && FInset == inset && FForward == forward;
}

void TurnFrameCache::KeepSheet(const TBitmap& face, const TBitmap& sheet, QPoint inset, bool forward)
{
    FFace = Key(face);
    FSheet = Key(sheet);
    FInset = inset;
    FForward = forward;
}

bool TurnFrameCache::RotationSourceHolds(const TBitmap& sheet) const
{
    return FRotationSource == Key(sheet);
}

void TurnFrameCache::KeepRotationSource(const TBitmap& sheet)
{
    FRotationSource = Key(sheet);
}

const RowRuns& TurnFrameCache::BufferToRestore(
    const TBitmap& buffer, const TBitmap& curLeft, const TBitmap& curRight, const QRect& book)
{
    // The row count must also match, so that a resized buffer never reuses a run table of another
    // height.
    const bool kept = FBuffer != 0 && FBuffer == Key(buffer) && FCurLeft == Key(curLeft) && FCurRight == Key(curRight)
        && FBufferBook == book && FBufferDirty.Rows() == buffer.Height();
    FBuffer = 0;
    FBufferHeld = kept;
    if (!kept) {
        // Unknown contents: every row is marked across the buffer's full width.
        FBufferDirty.Reset(buffer.Height());
        FBufferDirty.WidenToBox({0, 0, buffer.Width(), buffer.Height()});
    }
    return FBufferDirty;
}

void TurnFrameCache::KeepBuffer(const TBitmap& buffer, const TBitmap& curLeft, const TBitmap& curRight,
    const QRect& book, const RowRuns& drawn, const TBitmap& page, QPoint at, const RowRuns& pageHeld)
{
    FPage = Key(page);
    FPageAt = at;
    FPageHeld = pageHeld;
    FBuffer = Key(buffer);
    FCurLeft = Key(curLeft);
    FCurRight = Key(curRight);
    FBufferDirty = drawn;
    FBufferBook = book;
}

const RowRuns* TurnFrameCache::PageHeld(const TBitmap& page, QPoint at) const
{
    // FBufferHeld is set only by the latest BufferToRestore, so this answers nothing before that
    // call has found the last frame intact.
    const bool held
        = FBufferHeld && FPage != 0 && FPage == Key(page) && FPageAt == at && FPageHeld.Rows() == FBufferDirty.Rows();
    return held ? &FPageHeld : nullptr;
}

const RowRuns& TurnFrameCache::WindowToPresent(const TBitmap& window, const QRect& book, const RowRuns& drawn)
{
    const bool kept
        = FWindow != 0 && FWindow == Key(window) && FWindowBook == book && FWindowDirty.Rows() == drawn.Rows();
    FWindow = 0;
    FWindowHeld = kept;
    if (kept) {
        // The last frame's flap must be erased and this one shown, so both areas are presented.
        FWindowDirty.WidenBy(drawn);
    } else {
        FWindowDirty.Reset(drawn.Rows());
        FWindowDirty.WidenToBox({0, 0, window.Width(), window.Height()});
    }
    return FWindowDirty;
}

void TurnFrameCache::KeepWindow(const TBitmap& window, const QRect& book, const RowRuns& drawn)
{
    FWindow = Key(window);
    FWindowBook = book;
    FWindowDirty = drawn;
}
