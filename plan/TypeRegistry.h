#pragma once

// The registry of plan object types: the type word after "Object " in a
// script names the class whose virtual constructor makes the object.

#include "plan/Forward.h"
#include "plan/objects/ObjectClasses.h"

#include <QString>
#include <QStringView>

#include <memory>
#include <vector>

struct TPlanObjectInfo {
    TPlanObjectFactory Class = nullptr;
    QString TypeName;  // upper-cased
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

private:
    TPlanObjectInfoList() = default;
    std::vector<TPlanObjectInfo> FItems;
};
