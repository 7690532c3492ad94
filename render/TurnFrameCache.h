#pragma once

// What a page-turn frame leaves behind in the bitmaps it writes, so that the
// next frame crops, converts, restores and presents only what changes. Each
// part is trusted only while the images involved are unchanged since it was
// kept: QImage cache keys change with every write.

#include "platform/drawing/Forward.h"
#include "render/RowRuns.h"

#include <QPoint>
#include <QRect>
#include <QtGlobal>

class TurnFrameCache {
public:
    // SheetBack holds `face` cropped with these insets for this direction.
    [[nodiscard]] bool SheetHolds(const TBitmap& face, const TBitmap& sheet, QPoint inset, bool forward) const;
    void KeepSheet(const TBitmap& face, const TBitmap& sheet, QPoint inset, bool forward);
    void ForgetSheet() { FFace = 0; }

    // The blended rotation's source holds `sheet`'s pixels.
    [[nodiscard]] bool RotationSourceHolds(const TBitmap& sheet) const;
    void KeepRotationSource(const TBitmap& sheet);

    // Where `buffer` may differ from the book at rest (`book` on the window,
    // curLeft and curRight side by side): what the last frame drew, when the
    // buffer still holds it over the same spread, otherwise the whole buffer.
    // From here on the buffer counts as changed until KeepBuffer.
    const RowRuns& BufferToRestore(
        const TBitmap& buffer, const TBitmap& curLeft, const TBitmap& curRight, const QRect& book);
    // The buffer now holds a frame that differs from the book at rest within
    // `drawn`, and holds `page` placed at `at` within `pageHeld`.
    void KeepBuffer(const TBitmap& buffer, const TBitmap& curLeft, const TBitmap& curRight, const QRect& book,
        const RowRuns& drawn, const TBitmap& page, QPoint at, const RowRuns& pageHeld);
    // Where the buffer still holds `page` placed at `at` from the last frame;
    // none unless BufferToRestore found that frame.
    [[nodiscard]] const RowRuns* PageHeld(const TBitmap& page, QPoint at) const;

    // Where the window must be presented anew for a frame drawn within
    // `drawn`: that and what the last frame drew, when the window still
    // shows it, otherwise the whole window. From here on the window counts
    // as changed until KeepWindow.
    const RowRuns& WindowToPresent(const TBitmap& window, const QRect& book, const RowRuns& drawn);
    void KeepWindow(const TBitmap& window, const QRect& book, const RowRuns& drawn);
    // Whether WindowToPresent found the window showing the last frame.
    [[nodiscard]] bool WindowShowedLastFrame() const { return FWindowHeld; }
    // The window shows an older frame than the buffer holds.
    void ForgetWindow() { FWindow = 0; }

private:
    qint64 FFace = 0, FSheet = 0;  // 0: nothing kept
    QPoint FInset{-1, -1};
    bool FForward = false;
    qint64 FRotationSource = 0;
    qint64 FCurLeft = 0, FCurRight = 0, FBuffer = 0;
    QRect FBufferBook;
    RowRuns FBufferDirty;  // where the buffer may differ from the book at rest
    bool FBufferHeld = false;  // BufferToRestore found the last frame
    qint64 FPage = 0;
    QPoint FPageAt;
    RowRuns FPageHeld;  // where the buffer holds the page the last frame revealed
    qint64 FWindow = 0;
    QRect FWindowBook;
    RowRuns FWindowDirty;  // where the window may differ from the book at rest
    bool FWindowHeld = false;  // WindowToPresent found the last frame
};
