// Painting the plan: onto its own control, onto any canvas, into a bitmap and
// a BMP file.

#include "plan/CorvanPlan.h"

#include "plan/objects/PlanObject.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Graphic.h"
#include "platform/drawing/Region.h"
#include "platform/images/Picture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QtGlobal>

#include <algorithm>
#include <exception>

void TPlanLayer::Draw(TCanvas& canvas, int width, int height) const
{
    if (FOwner.UpdateCount() > 0 || !FVisible)
        return;
    for (const auto& object : FObjects)
        if (!object->Parent())
            object->Draw(canvas, width, height);
}

namespace {

// The parent's picture beneath `control`, shifted so the control's top-left
// lands on the canvas origin: the parent's own background and painting, then
// each visible sibling that comes before the control and overlaps it. Only
// the part inside the canvas's clip is rendered.
void PaintParentImage(TCanvas& canvas, const QWidget& control)
{
    QWidget* parent = control.parentWidget();
    if (!parent)
        return;
    const QRect area = control.geometry() & parent->rect() & canvas.ClipRect().ToQRect().translated(control.pos());
    if (area.isEmpty())
        return;
    QPainter& painter = canvas.Painter();
    const QPoint offset = -control.pos();
    parent->render(&painter, offset + area.topLeft(), QRegion(area), QWidget::DrawWindowBackground);
    for (QObject* child : parent->children()) {
        if (child == &control)
            break;
        auto* sibling = qobject_cast<QWidget*>(child);
        if (!sibling || !sibling->isVisibleTo(parent) || sibling->isWindow())
            continue;
        const QRect overlap = sibling->geometry() & area;
        if (overlap.isEmpty())
            continue;
        sibling->render(&painter, offset + overlap.topLeft(), QRegion(overlap.translated(-sibling->pos())),
            QWidget::DrawWindowBackground | QWidget::DrawChildren);
    }
}

}  // namespace

void TCorvanPlan::PaintTo(TCanvas& canvas, int width, int height)
{
    if (FDestroying || FUpdateCount > 0)
        return;
    TCanvasLock lock(canvas);

    canvas.SetFont(*FFont);
    canvas.SetPen(*FPen);
    canvas.SetBrush(*FBrush);
    canvas.Brush().SetColor(FColor);
    canvas.Brush().SetStyle(TBrushStyle::Solid);
    canvas.FillRect(canvas.ClipRect());

    if (FTransparent)
        PaintParentImage(canvas, *this);

    // The control's own size: every caller paints at that size, and the
    // picture is not meant to scale with larger targets.
    if (!FBackgroundPicture->Empty())
        canvas.StretchDraw(TRect(0, 0, this->width(), this->height()), *FBackgroundPicture->Graphic());

    if (FLayers->Count() == 0)
        return;
    for (int i = 0; i < FLayers->Count(); ++i) {
        const TPlanLayer& layer = FLayers->Layers(i);
        if (&layer != FCurrentLayer && layer.Visible())
            layer.Draw(canvas, width, height);
    }
    if (FCurrentLayer && FCurrentLayer->Visible())
        FCurrentLayer->Draw(canvas, width, height);
}

void TCorvanPlan::paintEvent(QPaintEvent* event)
{
    TCanvas canvas(static_cast<QPaintDevice*>(this));
    // Qt shows nothing outside the event's region; clipping the canvas to it
    // as well lets shapes, text and the parent's picture outside skip their
    // work, so an animation tick costs its own area, not the page's.
    const TRegion dirty(event->region());
    canvas.SelectClipRegion(&dirty);
    try {
        PaintTo(canvas, width(), height());
        canvas.Release();
        DoAfterPaint();
    } catch (const std::exception& ex) {
        // A message box here would repaint and fail again, box after box.
        canvas.Release();
        qWarning("Plan painting failed: %s", ex.what());
    }
}

std::unique_ptr<TBitmap> TCorvanPlan::RenderToBitmap()
{
    auto bitmap = std::make_unique<TBitmap>(width(), height());
    PaintTo(bitmap->Canvas(), bitmap->Width(), bitmap->Height());
    bitmap->Canvas().Release();
    return bitmap;
}

std::unique_ptr<TBitmap> TCorvanPlan::RenderToBitmapInBands(int bands, const TBandDone& bandDone)
{
    auto bitmap = std::make_unique<TBitmap>(width(), height());
    const int rows = bitmap->Height();
    bands = std::clamp(bands, 1, std::max(1, rows));
    TCanvas& canvas = bitmap->Canvas();
    for (int band = 0; band < bands; ++band) {
        const int top = rows * band / bands;
        const int bottom = rows * (band + 1) / bands;
        const TRegion clip = TRegion::Rect(0, top, bitmap->Width(), bottom);
        canvas.SelectClipRegion(&clip);
        PaintTo(canvas, bitmap->Width(), rows);
        canvas.SelectClipRegion(nullptr);
        canvas.Release();
        if (bandDone && bottom > top)
            bandDone(*bitmap, top, bottom - top);
    }
    return bitmap;
}

void TCorvanPlan::SaveToBitmapFile(const QString& fileName)
{
    // The bitmap goes with this scope, also when writing throws.
    const std::unique_ptr<TBitmap> bitmap = RenderToBitmap();
    bitmap->SaveToFile(fileName);
}
