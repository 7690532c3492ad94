#pragma once

// One frame of the page curl. From the pointer and the grabbed corner it
// computes the fold, composes in BookBuffer the current spread, the page the
// flap lifted off and the flap showing the turned sheet's back face, smooths
// the flap's edges on request, and copies the book area together with the
// flap onto the window's image. It changes no book state.

#include "platform/Forward.h"
#include "render/FoldGeometry.h"
#include "render/Forward.h"
#include "render/RowRuns.h"
#include "render/ScaleRot.h"

#include <QPoint>
#include <QRect>

#include <array>

// The bitmaps a step reads and the ones it overwrites. The window owns them
// all; a step allocates nothing of its own once they have reached their sizes.
struct TurnImages {
    const TBitmap* PrevLeft = nullptr;
    const TBitmap* PrevRight = nullptr;
    const TBitmap* CurLeft = nullptr;
    const TBitmap* CurRight = nullptr;
    const TBitmap* NextLeft = nullptr;
    const TBitmap* NextRight = nullptr;
    TBitmap* BookBuffer = nullptr;    // window-sized composition buffer
    TBitmap* SheetBack = nullptr;     // back face of the turning sheet, cropped to the paper
    TBitmap* ScratchImage = nullptr;  // the back face as the plane mapping turned it
    TStretchBitmap* Stretcher = nullptr;
    Bitmap32* RotSrc32 = nullptr;     // the back face for the blended rotation
};

// The open book as the step sees it (window pixels).
struct TurnBook {
    int SpreadWidth = 0;
    int SpreadHeight = 0;
    int BookLeft = 0;
    int BookTop = 0;
    int PageInsetX = 10;
    int PageInsetY = 10;
    int CurrentPage = 0;
    int PageCount = 0;
    int TurnCorner = 0;       // 1 bottom-right, 2 top-right, 3 top-left, 4 bottom-left; 0 none
    bool Background = true;   // the menu's "Background": black around the plane-rotated sheet, else see-through grey
};

enum class TurnFrame {
    NotDrawn,   // no corner, no sheet, or the corner is not lifted
    Composed,   // BookBuffer holds the frame; the window was left alone (flap angle 0)
    Presented,  // the frame is on the window's image
};

// The values of the last step, kept for the caller and for checks.
struct TurnStepTrace {
    int InsetX = 0;
    int InsetY = 0;
    bool Flap = false;        // a flap image was placed
    double Angle = 0;         // A, degrees
    FoldPoint V;              // where the turned corner lies in the rotated image
    FoldPoint Off;            // V - Pt4
    int DX = 0, DY = 0, SX = 0, SY = 0;
    int RotatedWidth = 0, RotatedHeight = 0;
    std::array<QPoint, 4> FlapPolygon{};  // Pt4, Pt6, Pt7, Pt8 in window pixels
    QRect Presented;          // the part of the window the step may have changed
};

class TTurnStep {
public:
    // One frame with the pointer at window point (X, Y). UseSmoothRotation
    // selects the blended rotation and the smoothed flap edges; otherwise the
    // plane mapping of the Stretcher. Window is the window's image.
    TurnFrame MoveOneStep(const TurnImages& Images, const TurnBook& Book, TBitmap& Window, int X, int Y,
                          bool UseSmoothRotation);

    // The fold of the last step; it keeps its values between steps.
    [[nodiscard]] const FoldPointTable& Points() const { return FPoints; }
    [[nodiscard]] const TurnStepTrace& Trace() const { return FTrace; }

private:
    // What a step leaves behind, so that the next one restores and presents
    // only the rows and columns that change. Each part is trusted only while
    // the images involved are unchanged since (QImage cache keys change with
    // every write).
    struct Kept {
        qint64 Face = 0, Sheet = 0;  // back face cropped into SheetBack
        int Inset = -1;
        bool Forward = false;
        qint64 RotSource = 0;        // SheetBack copied into RotSrc32
        qint64 CurLeft = 0, CurRight = 0, Buffer = 0;
        QRect BufferGeometry;        // BookLeft, BookTop, SpreadWidth, SpreadHeight
        RowRuns BufferDirty;         // where BookBuffer may differ from the current spread
        qint64 Window = 0;
        QRect WindowGeometry;
        RowRuns WindowDirty;         // where the window may differ from the book at rest
    };

    FoldPointTable FPoints;
    TurnStepTrace FTrace;
    Kept FKept;
    // Working sets of one step, kept for their memory.
    ScaleRotSampler FRotation;
    RowRuns FCovered;  // what the step's blits overwrite in BookBuffer
    RowRuns FDirty;    // where the step's frame differs from the book at rest
};

