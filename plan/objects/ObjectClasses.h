#pragma once

// The standard object classes, each by the type word that names it after
// "Object " in a script.

#include "plan/Forward.h"

#include <memory>
#include <span>

// The "virtual constructor" of a plan object class: a new object of that class
// for the plan, not yet placed on a layer (the plan's AdoptObject does that).
using TPlanObjectFactory = std::unique_ptr<TPlanObject> (*)(TPlanHost& plan);

struct TPlanObjectClass {
    const char* TypeName;
    TPlanObjectFactory Create;
};

// "Line", "Box", "Circle", "Ellipse", "Text", "Picture", "Polygon",
// "PolyLine", "TraceLine", "Composite", "AniGif", "AniPicture", in this order.
[[nodiscard]] std::span<const TPlanObjectClass> StandardObjectClasses();
