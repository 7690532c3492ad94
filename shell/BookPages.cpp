// Opening the book and keeping its page images: the book window's side of the
// page renderer. The renderer itself (render/PageImages) knows nothing of the
// window; here it gets the entry expansion, the plan component and the
// window's bitmaps.

#include "shell/Unit1.h"

#include "plan/CorvanPlan.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/GraphicsObjects.h"
#include "render/BookGeometry.h"
#include "render/PageComponent.h"
#include "render/PageImages.h"
#include "shell/FileTools.h"
#include "shell/FrameLog.h"
#include "shell/GeneralHandler.h"

#include <QTimer>

#include <stdexcept>

namespace {

// Restores a flag when the scope ends, also by an exception.
class FlagScope {
public:
    explicit FlagScope(bool& flag) : FFlag(flag) { FFlag = true; }
    ~FlagScope() { FFlag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;

private:
    bool& FFlag;
};

}  // namespace

// The component renders and never edits: read-only, hidden until a spread
// other than the front cover is current, with the empty plan a book starts from.
void TFrm_Main::CreateHidden_pages()
{
    Hidden_pages = new TCorvanPlan(this);
    Hidden_pages->setVisible(false);
    // Corner peeks follow the pointer over the live page too.
    Hidden_pages->setMouseTracking(true);
    Hidden_pages->OnMouseDown = [this](TCorvanPlan&, Qt::MouseButton button, TShiftState, int x, int y) {
        Hidden_pagesMouseDown(button, x, y);
    };
    Hidden_pages->OnMouseMove
        = [this](TCorvanPlan&, Qt::MouseButton, TShiftState, int x, int y) { Hidden_pagesMouseMove(x, y); };
    Hidden_pages->OnMouseUp = [this](TCorvanPlan&, Qt::MouseButton button, TShiftState, int x, int y) {
        Hidden_pagesMouseUp(button, x, y);
    };
    Hidden_pages->OnObjectMouseEnter = [this](TCorvanPlan&, TPlanObject& obj) { Hidden_pagesObjectMouseEnter(obj); };
    Hidden_pages->OnObjectMouseLeave = [this](TCorvanPlan&, TPlanObject& obj) { Hidden_pagesObjectMouseLeave(obj); };
    SetUpPageComponent(*Hidden_pages);
}

SpreadSource TFrm_Main::Source()
{
    return {[this](const QString& name) { ExpandEntry(WorkingFolder, name, FToldEntries); }, *Hidden_pages,
        WorkingFolder, PageList};
}

// The book is centred in the window, the component covers it exactly.
void TFrm_Main::OpenBook()
{
    const QSize book = OpenBookInPlan(
        *Hidden_pages, [&] { LoadSpread(Source(), 0); }, TemplateText);
    Geometry.SpreadWidth = book.width();
    Geometry.SpreadHeight = book.height();
    const QPoint topLeft = CentredBookTopLeft(size(), QSize(Geometry.SpreadWidth, Geometry.SpreadHeight));
    Geometry.BookLeft = topLeft.x();
    Geometry.BookTop = topLeft.y();
    Hidden_pages->setGeometry(Geometry.BookRect());
    Hidden_pages->SetTransparent(true);
    FPages.SizeHalfPages(QSize(Geometry.SpreadWidth / 2, Geometry.SpreadHeight));
    // The window is not shown yet: its image must already have the window's
    // size for the renders, which paint the window beneath the plan.
    FPages.FitWindowImage(size());
    FOpenFailure = PreparePagesKeepingFailure();
}

void TFrm_Main::PreparePages()
{
    if (const std::exception_ptr failure = PreparePagesKeepingFailure())
        std::rethrow_exception(failure);
}

// A damaged spread must not take the book with it: it shows as blank paper,
// the neighbours still render, and its failure is told once, not at every
// turn that passes it.
class TFrm_Main::NewSpreadFailure {
public:
    explicit NewSpreadFailure(std::set<int>& reported) : FReported(reported) { }
    // Called in a catch block: keeps the failure being handled.
    void Keep(int index)
    {
        if (FReported.insert(index).second && !FFirst)
            FFirst = std::current_exception();
    }
    [[nodiscard]] std::exception_ptr First() const { return FFirst; }

private:
    std::set<int>& FReported;
    std::exception_ptr FFirst;
};

std::exception_ptr TFrm_Main::PreparePagesKeepingFailure()
{
    NewSpreadFailure failures(FReportedSpreads);
    bool currentFailed = false;
    UpdateHalfPages(FPages.Halves(), LastMove, CurrentPage, PageCount, [&](TBitmap& left, TBitmap& right, int index) {
        if (!RenderOrBlank(left, right, index, failures) && index == CurrentPage)
            currentFailed = true;
    });
    // A start or jump rendered only the current spread, which the component
    // now holds; a turn rendered a neighbour into it.
    FNeighboursDue = LastMove == SpreadMove::StartOrJump;
    if (!FNeighboursDue || currentFailed)
        LoadCurrentSpread(failures);
    // The front cover's left half must stay see-through.
    Hidden_pages->setVisible(CurrentPage > 0);
    return failures.First();
}

void TFrm_Main::RenderNeighboursIfDue()
{
    if (!FNeighboursDue || !FPages.Holds())
        return;
    FNeighboursDue = false;
    NewSpreadFailure failures(FReportedSpreads);
    bool rendered = false;
    RenderNeighbours(FPages.Halves(), CurrentPage, PageCount, [&](TBitmap& left, TBitmap& right, int index) {
        RenderOrBlank(left, right, index, failures);
        rendered = true;
    });
    if (rendered)
        LoadCurrentSpread(failures);
    NoteFrameEvent("neighbours");
    // Told once the event at hand is done: a turn must not stop for a box.
    if (const std::exception_ptr failure = failures.First())
        QTimer::singleShot(0, this, [this, failure] { RunGuarded(this, [&] { std::rethrow_exception(failure); }); });
}

bool TFrm_Main::RenderOrBlank(TBitmap& left, TBitmap& right, int index, NewSpreadFailure& failures)
{
    try {
        RenderSpread(left, right, index);
        return true;
    } catch (const std::exception&) {
        BlankSpread(index, PageCount, Hidden_pages->Color(), TransparentColorValue, left, right);
        failures.Keep(index);
        return false;
    }
}

void TFrm_Main::LoadCurrentSpread(NewSpreadFailure& failures)
{
    try {
        LoadSpread(Source(), CurrentPage);
    } catch (const std::exception&) {
        // A neighbour's objects and links must not stand in for the damaged spread.
        Hidden_pages->Clear();
        failures.Keep(CurrentPage);
    }
}

void TFrm_Main::RenderSpread(TBitmap& left, TBitmap& right, int index)
{
    const FlagScope rendering(FRenderingSpread);
    ::RenderSpread(Source(), FPages.Scratch(), index, TransparentColorValue, left, right);
}

void TFrm_Main::DrawBook(BookDrawMode mode)
{
    if (mode == BookDrawMode::Next || mode == BookDrawMode::Previous)
        RenderNeighboursIfDue();
    FPages.DrawBook(mode, BookOnWindow());
}

void TFrm_Main::BookDraw(BookDrawMode mode)
{
    DrawBook(mode);
    ShowDrawnImage();
}

void TFrm_Main::ShowDrawnImage(const QRect& changed)
{
    const QRect area = changed.isNull() ? rect() : changed;
    TBitmap& image = WindowImage();
    image.Canvas().Release();
    // The shape first: the paint reaches only pixels inside it.
    FSeeThrough.UpdateMaskWithin(image.Image(), area);
    const FlagScope asDrawn(FShowAsDrawn);
    repaint(area);
}

void TFrm_Main::FormPaint()
{
    DrawBook(BookDrawMode::Current);
}

WindowPlace TFrm_Main::BookOnWindow() const
{
    return {size(), QPoint(Geometry.BookLeft, Geometry.BookTop)};
}

TBitmap& TFrm_Main::WindowImage()
{
    return FPages.WindowImage(BookOnWindow());
}
