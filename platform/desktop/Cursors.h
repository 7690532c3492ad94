#pragma once

// Pointer shapes by the platform's cursor numbers, as plan objects store them
// in their "Cursor" key, and their Qt cursors.

#include <QCursor>

#include <cstdint>

class QWidget;

using TCursor = std::int16_t;

inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crSizeNESW = -6;  // diagonal sizing, north-east to south-west
inline constexpr TCursor crSizeNS = -7;  // vertical sizing
inline constexpr TCursor crSizeNWSE = -8;  // diagonal sizing, north-west to south-east
inline constexpr TCursor crSizeWE = -9;  // horizontal sizing
inline constexpr TCursor crDrag = -12;  // dragging

// The Qt cursor for a cursor number; the default and unknown numbers give the arrow.
[[nodiscard]] QCursor ToQCursor(TCursor cursor);
// Shows `cursor` over the widget; nothing happens when it shows that shape already.
void SetWidgetCursor(QWidget& widget, TCursor cursor);
