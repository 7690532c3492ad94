#pragma once

// The drawing primitives of one page-turn frame: the polygon-clipped block
// copies, the colour mix and the edge-smoothing line.

#include "platform/drawing/Forward.h"
#include "render/Forward.h"

#include <QPoint>

#include <span>

// Dest pixel (DX + i, DY + j) receives Src pixel (SX + i, SY + j) for every
// i, j within Dest's width and height whose Dest pixel lies inside the closed
// polygon (non-zero winding; a pixel is inside when its centre is). Pixels
// that would come from outside Src are left as they are. 24- and 32-bit
// bitmaps may be mixed. Dest's canvas clip is neither used nor changed.
void BlitThroughPolygon(
    TBitmap& Dest, const TBitmap& Src, std::span<const QPoint> Points, int DX, int DY, int SX, int SY);

// Copies Count pixels from row SY of Src, starting at column SX, to row DY of
// Dest, starting at column DX; 24- and 32-bit bitmaps may be mixed. The
// caller keeps both runs inside their bitmaps.
void CopyPixelRun(const TBitmap& Src, int SX, int SY, TBitmap& Dest, int DX, int DY, int Count);

// BlitThroughPolygon from the picture that ScaleRot would make, sampled only
// where the polygon needs it: the same pixels, without building the picture.
void BlitRotatedThroughPolygon(
    TBitmap& Dest, const ScaleRotSampler& Rotation, std::span<const QPoint> Points, int DX, int DY, int SX, int SY);

// Each of red, green and blue is Round(A * Weight + B * (1 - Weight)), halves
// to even; Weight 1 gives A, 0 gives B.
[[nodiscard]] TColor BlendColor(TColor A, TColor B, float Weight);

// An anti-aliased line from (X1, Y1) to (X2, Y2) in the mean colour of its two
// end pixels, blended into the canvas one pixel pair per step along the major
// axis. The start pixel is skipped when stepping in the positive direction.
// Pixels outside the canvas read as $FFFFFF and are not written.
void SmoothLine(TCanvas& Canvas, float X1, float Y1, float X2, float Y2);
