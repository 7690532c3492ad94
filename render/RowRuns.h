#pragma once

// One run of columns per row of a picture. A page-turn frame keeps two kinds:
// where it wrote (a run holds at least every pixel written in its row) and
// what it is sure to overwrite (a run holds only pixels that will be). With
// them the next frame restores and presents only what changes, and a run
// per row follows the slanted flap far closer than a bounding box.

#include <QPoint>
#include <QRect>

#include <span>
#include <vector>

struct PixelBox;

class RowRuns {
public:
    struct Run {
        int Begin = 0;  // first column
        int End = 0;  // one past the last column
        [[nodiscard]] bool Empty() const { return Begin >= End; }
    };

    // `rows` rows, every run empty.
    void Reset(int rows);
    // Every row of the box holds at least the box's columns.
    void WidenToBox(const PixelBox& box);
    // Row y holds at least [begin, end) (the run becomes the hull of both).
    void Widen(int y, int begin, int end);
    // Every pixel whose centre lies within `margin` pixels (along either
    // axis) of the polygon, edges included.
    void WidenByPolygon(std::span<const QPoint> points, int margin);
    // Row by row, at least what either holds.
    void WidenBy(const RowRuns& other);
    // Row by row, takes away what `other` holds; where that would leave two
    // pieces, keeps the longer.
    void Remove(const RowRuns& other);
    // Adds [begin, end) to row y where the result is still one run of
    // covered pixels (the two touch or overlap); otherwise keeps the longer.
    void Cover(int y, int begin, int end);

    [[nodiscard]] int Rows() const { return static_cast<int>(FRuns.size()); }
    // The smallest rectangle holding every run; empty when all are.
    [[nodiscard]] QRect Bounds() const;
    // An empty run outside the rows.
    [[nodiscard]] Run At(int y) const { return y >= 0 && y < Rows() ? FRuns[static_cast<size_t>(y)] : Run{}; }

private:
    std::vector<Run> FRuns;
};
