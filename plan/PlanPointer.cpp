// The control's own pointer events: converted from Qt's and handed to the host.

#include "plan/CorvanPlan.h"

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

} // namespace

// Exceptions must not unwind through Qt's event loop: the general handler shows
// them and the program carries on.
void TCorvanPlan::FireMouseEvent(const TPlanMouseEvent& handler, Qt::MouseButton button, const QMouseEvent& event)
{
    if (!handler)
        return;
    const QPoint p = event.position().toPoint();
    try {
        handler(*this, button, ShiftOf(event), p.x(), p.y());
    } catch (const std::exception& ex) {
        ReportError(QString::fromUtf8(ex.what()));
    }
}

void TCorvanPlan::mousePressEvent(QMouseEvent* event)
{
    FireMouseEvent(OnMouseDown, event->button(), *event);
}

void TCorvanPlan::mouseMoveEvent(QMouseEvent* event)
{
    FireMouseEvent(OnMouseMove, Qt::NoButton, *event);
}

void TCorvanPlan::mouseReleaseEvent(QMouseEvent* event)
{
    FireMouseEvent(OnMouseUp, event->button(), *event);
}
