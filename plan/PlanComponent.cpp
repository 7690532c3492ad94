/*
 * Sets up and tears down the TCorvanPlan widget, stores its properties and schedules repaints, and
 * keeps the plan's bookkeeping of layers and objects. Objects are owned by their layer:
 * AdoptObject hands one to the layer it already names, and ReleaseObject takes it back out. The
 * plan holds plain pointers to the current layer and to the current, hovered and selected objects,
 * so ForgetObject and LayerRemoved must be called before those go away. BeginUpdate and EndUpdate
 * nest, and the Do methods pass events on to a handler only when one is set.
 */
#include "plan/CorvanPlan.h"

#include "plan/StandardLibraries.h"
#include "plan/objects/PlanObject.h"
#include "platform/desktop/Dialogs.h"
#include "platform/drawing/GraphicsObjects.h"
#include "platform/images/Picture.h"

#include <QResizeEvent>

ECorvanPlanException::ECorvanPlanException(const QString& message) : std::runtime_error(message.toStdString())
{
}

// The order follows what later steps rely on: the layers exist before the
// default pen and brush, the timer list before any object could blink.
TCorvanPlan::TCorvanPlan(QWidget* parent) : QWidget(parent)
{
    // The layer list gets a Default layer at once, so a freshly built plan has a current layer.
    FLayers = std::make_unique<TPlanLayers>(*this);
    FPrintMargins = TPrintMargins{};
    FCurrentLayer = &FLayers->Layers(FLayers->Add(QStringLiteral("Default")));

    FPen = std::make_unique<TPen>();
    FPen->SetColor(clWhite);
    FPen->SetStyle(TPenStyle::Solid);
    FPen->SetWidth(1);
    FBrush = std::make_unique<TBrush>();
    FBrush->SetColor(clBlack);
    FBrush->SetStyle(TBrushStyle::Solid);

    // The panel part: black, white text, no caption; Qt widgets paint through
    // a back buffer already, which is what DoubleBuffered asks for.
    FColor = clBlack;
    FFont = std::make_unique<TFont>();
    FFont->SetColor(clWhite);
    setWindowTitle(QString());

    FBackgroundPicture = std::make_unique<TPicture>();
    FCursorPos = QPoint(0, 0);
    FCurrentObject = nullptr;
    FGrabbedHandle = SizingHandle::None;
    FReadOnly = false;
    FSelectColor = clSilver;
    FObjectUnderCursor = nullptr;
    FLastObjectUnderCursor = nullptr;
    FUpdateCount = 0;
    // The timer list is created with this widget as its Qt parent, which deletes it; its errors
    // reach the user through ReportError's message box.
    FTimers = new TimerList(this);
    FTimers->OnError = [this](const QString& message) { ReportError(message); };
    FDragging = false;
    FTransparent = false;
    FOptions
        = TPlanOptions(TPlanOption::poAutoAnimate) | TPlanOption::poSavePictures | TPlanOption::poSaveStandardPictures;
    FSelectedObjects = std::make_unique<TSelectedObjectList>();
    FMoved = false;
    FPlanPrintMethod = TPlanPrintMethod::ppMetafile;
    // The object under the pointer follows every move, buttons held or not.
    setMouseTracking(true);
}

// Objects are deleted while the timer list still exists, since deleting stops
// an object's timer event; the selection list outlives them as well.
TCorvanPlan::~TCorvanPlan()
{
    // This is set first, so Repaint, InvalidateRect, InvalidateRegion and Resize do nothing when
    // reached during teardown.
    FDestroying = true;
    FLayers->Clear();
    FLayers.reset();
    // The pointer is cleared after the layers go, since it pointed into them.
    FCurrentLayer = nullptr;
    FSelectedObjects.reset();
    FPen.reset();
    FBrush.reset();
    FPlanLines.clear();
    FBackgroundPicture.reset();
    ClearStandardAniGifs();
    ClearStandardPictures();
    // FTimers is a Qt child and goes with the widget.
}

// --- Published properties --------------------------------------------------------

void TCorvanPlan::SetBackgroundPicture(const TPicture& picture)
{
    FBackgroundPicture->Assign(picture);
    FBackgroundPictureText.clear();
    Repaint();
}

// Brush and pen are stored without a repaint; PaintTo copies them onto the canvas on the next
// paint.
void TCorvanPlan::SetBrush(const TBrush& brush)
{
    *FBrush = brush;
}

void TCorvanPlan::SetPen(const TPen& pen)
{
    *FPen = pen;
}

void TCorvanPlan::SetFont(const TFont& font)
{
    *FFont = font;
    Repaint();
}

void TCorvanPlan::SetOptions(TPlanOptions value)
{
    FOptions = value;
    Repaint();
}

void TCorvanPlan::SetReadOnly(bool value)
{
    FReadOnly = value;
    // The current object only loses its selection mark; FCurrentObject keeps pointing at it.
    if (value && FCurrentObject)
        FCurrentObject->Deselect();
    Repaint();
}

void TCorvanPlan::SetScaleX(int value)
{
    // A scale of zero or below is ignored, yet Resize still recomputes screen points and repaints.
    if (value > 0)
        FScaleX = value;
    Resize();
}

void TCorvanPlan::SetScaleY(int value)
{
    if (value > 0)
        FScaleY = value;
    Resize();
}

void TCorvanPlan::SetTransparent(bool value)
{
    // Unlike the other setters, an unchanged value causes no repaint.
    if (value == FTransparent)
        return;
    FTransparent = value;
    Repaint();
}

void TCorvanPlan::SetColor(TColor value)
{
    FColor = value;
    Repaint();
}

// --- Document model ----------------------------------------------------------------

void TCorvanPlan::SetCurrentLayer(TPlanLayer* layer)
{
    // The reference stays: only the selection mark goes.
    if (FCurrentObject)
        FCurrentObject->Deselect();
    // Null is accepted here; EnsureCurrentLayer later picks layer 0 or makes a new Default layer.
    FCurrentLayer = layer;
    Repaint();
}

void TCorvanPlan::SetCurrentObject(TPlanObject* object)
{
    FCurrentObject = object;
    if (FCurrentLayer && FRaisesCurrentObject)
        FCurrentLayer->BringToFront(object);
}

TPlanLayer& TCorvanPlan::EnsureCurrentLayer()
{
    // An empty layer list gets a new Default layer, and a non-empty list with no current layer
    // falls back to layer 0; otherwise the current layer stays.
    if (FLayers->Count() == 0)
        FCurrentLayer = &FLayers->Layers(FLayers->Add(QStringLiteral("Default")));
    else if (!FCurrentLayer)
        FCurrentLayer = &FLayers->Layers(0);
    return *FCurrentLayer;
}

TPlanObject& TCorvanPlan::AdoptObject(std::unique_ptr<TPlanObject> object)
{
    // The layer takes ownership and hands back a reference to the stored object.
    TPlanLayer* layer = object->Layer();
    Q_ASSERT(layer);  // objects take the current layer, which their constructor ensures
    return layer->AddObject(std::move(object));
}

std::unique_ptr<TPlanObject> TCorvanPlan::ReleaseObject(const TPlanObject& object)
{
    TPlanLayer* layer = object.Layer();
    // Ownership goes back to the caller; an object without a layer yields null.
    return layer ? layer->ExtractObject(object) : nullptr;
}

TPlanLayer* TCorvanPlan::LayerAt(int index) const
{
    // Out-of-range indices give null rather than failing: with three layers, 3 and -1 both return
    // nullptr.
    return index >= 0 && index < FLayers->Count() ? &FLayers->Layers(index) : nullptr;
}

int TCorvanPlan::IndexOfLayer(const TPlanLayer& layer) const
{
    return FLayers->IndexOf(&layer);
}

bool TCorvanPlan::LayerVisible(const TPlanLayer& layer) const
{
    return layer.Visible();
}

bool TCorvanPlan::LayerLocked(const TPlanLayer& layer) const
{
    return layer.Locked();
}

void TCorvanPlan::ForgetObject(const TPlanObject& object)
{
    // Every pointer the plan holds to the object is cleared, the current one through
    // SetCurrentObject, so none dangles once the object is gone.
    if (FCurrentObject == &object)
        SetCurrentObject(nullptr);
    if (FObjectUnderCursor == &object)
        FObjectUnderCursor = nullptr;
    if (FLastObjectUnderCursor == &object)
        FLastObjectUnderCursor = nullptr;
    if (FSelectedObjects) {
        const int index = FSelectedObjects->IndexOf(&object);
        if (index >= 0)
            FSelectedObjects->Delete(index);
    }
    ForgetReaderObject(object);
}

void TCorvanPlan::AddSelected(TPlanObject& object)
{
    FSelectedObjects->Add(&object);
}

void TCorvanPlan::RemoveSelected(const TPlanObject& object)
{
    FSelectedObjects->Remove(&object);
}

void TCorvanPlan::LayerRemoved(const TPlanLayer& layer)
{
    // Only the pointer is cleared; EnsureCurrentLayer chooses a new current layer when one is
    // needed.
    if (FCurrentLayer == &layer)
        FCurrentLayer = nullptr;
}

void TCorvanPlan::Clear()
{
    FLayers->Clear();
    FObjectUnderCursor = nullptr;
    FLastObjectUnderCursor = nullptr;
    ClearStandardPictures();
    ClearStandardAniGifs();
    // A fresh Default layer becomes current, as in the constructor.
    FCurrentLayer = &FLayers->Layers(FLayers->Add(QStringLiteral("Default")));
    FPlanLines.clear();
    FBackgroundPicture->Clear();
    FBackgroundPictureText.clear();
    Repaint();
}

void TCorvanPlan::BeginUpdate()
{
    ++FUpdateCount;
}

void TCorvanPlan::EndUpdate()
{
    // Calls nest and repaint once at the outermost end: Begin, Begin, End leaves 1 and no repaint,
    // and the next End reaches 0 and repaints. An unmatched End stays at 0 and still repaints.
    if (FUpdateCount > 0)
        --FUpdateCount;
    if (FUpdateCount == 0)
        Repaint();
}

void TCorvanPlan::Repaint()
{
    // update schedules a paint through Qt's event loop instead of painting at once.
    if (!FDestroying)
        update();
}

void TCorvanPlan::InvalidateRect(const TRect& r)
{
    // The rectangle is normalized first, so one given with swapped corners still invalidates its
    // area.
    if (!FDestroying && !r.IsEmpty())
        update(r.Normalized().ToQRect());
}

void TCorvanPlan::InvalidateRegion(const TRegion& region)
{
    if (!FDestroying && !region.IsEmpty())
        update(region.ToQRegion());
}

void TCorvanPlan::Resize()
{
    if (FDestroying)
        return;
    // Every object of every layer recomputes its screen points, since scale and size changes move
    // them.
    for (int i = 0; i < FLayers->Count(); ++i) {
        const TPlanLayer& layer = FLayers->Layers(i);
        for (int j = 0; j < layer.Count(); ++j)
            layer.Objects(j).UpdateScreenPoints();
    }
    Repaint();
}

void TCorvanPlan::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    RunGuarded([this] { Resize(); });
}

void TCorvanPlan::ReportError(const QString& message)
{
    ShowMessageBox(message, this);
}

// --- Events ---------------------------------------------------------------------------

void TCorvanPlan::DoObjectClick(TPlanObject& object, Qt::MouseButton button, TShiftState shift, int x, int y)
{
    // Each Do method calls its handler only when one is set; the two that return a result give
    // false when none is.
    if (OnObjectClick)
        OnObjectClick(*this, object, button, shift, x, y);
}

void TCorvanPlan::DoObjectDblClick(TPlanObject& object)
{
    if (OnObjectDblClick)
        OnObjectDblClick(*this, object);
}

void TCorvanPlan::DoObjectMouseMove(TPlanObject& object)
{
    if (OnObjectMouseMove)
        OnObjectMouseMove(*this, object);
}

void TCorvanPlan::DoObjectMouseEnter(TPlanObject& object)
{
    if (OnObjectMouseEnter)
        OnObjectMouseEnter(*this, object);
}

void TCorvanPlan::DoObjectMouseLeave(TPlanObject& object)
{
    if (OnObjectMouseLeave)
        OnObjectMouseLeave(*this, object);
}

void TCorvanPlan::DoParseProgress(int percent)
{
    if (OnParseProgress)
        OnParseProgress(*this, percent);
}

void TCorvanPlan::DoAfterPaint()
{
    if (OnAfterPaint)
        OnAfterPaint(*this);
}

bool TCorvanPlan::DoNeedStdPicture(const QString& name)
{
    return OnNeedStdPicture ? OnNeedStdPicture(*this, name) : false;
}

void TCorvanPlan::DoNeedPicture(TPlanPicture& picture)
{
    if (OnNeedPicture)
        OnNeedPicture(*this, picture);
}

bool TCorvanPlan::DoNeedStdAniGif(const QString& name)
{
    return OnNeedStdAniGif ? OnNeedStdAniGif(*this, name) : false;
}

void TCorvanPlan::DoNeedAniGif(TPlanAniGif& aniGif)
{
    if (OnNeedAniGif)
        OnNeedAniGif(*this, aniGif);
}

void TCorvanPlan::DoObjectBlink(TPlanObject& object)
{
    if (OnObjectBlink)
        OnObjectBlink(*this, object);
}
