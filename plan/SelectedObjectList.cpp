#include "plan/SelectedObjectList.h"

#include "plan/objects/PlanObject.h"

#include <algorithm>
#include <exception>

TSelectedObjectList::~TSelectedObjectList()
{
    Clear();
}

int TSelectedObjectList::Add(TPlanObject* object)
{
    if (IndexOf(object) >= 0)
        return -1;
    FItems.push_back(object);
    return Count() - 1;
}

int TSelectedObjectList::IndexOf(const TPlanObject* object) const
{
    const auto it = std::find(FItems.begin(), FItems.end(), object);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

void TSelectedObjectList::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    TPlanObject* object = FItems[index];
    FItems.erase(FItems.begin() + index);
    // The object has left the list already; whatever goes wrong in its
    // Deselect, the list stays consistent.
    try {
        if (object && object->Selected())
            object->Deselect();
    } catch (const std::exception&) {
    }
}

void TSelectedObjectList::Remove(const TPlanObject* object)
{
    FItems.erase(std::remove(FItems.begin(), FItems.end(), object), FItems.end());
}

void TSelectedObjectList::DragAll(QPoint p)
{
    // A copy: dragging may change the selection. A read-only object may be
    // selected, but it is locked against editing and stays where it is.
    const std::vector<TPlanObject*> items = FItems;
    for (TPlanObject* object : items)
        if (!object->ReadOnly())
            object->DragTo(p);
}

void TSelectedObjectList::StoreOrigins()
{
    for (TPlanObject* object : FItems)
        object->StoreOrigin();
}

void TSelectedObjectList::Clear()
{
    while (!FItems.empty())
        Delete(0);
}
