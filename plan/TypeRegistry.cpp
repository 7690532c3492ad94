#include "plan/TypeRegistry.h"

TPlanObjectInfoList& TPlanObjectInfoList::Instance()
{
    // Built on first use, so no static-initialisation order matters, and the
    // classes are listed explicitly: self-registering statics in a static
    // library are dropped by the linker when nothing else refers to them.
    static TPlanObjectInfoList registry = [] {
        TPlanObjectInfoList list;
        for (const TPlanObjectClass& objectClass : StandardObjectClasses())
            list.Register(QString::fromLatin1(objectClass.TypeName), objectClass.Create);
        return list;
    }();
    return registry;
}

void TPlanObjectInfoList::Register(const QString& typeName, TPlanObjectFactory factory)
{
    FItems.push_back(TPlanObjectInfo{factory, typeName.toUpper()});
}

TPlanObjectFactory TPlanObjectInfoList::FindClass(QStringView typeName) const
{
    const QString wanted = typeName.toString().toUpper();
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if (it->TypeName == wanted)
            return it->Class;
    return nullptr;
}
