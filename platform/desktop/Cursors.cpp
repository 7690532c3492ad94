#include "platform/desktop/Cursors.h"

#include <QWidget>

namespace {

Qt::CursorShape ShapeOf(TCursor cursor)
{
    switch (cursor) {
    case crSizeNESW:
        return Qt::SizeBDiagCursor;
    case crSizeNS:
        return Qt::SizeVerCursor;
    case crSizeNWSE:
        return Qt::SizeFDiagCursor;
    case crSizeWE:
        return Qt::SizeHorCursor;
    case crDrag:
        return Qt::DragMoveCursor;
    default:
        return Qt::ArrowCursor;
    }
}

}  // namespace

QCursor ToQCursor(TCursor cursor)
{
    return QCursor(ShapeOf(cursor));
}

void SetWidgetCursor(QWidget& widget, TCursor cursor)
{
    // Moves set the cursor on every step; asking the window system each time
    // would cost more than the hit test.
    const Qt::CursorShape shape = ShapeOf(cursor);
    if (widget.testAttribute(Qt::WA_SetCursor) && widget.cursor().shape() == shape)
        return;
    widget.setCursor(QCursor(shape));
}
