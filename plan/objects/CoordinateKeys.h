#pragma once

// The integer coordinates a plan object class keeps under fixed property keys
// ("X1", "Radius"). A class lists each coordinate once, with its key, in the
// order the keys are written; writing, reading and recognising the keys all
// walk that list.

#include "plan/PlanUtils.h"
#include "plan/objects/PropertyList.h"

#include <QString>
#include <QStringView>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

template <class Object>
struct CoordinateKey {
    QString Key;
    std::int32_t Object::*Field;
};

template <class Object, std::size_t N>
using CoordinateKeys = std::array<CoordinateKey<Object>, N>;

// Sets every key to its coordinate in decimal.
template <class Object, std::size_t N>
void StoreCoordinates(const Object& object, const CoordinateKeys<Object, N>& keys, PropertyList& properties)
{
    for (const CoordinateKey<Object>& k : keys)
        properties.SetValue(k.Key, IntegerToText(object.*k.Field));
}

// Reads every key into its coordinate; a missing or unreadable value keeps the coordinate.
template <class Object, std::size_t N>
void ApplyCoordinates(Object& object, const CoordinateKeys<Object, N>& keys, const PropertyList& properties)
{
    for (const CoordinateKey<Object>& k : keys)
        if (const auto value = ReadInteger(properties.Value(k.Key)))
            object.*k.Field = *value;
}

// Whether `key` is one of the keys, ignoring case.
template <class Object, std::size_t N>
[[nodiscard]] bool IsCoordinateKey(const CoordinateKeys<Object, N>& keys, QStringView key)
{
    return std::any_of(keys.begin(), keys.end(),
        [key](const CoordinateKey<Object>& k) { return key.compare(k.Key, Qt::CaseInsensitive) == 0; });
}
