#include "render/PageImages.h"

#include "plan/CorvanPlan.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/GraphicsObjects.h"
#include "platform/drawing/Rect.h"
#include "platform/files/FileServices.h"

#include <QFile>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <stdexcept>

namespace {

// The temporary files of a render are gone when their scope ends, whatever
// happened; a file that is already gone is no error.
class RemoveOnExit {
public:
    explicit RemoveOnExit(QString path) : FPath(std::move(path)) { }
    ~RemoveOnExit() { QFile::remove(FPath); }
    RemoveOnExit(const RemoveOnExit&) = delete;
    RemoveOnExit& operator=(const RemoveOnExit&) = delete;

private:
    QString FPath;
};

void FillBitmap(TBitmap& bitmap, QRgb colour)
{
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(bitmap.ScanLine(y));
        std::fill(row, row + bitmap.Width(), colour);
    }
}

// Copies the target's size of pixels from column `fromX` of `spread` to (0, 0)
// of `target`; what the spread does not cover becomes `grey`.
void CopyHalf(const TBitmap& spread, int fromX, TBitmap& target, QRgb grey)
{
    const int width = std::clamp(spread.Width() - fromX, 0, target.Width());
    const int height = std::min(spread.Height(), target.Height());
    if (width < target.Width() || height < target.Height())
        FillBitmap(target, grey);
    for (int y = 0; y < height; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(spread.ScanLine(y)) + fromX;
        std::memcpy(target.ScanLine(y), in, static_cast<size_t>(width) * sizeof(QRgb));
    }
}

}  // namespace

TColor PageColourFromTemplate(const QString& templateText)
{
    const QString digits = templateText.mid(8, 255);
    bool ok = false;
    const uint value = digits.toUInt(&ok, 16);
    // toUInt accepts a "0x" prefix and surrounding blanks; a colour is bare digits.
    const bool bare = std::all_of(
        digits.begin(), digits.end(), [](QChar c) { return c.unicode() < 128 && std::isxdigit(c.unicode()) != 0; });
    if (!ok || !bare)
        throw std::runtime_error(QStringLiteral(
            "'%1' is not a valid page colour: the book index's template line needs a hexadecimal number there.")
                                     .arg(digits)
                                     .toStdString());
    return static_cast<TColor>(value);
}

void SplitSpread(const TBitmap& spread, int index, int pageCount, TColor grey, TBitmap& left, TBitmap& right)
{
    const QRgb key = ToQRgb(grey);
    const int half = left.Width();
    // The front cover is tested first, so a book of one spread is a cover.
    if (index == 0) {
        FillBitmap(left, key);
        CopyHalf(spread, half, right, key);
    } else if (index == pageCount - 1) {
        CopyHalf(spread, 0, left, key);
        FillBitmap(right, key);
    } else {
        CopyHalf(spread, 0, left, key);
        CopyHalf(spread, half, right, key);
    }
}

void BlankSpread(int index, int pageCount, TColor paper, TColor grey, TBitmap& left, TBitmap& right)
{
    const QRgb key = ToQRgb(grey);
    const QRgb blank = ToQRgb(paper);
    const bool frontCover = index == 0;
    const bool backCover = !frontCover && index == pageCount - 1;
    FillBitmap(left, frontCover ? key : blank);
    FillBitmap(right, backCover ? key : blank);
}

void UpdateHalfPages(
    const HalfPages& pages, SpreadMove lastMove, int currentPage, int pageCount, const SpreadRenderer& render)
{
    switch (lastMove) {
    case SpreadMove::Forward:
        pages.PrevLeft.Assign(pages.CurLeft);
        pages.PrevRight.Assign(pages.CurRight);
        pages.CurLeft.Assign(pages.NextLeft);
        pages.CurRight.Assign(pages.NextRight);
        render(pages.NextLeft, pages.NextRight, NextSpreadIndex(currentPage, pageCount));
        break;
    case SpreadMove::Backward:
        pages.NextLeft.Assign(pages.CurLeft);
        pages.NextRight.Assign(pages.CurRight);
        pages.CurLeft.Assign(pages.PrevLeft);
        pages.CurRight.Assign(pages.PrevRight);
        render(pages.PrevLeft, pages.PrevRight, PrevSpreadIndex(currentPage, pageCount));
        break;
    case SpreadMove::StartOrJump:
        render(pages.CurLeft, pages.CurRight, currentPage);
        break;
    }
}

void RenderNeighbours(const HalfPages& pages, int currentPage, int pageCount, const SpreadRenderer& render)
{
    // In a book of one or two spreads a neighbour is the current spread or the
    // other neighbour: the same index splits the same way, so a copy will do.
    const int previous = PrevSpreadIndex(currentPage, pageCount);
    const int next = NextSpreadIndex(currentPage, pageCount);
    if (previous == currentPage) {
        pages.PrevLeft.Assign(pages.CurLeft);
        pages.PrevRight.Assign(pages.CurRight);
    } else {
        render(pages.PrevLeft, pages.PrevRight, previous);
    }
    if (next == currentPage) {
        pages.NextLeft.Assign(pages.CurLeft);
        pages.NextRight.Assign(pages.CurRight);
    } else if (next == previous) {
        pages.NextLeft.Assign(pages.PrevLeft);
        pages.NextRight.Assign(pages.PrevRight);
    } else {
        render(pages.NextLeft, pages.NextRight, next);
    }
}

void LoadSpread(const SpreadSource& source, int index)
{
    if (index < 0 || index >= source.PageList.size())
        throw std::out_of_range(QStringLiteral("The book has no spread %1.").arg(index).toStdString());
    const QString& name = source.PageList[index];
    source.Expand(name);
    const QString path = PathInFolder(source.WorkingFolder, name + QStringLiteral(".seb"));
    const RemoveOnExit script(path);
    source.Plan.LoadFromFile(path);
}

void RenderSpread(const SpreadSource& source, TBitmap& scratch, int index, TColor grey, TBitmap& left, TBitmap& right)
{
    LoadSpread(source, index);
    {
        const QString file = source.WorkingFolder + QStringLiteral("0.bmp");
        const RemoveOnExit image(file);
        source.Plan.SaveToBitmapFile(file);
        scratch.LoadFromFile(file);
    }
    SplitSpread(scratch, index, static_cast<int>(source.PageList.size()), grey, left, right);
}

void DrawBook(TCanvas& canvas, QSize window, QPoint corner, TColor grey, const TBitmap* left, const TBitmap* right)
{
    canvas.Brush().SetBitmap(nullptr);
    canvas.Brush().SetStyle(TBrushStyle::Solid);
    canvas.Brush().SetColor(grey);
    canvas.Pen().SetColor(grey);
    const int w = window.width();
    const int h = window.height();
    const int l = corner.x();
    const int t = corner.y();
    // Each strip includes its left and top edge and excludes its right and
    // bottom one; they wipe whatever a turn step drew outside the book.
    canvas.FillRect(TRect(0, 0, w - 1, t));
    canvas.FillRect(TRect(0, h - t - 1, w - 1, h - 1));
    canvas.FillRect(TRect(0, 0, l, h - 1));
    canvas.FillRect(TRect(w - l - 1, 0, w - 1, h - 1));
    if (!left || !right)
        return;
    canvas.DrawImage(l, t, left->Image());
    canvas.DrawImage(l + left->Width(), t, right->Image());
}
