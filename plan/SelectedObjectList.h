#pragma once

#include "plan/Forward.h"

#include <QPoint>

#include <vector>

// The selected objects, in selection order; it does not own them.
class TSelectedObjectList {
public:
    TSelectedObjectList() = default;
    ~TSelectedObjectList();
    TSelectedObjectList(const TSelectedObjectList&) = delete;
    TSelectedObjectList& operator=(const TSelectedObjectList&) = delete;

    [[nodiscard]] int Count() const { return static_cast<int>(FItems.size()); }
    [[nodiscard]] TPlanObject* Items(int index) const { return FItems[index]; }
    // Appends an absent object and answers its index; -1 when it is present.
    int Add(TPlanObject* object);
    [[nodiscard]] int IndexOf(const TPlanObject* object) const;
    // Takes the entry out, then deselects it; a bad index or a failing
    // Deselect is ignored.
    void Delete(int index);
    // Takes the object out without deselecting it (objects call this from Deselect).
    void Remove(const TPlanObject* object);
    // DragTo(p) of every object that is not read-only, in list order.
    void DragAll(QPoint p);
    // StoreOrigin of every object: a drag starts from where they are now.
    void StoreOrigins();
    void Clear();

private:
    std::vector<TPlanObject*> FItems;
};
