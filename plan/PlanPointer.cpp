// The pointer over the plan: hit testing of the current layer, the object
// under the pointer with its enter, move and leave notifications, clicks, the
// selection, dragging and resizing by handle, and the pointer shape.
//
// Host handlers may delete objects (a link loads another page), so after each
// notification the remembered references are read again from the fields,
// which deleting an object clears, never from a local copy.

#include "plan/CorvanPlan.h"

#include "plan/objects/PlanObject.h"
#include "platform/desktop/Cursors.h"

#include <QMouseEvent>

#include <exception>

namespace {

TShiftState ShiftOf(const QMouseEvent& event)
{
    TShiftState shift;
    const Qt::KeyboardModifiers keys = event.modifiers();
    if (keys & Qt::ShiftModifier)
        shift |= TShiftFlag::Shift;
    if (keys & Qt::AltModifier)
        shift |= TShiftFlag::Alt;
    if (keys & Qt::ControlModifier)
        shift |= TShiftFlag::Ctrl;
    const Qt::MouseButtons buttons = event.buttons();
    if (buttons & Qt::LeftButton)
        shift |= TShiftFlag::Left;
    if (buttons & Qt::RightButton)
        shift |= TShiftFlag::Right;
    if (buttons & Qt::MiddleButton)
        shift |= TShiftFlag::Middle;
    return shift;
}

// The pointer shape over a sizing handle: the direction it resizes in.
TCursor HandleCursor(SizingHandle handle)
{
    switch (handle) {
    case SizingHandle::LeftEdge:
    case SizingHandle::RightEdge:
        return crSizeWE;
    case SizingHandle::TopLeft:
    case SizingHandle::BottomRight:
        return crSizeNWSE;
    case SizingHandle::TopEdge:
    case SizingHandle::BottomEdge:
        return crSizeNS;
    case SizingHandle::TopRight:
    case SizingHandle::BottomLeft:
        return crSizeNESW;
    case SizingHandle::Vertex:
        return crDrag;
    case SizingHandle::None:
        break;
    }
    return crDefault;
}

// Resets a flag however the scope is left.
class ClearOnExit {
public:
    explicit ClearOnExit(bool& flag) : FFlag(flag) { }
    ~ClearOnExit() { FFlag = false; }
    ClearOnExit(const ClearOnExit&) = delete;
    ClearOnExit& operator=(const ClearOnExit&) = delete;

private:
    bool& FFlag;
};

}  // namespace

TPlanObject* TCorvanPlan::ObjectAtCursor(SizingHandle& handle) const
{
    handle = SizingHandle::None;
    if (!FCurrentLayer || !FCurrentLayer->Visible())
        return nullptr;
    return FCurrentLayer->ObjectAt(FCursorPos.x(), FCursorPos.y(), handle);
}

bool TCorvanPlan::EditingBlocked() const
{
    return FReadOnly || (FCurrentLayer && FCurrentLayer->Locked());
}

void TCorvanPlan::MouseMove(TShiftState shift, int x, int y)
{
    if (OnMouseMove)
        OnMouseMove(*this, Qt::NoButton, shift, x, y);
    FCursorPos = QPoint(x, y);
    SizingHandle handle = SizingHandle::None;
    FObjectUnderCursor = ObjectAtCursor(handle);
    NotifyObjectUnderCursor();

    // Nothing to edit (the plan, its layer or the pressed object is locked):
    // objects show their own pointer shapes.
    if (EditingBlocked() || (FCurrentObject && FCurrentObject->ReadOnly())) {
        SetWidgetCursor(*this, FObjectUnderCursor ? FObjectUnderCursor->Cursor() : crDefault);
        return;
    }
    const bool leftHeld = shift.testFlag(TShiftFlag::Left);
    if (leftHeld && FCurrentObject) {
        if (FGrabbedHandle != SizingHandle::None) {
            FCurrentObject->ResizeTo(QPoint(x, y));
        } else if (FDragging) {
            FSelectedObjects->DragAll(QPoint(x, y));
            FMoved = true;
        }
    } else {
        ShowCursorFor(FObjectUnderCursor, handle);
    }
    FDragging = leftHeld;
}

void TCorvanPlan::NotifyObjectUnderCursor()
{
    if (FObjectUnderCursor != FLastObjectUnderCursor) {
        if (FLastObjectUnderCursor) {
            // The host's leave handler must not keep the next object from
            // being entered.
            try {
                DoObjectMouseLeave(*FLastObjectUnderCursor);
            } catch (const std::exception&) {
            }
        }
        if (FObjectUnderCursor)
            DoObjectMouseEnter(*FObjectUnderCursor);
    }
    if (FObjectUnderCursor)
        DoObjectMouseMove(*FObjectUnderCursor);
    FLastObjectUnderCursor = FObjectUnderCursor;
}

// While editing, a resizable object shows its handles' directions and the
// default shape elsewhere on it; a locked or fixed-size object keeps its own.
void TCorvanPlan::ShowCursorFor(const TPlanObject* object, SizingHandle handle)
{
    if (!object)
        SetWidgetCursor(*this, crDefault);
    else if (object->ReadOnly() || !object->Resizable())
        SetWidgetCursor(*this, object->Cursor());
    else
        SetWidgetCursor(*this, HandleCursor(handle));
}

void TCorvanPlan::MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y)
{
    // The host sees the plan as it was before the press.
    if (OnMouseDown)
        OnMouseDown(*this, button, shift, x, y);
    SizingHandle handle = SizingHandle::None;
    FCurrentObject = ObjectAtCursor(handle);
    if (EditingBlocked()) {
        FGrabbedHandle = SizingHandle::None;
        return;
    }
    FGrabbedHandle = handle;
    if (!FCurrentObject)
        return;
    FMouseDownPoint = QPoint(x, y);
    if (shift.testFlag(TShiftFlag::Ctrl)) {
        FCurrentObject->SetSelected(!FCurrentObject->Selected());
    } else {
        // Pressing a selected object keeps the selection, so a drag moves it all.
        if (!FCurrentObject->Selected())
            FSelectedObjects->Clear();
        FCurrentObject->SetSelected(true);
    }
    // Every selected object starts this drag from where it is now, not from
    // where it was when it joined the selection.
    FSelectedObjects->StoreOrigins();
    FMoved = false;
    FDragging = shift.testFlag(TShiftFlag::Left);
}

void TCorvanPlan::MouseUp(Qt::MouseButton button, TShiftState shift, int x, int y)
{
    // The host ends its own drags in OnMouseUp, so it hears of every release,
    // also after the click handler failed; that error is raised afterwards.
    std::exception_ptr clickError;
    try {
        // A click, not a drag: the object pressed on becomes the selection
        // (and the current object, raised to the top of its layer), on a
        // read-only plan too; a click on empty space clears it.
        if (!FMoved && !shift.testFlag(TShiftFlag::Ctrl)) {
            FSelectedObjects->Clear();
            if (FCurrentObject)
                FCurrentObject->Select();
        }
        SizingHandle handle = SizingHandle::None;
        if (TPlanObject* object = ObjectAtCursor(handle))
            DoObjectClick(*object, button, shift, x, y);
    } catch (const std::exception&) {
        clickError = std::current_exception();
    }
    FDragging = false;
    {
        const ClearOnExit movedEnds(FMoved);
        if (OnMouseUp)
            OnMouseUp(*this, button, shift, x, y);
    }
    if (clickError)
        std::rethrow_exception(clickError);
}

void TCorvanPlan::DblClick()
{
    if (FCurrentObject)
        DoObjectDblClick(*FCurrentObject);
    if (OnDblClick)
        OnDblClick(*this);
}

// --- Qt adapters ---------------------------------------------------------------------

void TCorvanPlan::RunGuarded(const std::function<void()>& body)
{
    // Exceptions must not unwind through Qt's event loop: the general handler
    // shows them and the program carries on.
    try {
        body();
    } catch (const std::exception& ex) {
        ReportError(QString::fromUtf8(ex.what()));
    }
}

void TCorvanPlan::mousePressEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    RunGuarded([&] { MouseDown(event->button(), ShiftOf(*event), p.x(), p.y()); });
}

void TCorvanPlan::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    RunGuarded([&] { MouseMove(ShiftOf(*event), p.x(), p.y()); });
}

void TCorvanPlan::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    RunGuarded([&] { MouseUp(event->button(), ShiftOf(*event), p.x(), p.y()); });
}

void TCorvanPlan::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint p = event->position().toPoint();
    RunGuarded([&] {
        MouseDown(event->button(), ShiftOf(*event) | TShiftFlag::Double, p.x(), p.y());
        if (event->button() == Qt::LeftButton)
            DblClick();
    });
}
