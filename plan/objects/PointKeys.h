#pragma once

// The numbered coordinate keys of objects made of a list of points: "X1",
// "Y1", "X2", "Y2", ... Point n (from 1) is entry n - 1 of the list. A block
// may carry thousands of them, so reading and writing walk the property lines
// once instead of looking every key up on its own.

#include "plan/objects/PropertyList.h"

#include <QPoint>
#include <QStringView>

#include <optional>
#include <span>
#include <vector>

// Whether `key` is "X" or "Y" (either case) followed by text that reads as an integer.
[[nodiscard]] bool IsPointCoordinateKey(QStringView key);

// Point n for n from 1 to `count`, from the first lines keyed "Xn" and "Yn";
// a point lacking either coordinate, or with one that does not read as an
// integer, is empty.
[[nodiscard]] std::vector<std::optional<QPoint>> ReadPointCoordinates(const PropertyList& properties, int count);

// Sets "Xn" and "Yn" for every point, in that order: the first line of a key
// is replaced in place, a missing key appended. Other lines, points beyond
// the list included, stay as they are.
void StorePointCoordinates(PropertyList& properties, std::span<const QPoint> points);
