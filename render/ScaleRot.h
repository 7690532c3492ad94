#pragma once

// The blended rotation of the turning sheet's back face, used while the user
// drags a corner. The book window's ScaleRot method calls this.

#include "render/Forward.h"

struct BilinearWalk;

#include <QRgb>

#include <cstdint>
#include <vector>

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

// The picture ScaleRot makes, computed only where it is needed: a frame of
// the page curl shows a part of it, and sampling just that part spares
// building the rest. Every pixel equals ScaleRot's. The row table keeps its
// memory between turns.
class ScaleRotSampler {
public:
    ScaleRotSampler();

    // Prepares the turn of Src by Alpha degrees. Src's first and last row and
    // column become transparent as with ScaleRot; Src must stay unchanged
    // while rows are sampled.
    void Prepare(Bitmap32& Src, float Alpha);

    // The size of ScaleRot's Dst.
    [[nodiscard]] int Width() const { return FWidth; }
    [[nodiscard]] int Height() const { return FHeight; }

    // Pixels X0 .. X1 - 1 of row Y into Out[0 .. X1 - X0), every one opaque;
    // 0 <= Y < Height, 0 <= X0 <= X1 <= Width.
    void SampleRow(int Y, int X0, int X1, QRgb* Out) const;

    // The inner loop: the fastest the processor runs unless one is set
    // (tests set each in turn to compare them).
    using RowKernel = void (*)(const BilinearWalk& walk, QRgb* out, int count);
    void SetKernel(RowKernel kernel) { FKernel = kernel; }

private:
    // A row's sampled pixels Lo..Hi and its inverse image at x = 0 (16.16).
    struct Span {
        std::int64_t U0 = 0;
        std::int64_t V0 = 0;
        int Lo = 0;
        int Hi = -1;
    };

    std::vector<Span> FSpans;
    RowKernel FKernel;
    const QRgb* FSource = nullptr;
    int FStride = 0;
    std::int32_t FStepU = 0;
    std::int32_t FStepV = 0;
    int FWidth = 0;
    int FHeight = 0;
};
