/*
 * Turns an ordinal read from a script into its enumeration value. Only 0 through the last
 * enumerator is accepted, which holds because each enumeration is numbered without gaps from 0.
 */
#include "platform/drawing/GraphicsObjects.h"

std::optional<TPenStyle> PenStyleFromOrdinal(int ordinal)
{
    if (ordinal < 0 || ordinal > static_cast<int>(TPenStyle::InsideFrame))
        return std::nullopt;
    return static_cast<TPenStyle>(ordinal);
}

std::optional<TPenMode> PenModeFromOrdinal(int ordinal)
{
    if (ordinal < 0 || ordinal > static_cast<int>(TPenMode::NotXor))
        return std::nullopt;
    return static_cast<TPenMode>(ordinal);
}

std::optional<TBrushStyle> BrushStyleFromOrdinal(int ordinal)
{
    if (ordinal < 0 || ordinal > static_cast<int>(TBrushStyle::DiagCross))
        return std::nullopt;
    return static_cast<TBrushStyle>(ordinal);
}
