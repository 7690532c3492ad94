#pragma once

// The open book's place on the window and the paper insets of its sheets, in
// window pixels. The book window owns the one instance and hands it to the
// navigation and the renderer.

#include <QPoint>
#include <QRect>
#include <QSize>

struct BookGeometry {
    int BookLeft = 0;  // the book's top-left corner
    int BookTop = 0;
    int SpreadWidth = 0;  // the open book's size: the first spread's scale
    int SpreadHeight = 0;
    int PageInsetX = 10;  // a paper sheet is this much smaller than a cover board
    int PageInsetY = 10;

    [[nodiscard]] QRect BookRect() const { return {BookLeft, BookTop, SpreadWidth, SpreadHeight}; }
};

// Top-left corner of a spread of `spread` pixels centred in a window of
// `window` pixels (integer halves, rounding toward zero).
[[nodiscard]] inline QPoint CentredBookTopLeft(QSize window, QSize spread)
{
    return {(window.width() - spread.width()) / 2, (window.height() - spread.height()) / 2};
}
