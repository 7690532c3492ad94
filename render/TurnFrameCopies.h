#pragma once

// The copies of a page-turn frame that follow what changed, one run of
// columns per row: putting the book at rest back into the composition
// buffer before a frame, and presenting the buffer on the window after it.

#include "platform/drawing/Forward.h"

#include <QPoint>

#include <span>

class RowRuns;
struct PixelBox;

// Puts the book at rest back into `buffer` wherever `dirty` says it may
// differ, except where `covered` says the frame overwrites it anyway: the
// current spread (curLeft and curRight side by side at (left, top)) inside
// the book, the see-through grey around it, so that no flap pixel of an
// earlier frame lingers beside this frame's flap.
void RestoreBookAtRest(TBitmap& buffer, const TBitmap& curLeft, const TBitmap& curRight, int left, int top,
    const RowRuns& dirty, const RowRuns& covered);

// Presents the frame within `area`: the grey surround strips (as the book
// is drawn, each including its left and top edge and excluding its right
// and bottom one), the `book` rectangle from the buffer except where
// `unchanged` says the window already shows it, then the flap polygon from
// the buffer. The flap must lie inside `area`.
void PresentRuns(TBitmap& window, const TBitmap& buffer, const RowRuns& area, const RowRuns& unchanged,
    const PixelBox& book, int left, int top, std::span<const QPoint> flap);
