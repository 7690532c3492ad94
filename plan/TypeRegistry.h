#pragma once

// The registry of plan object types: the type word after "Object " in a
// script names the class whose virtual constructor makes the object.

#include "plan/Forward.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

// The "virtual constructor" of a plan object class: a new object of that class
// for the plan, not yet placed on a layer (TCorvanPlan::AdoptObject does that).
using TPlanObjectFactory = std::unique_ptr<TPlanObject> (*)(TCorvanPlan& plan);

struct TPlanObjectInfo {
    TPlanObjectFactory Class = nullptr;
    QString TypeName; // upper-cased
};

// The registry of object types, one per process. Its first use registers the
// standard classes in their fixed order; later registrations of the same name
// win, since lookups go from the last entry to the first.
class TPlanObjectInfoList {
public:
    static TPlanObjectInfoList& Instance();

    void Register(const QString& typeName, TPlanObjectFactory factory);
    // The class registered last under `typeName` (ignoring case), or nullptr.
    [[nodiscard]] TPlanObjectFactory FindClass(QStringView typeName) const;
    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    [[nodiscard]] const TPlanObjectInfo& Item(int index) const { return FItems[index]; }

private:
    TPlanObjectInfoList() = default;
    std::vector<TPlanObjectInfo> FItems;
};

// Registers the object classes built so far, in the standard order of type
// words ("Line", "Box", "Circle", "Ellipse", "Text", "Picture", "Polygon",
// "PolyLine", "TraceLine", "Composite", "AniGif", "AniPicture").
void RegisterStandardObjectClasses(TPlanObjectInfoList& registry);
