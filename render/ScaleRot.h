#pragma once

// The blended rotation of the turning sheet's back face, used while the user
// drags a corner. The book window's ScaleRot method calls this.

#include "render/Forward.h"

// The see-through fill of the rotated image's surround: opaque $7F7F7F, one
// step darker than the window's transparent grey, so it stays visible.
inline constexpr unsigned ScaleRotFill = 0xFF7F7F7Fu;

// Turns Src by Alpha degrees into Dst. On the screen (y downward) a positive
// Alpha turns the picture counter-clockwise: the source's x-axis goes to
// (cos Alpha, -sin Alpha). The first and last row and column of Src become
// transparent (alpha 0, colour kept), so the turned edges blend into the
// fill. Dst takes the bounding box of the turned picture,
// Round(Sx) x Round(Sy) with Sx = |(W-1) cos| + |(H-1) sin| and
// Sy = |(W-1) sin| + |(H-1) cos|, filled with ScaleRotFill; each pixel whose
// inverse image lies inside Src takes the bilinear sample there, blended onto
// the fill by its alpha. Pixel centres lie on whole coordinates, so a turn by
// 0 degrees gives Src without its last row and column. Sides up to 32767
// pixels (positions are 16.16 fixed point).
void ScaleRot(Bitmap32& Src, Bitmap32& Dst, float Alpha);
