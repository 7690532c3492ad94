#pragma once

// TStretchBitmap: the plane-mapping rotation used for every step of an
// automatic page turn. It copies the source rectangle of a 24-bit bitmap onto
// any parallelogram of another 24-bit bitmap, sampling the nearest source
// pixel along digital lines: one line of the target for the source's top row
// (the column table), one for its left column (the row table), and every
// target pixel reached by walking the column table from each point of the
// row table. Where a diagonal step of one line meets a diagonal step of the
// other, the walk would skip a pixel; those holes are filled from the mean of
// the neighbouring source positions. RotateThroughPolygon also reads and
// writes 32-bit pixels.

#include "platform/drawing/Colors.h"
#include "platform/drawing/Forward.h"
#include "render/Forward.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <functional>
#include <span>
#include <vector>

struct PixelBox;

// A parallelogram: Origin is the image of the source's top-left pixel, XEnd
// that of the last pixel of its top row, YEnd that of the last pixel of its
// left column; the fourth corner is XEnd + YEnd - Origin. Without AllowSkew
// the plane must be axis-aligned (XEnd.y = Origin.y, YEnd.x = Origin.x).
struct StretchPlane {
    bool AllowSkew = false;
    QPoint Origin;
    QPoint XEnd;
    QPoint YEnd;
};

// One point of a digital line: the move from the previous point (each of Dx
// and Dy -1, 0 or +1; (0, 0) for the first) and the source coordinate
// sampled there.
struct StepEntry {
    int Dx = 0;
    int Dy = 0;
    int Src = 0;
    bool operator==(const StepEntry&) const = default;
};

// Working values of one mapping. The tables keep their memory between
// mappings, so a turn allocates them once.
struct StretchWork {
    int SourceOriginX = 0;
    int SourceOriginY = 0;
    int SourceXEndX = 0;
    int SourceYEndY = 0;
    int SpanX = 0;  // source XEnd.x - Origin.x
    int SpanY = 0;  // source YEnd.y - Origin.y
    QPoint TargetOrigin;
    QPoint TargetXEnd;
    QPoint TargetYEnd;
    int TargetWidth = 0;
    int TargetHeight = 0;
    std::vector<StepEntry> Columns;
    std::vector<StepEntry> Rows;
};

class TStretchBitmap {
public:
    // Receives the text of a failed Execute check; the default shows it in a
    // message box.
    using ErrorReport = std::function<void(const QString& text)>;

    TStretchBitmap();
    explicit TStretchBitmap(ErrorReport report);

    // Maps the whole Source onto Target turned by Angle degrees about its
    // top-left pixel and runs Execute. On the screen (y downward) a positive
    // Angle turns the picture clockwise: the source's x-axis goes to
    // (cos Angle, sin Angle).
    bool Rotate(float Angle);
    // The size of the target Rotate(Angle) makes with AutoSize; empty
    // without a Source.
    [[nodiscard]] QSize RotatedSize(float Angle);
    // Draws into Dest what BlitThroughPolygon(Dest, T, Points, DX, DY, SX,
    // SY) would, T being the target Rotate(Angle) makes with AutoSize from
    // Source's pixels, without making T: only the pixels inside the polygon
    // are filled and mapped. Source and Dest may each be 24- or 32-bit
    // (32-bit to 32-bit is the fast case); Target, AutoSize and TargetClip
    // play no part. Checks Source's plane as Execute does (reporting a
    // failure and answering false, Dest untouched).
    bool RotateThroughPolygon(
        float Angle, TBitmap& Dest, std::span<const QPoint> Points, int DX, int DY, int SX, int SY);
    // Validates bitmaps and planes (reporting the first failure and answering
    // false, the target untouched), sizes the target when AutoSize, fills it
    // with FillColor and maps SourcePlane onto TargetPlane.
    bool Execute();
    // False (and the failure reported) when a plane without AllowSkew is not axis-aligned.
    bool CheckPlane(const StretchPlane& Plane);
    // Moves TargetPlane so that its bounding box starts at (0, 0); with
    // AutoSize the target takes the size of that box.
    void FitTarget();
    // FitTarget without touching the target: answers the size of the box.
    QSize FitTargetPlane();
    bool MapPlanes(const TBitmap& Source, TBitmap& Target, StretchWork& Work);
    // The digital line from (X0, Y0) to (X1, Y1), both ends included, with
    // source coordinates 0..Span spread evenly over its points.
    static void BuildSteps(int X0, int Y0, int X1, int Y1, int Span, std::vector<StepEntry>& Table);
    bool TransferPixels(const TBitmap& Source, TBitmap& Target, const StretchWork& Work);

    StretchWork Work;
    const TBitmap* Source = nullptr;  // not owned; 24-bit for Execute, 24- or 32-bit for RotateThroughPolygon
    TBitmap* Target = nullptr;  // not owned; must be 24-bit and not Source
    bool AutoSize = true;
    TColor FillColor = clWhite;
    // When not empty, Execute fills and maps only the target pixels inside
    // it and writes nothing else: a caller that shows only a part of the
    // turned picture spares the rest.
    QRect TargetClip;
    StretchPlane SourcePlane;
    StretchPlane TargetPlane;
    // The source column and row being copied when a mapping failed; 0 after a successful one.
    int FailColumn = 0;
    int FailRow = 0;

private:
    bool Fail(const QString& text);
    void SetRotationPlanes(float Angle);
    bool CheckSource();
    void LoadWork();
    static void BuildTables(StretchWork& Work);
    bool SourceReadsInside(const TBitmap& Source, const StretchWork& Work);
    void BuildWalks(const StretchWork& Work, qsizetype TargetStride, int TargetBytes, int SourceBytes);
    QRect FillPolygonRuns(
        TBitmap& Dest, std::span<const QPoint> Points, const PixelBox& Box, QPoint Shift, int Rows, bool& OneRunPerRow);
    template <typename Put>
    void WalkTarget(const TBitmap& Source, const StretchWork& Work, const QRect& Written, qsizetype TargetStride,
        int TargetBytes, int SourceBytes, Put put) const;

    ErrorReport FReport;
    // A point of a column-table walk relative to the walk's start, with its
    // byte offsets in the target and in the source row. Rebuilt per mapping,
    // memory kept.
    struct WalkPoint {
        int X;
        int Y;
        qsizetype TargetOffset;
        qsizetype SourceOffset;
    };
    std::vector<WalkPoint> FMainWalk;
    std::vector<WalkPoint> FHoleWalk;
    // The runs a polygon covers in each row of the turned picture, for
    // RotateThroughPolygon: the hull of a row's runs and where they lie in
    // FPolygonRuns. Memory kept.
    struct RowHull {
        int Left = 0;
        int Right = 0;  // one past the last column
        int FirstRun = 0;
        int RunCount = 0;
    };
    std::vector<RowHull> FRowHulls;
    std::vector<std::pair<int, int>> FPolygonRuns;
};
