#pragma once

// One frame of the page curl. From the pointer and the grabbed corner it
// computes the fold, composes in BookBuffer the current spread, the page the
// flap lifted off and the flap showing the turned sheet's back face, smooths
// the flap's edges on request, and copies the book area together with the
// flap onto the window's image. It changes no book state.

#include "platform/drawing/Forward.h"
#include "render/BookGeometry.h"
#include "render/FoldGeometry.h"
#include "render/Forward.h"
#include "render/PageCorner.h"
#include "render/RowRuns.h"
#include "render/ScaleRot.h"
#include "render/TurnFrameCache.h"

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
    TBitmap* BookBuffer = nullptr;  // window-sized composition buffer
    TBitmap* SheetBack = nullptr;  // back face of the turning sheet, cropped to the paper
    TStretchBitmap* Stretcher = nullptr;
    Bitmap32* RotSrc32 = nullptr;  // the back face for the blended rotation
};

// The sheet that turns: the corner it is grabbed by and the spread it turns
// from (a cover board has no insets), with what shows around it.
struct TurnSheet {
    PageCorner Corner = PageCorner::None;
    int CurrentPage = 0;
    int PageCount = 0;
    bool Background = true;  // the menu's "Background": black around the plane-rotated sheet, else see-through grey
};

enum class TurnFrame {
    NotDrawn,  // no corner, no sheet, or the corner is not lifted
    Composed,  // BookBuffer holds the frame; the window was left alone (flap angle 0)
    Presented,  // the frame is on the window's image
};

struct TurnStepResult {
    TurnFrame Frame = TurnFrame::NotDrawn;
    QRect Presented;  // the part of the window the step may have changed; empty unless presented
};

// The values of a step, written for checks when a trace is observed.
struct TurnStepTrace {
    FoldPointTable Points;  // the fold
    int InsetX = 0;
    int InsetY = 0;
    bool Flap = false;  // a flap image was placed
    double Angle = 0;  // A, degrees
    FoldPoint V;  // where the turned corner lies in the rotated image
    FoldPoint Off;  // V - Pt4
    int DX = 0, DY = 0, SX = 0, SY = 0;
    int RotatedWidth = 0, RotatedHeight = 0;
};

class TTurnStep {
public:
    // One frame with the pointer at window point (X, Y). UseSmoothRotation
    // selects the blended rotation and the smoothed flap edges; otherwise the
    // plane mapping of the Stretcher. Window is the window's image.
    TurnStepResult MoveOneStep(const TurnImages& Images, const BookGeometry& Book, const TurnSheet& Sheet,
        TBitmap& Window, int X, int Y, bool UseSmoothRotation);

    // From now on every step that begins writes its values into `trace`
    // (none: no step writes any).
    void Observe(TurnStepTrace* trace) { FObserver = trace; }

private:
    struct Revealed;
    struct Flap;

    // The phases of a step, in order.
    bool PrepareSheet(const TurnImages& Images, const TurnSheet& Sheet, bool Forward, QPoint Inset);
    bool LiftCorner(const BookGeometry& Book, PageCorner Corner, QPoint Inset, int X, int Y);
    Flap TurnFlap(
        const TurnImages& Images, const BookGeometry& Book, PageCorner Corner, QPoint Inset, bool UseSmoothRotation);
    void ComposeBase(const TurnImages& Images, const BookGeometry& Book, const Revealed& Page, const Flap& Flap);
    void ComposeFlap(const TurnImages& Images, const BookGeometry& Book, const Flap& Flap, bool UseSmoothRotation);
    void KeepDrawn(const TurnImages& Images, const BookGeometry& Book, const Revealed& Page, const Flap& Flap,
        const std::array<QPoint, 4>& Outline, const TBitmap& Window);
    QRect Present(
        const TBitmap& Buffer, const BookGeometry& Book, TBitmap& Window, const std::array<QPoint, 4>& Outline);
    // Writes the step's values for an observer; `flap` is none when the step ended before it.
    void Report(QPoint Inset, const Flap* Flap) const;

    // The fold of the last step; it keeps its values between steps.
    FoldPointTable FPoints;
    TurnStepTrace* FObserver = nullptr;
    TurnFrameCache FCache;
    // Working sets of one step, kept for their memory.
    ScaleRotSampler FRotation;
    RowRuns FCovered;  // what the step's blits overwrite in BookBuffer
    RowRuns FDirty;  // where the step's frame differs from the book at rest
    RowRuns FRevealed;  // where the step's buffer holds the revealed page
    RowRuns FUnchanged;  // where the step found the revealed page already in the buffer
    RowRuns FFlapArea;  // where the flap and its smoothed edges may reach
};
