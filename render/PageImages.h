#pragma once

// The cached page images: every spread is rendered once through the plan
// component into a left and a right half-page bitmap, and the renderer keeps
// the previous, the current and the next spread so that a turn by one spread
// renders only one new one. Also the drawing of one spread with the
// see-through surround.
//
// All half pages are 32-bit TBitmaps of (SpreadWidth div 2) x SpreadHeight.

#include "platform/drawing/Colors.h"
#include "platform/drawing/Forward.h"
#include "render/SpreadIndex.h"

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>

class TCorvanPlan;

// The page colour from the template text that follows the template line's
// first comma: from its 9th character on, at most 255 characters, read as a
// hexadecimal number. Throws std::runtime_error when that is not a
// hexadecimal number that fits in a colour (an empty text included).
[[nodiscard]] TColor PageColourFromTemplate(const QString& templateText);

// Splits a rendered spread into its halves, each as wide and high as `left`
// and `right` already are. Spread 0 (the front cover, also the only spread of
// a book of one) keeps only its right half, the last spread only its left
// half; the other half is filled with `grey`. Parts the spread does not cover
// are grey as well.
void SplitSpread(const TBitmap& spread, int index, int pageCount, TColor grey, TBitmap& left, TBitmap& right);

// The six half-page bitmaps of the spreads around the current one.
struct HalfPages {
    TBitmap& PrevLeft;
    TBitmap& PrevRight;
    TBitmap& CurLeft;
    TBitmap& CurRight;
    TBitmap& NextLeft;
    TBitmap& NextRight;
};

// Renders spread `index` into `left` and `right`.
using SpreadRenderer = std::function<void(TBitmap& left, TBitmap& right, int index)>;

// What a spread that cannot be rendered shows: plain paper of `paper`, split
// into `left` and `right` as SplitSpread splits a rendered one.
void BlankSpread(int index, int pageCount, TColor paper, TColor grey, TBitmap& left, TBitmap& right);

// Brings the half pages up to date after `currentPage` changed by `lastMove`:
// Forward shifts Cur to Prev and Next to Cur and renders the new next spread;
// Backward shifts the other way and renders the new previous spread; a start
// or jump renders only the current spread, so that it shows at once, and
// leaves the neighbours to RenderNeighbours.
void UpdateHalfPages(
    const HalfPages& pages, SpreadMove lastMove, int currentPage, int pageCount, const SpreadRenderer& render);

// Renders the previous and then the next spread around `currentPage`, whose
// halves must be up to date; a neighbour that is the current spread or the
// other neighbour is copied, not rendered again.
void RenderNeighbours(const HalfPages& pages, int currentPage, int pageCount, const SpreadRenderer& render);

// Where a spread's script comes from: the shell expands entries, the plan
// component renders them.
struct SpreadSource {
    // Writes WorkingFolder + name + ".seb" from the book's compressed entry.
    std::function<void(const QString& name)> Expand;
    TCorvanPlan& Plan;
    QString WorkingFolder;  // ends with a separator
    const QStringList& PageList;
};

// Expands spread `index` and loads it into the plan; the ".seb" file is
// deleted afterwards, also when loading throws.
void LoadSpread(const SpreadSource& source, int index);

// Loads spread `index`, renders the plan through the file "0.bmp" in the
// working folder into `scratch` (the file is deleted at once) and splits it
// into `left` and `right`.
void RenderSpread(const SpreadSource& source, TBitmap& scratch, int index, TColor grey, TBitmap& left, TBitmap& right);

// Draws one spread into the window's canvas: fills the four strips around the
// book with `grey` (brush and pen stay grey afterwards), then copies `left` at
// `corner` and `right` beside it. Without images (nullptr) only the strips.
void DrawBook(TCanvas& canvas, QSize window, QPoint corner, TColor grey, const TBitmap* left, const TBitmap* right);
