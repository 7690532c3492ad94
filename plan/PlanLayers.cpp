#include "plan/PlanLayers.h"

#include "plan/CorvanPlan.h"
#include "plan/objects/PlanObject.h"

#include <algorithm>

// --- TPlanLayer -----------------------------------------------------------------

TPlanLayer::TPlanLayer(TCorvanPlan& owner, const QString& name, int number)
    : FOwner(owner), FName(name), FNumber(number)
{
}

TPlanLayer::~TPlanLayer()
{
    ClearObjects();
}

TPlanObject& TPlanLayer::AddObject(std::unique_ptr<TPlanObject> object)
{
    FObjects.push_back(std::move(object));
    return *FObjects.back();
}

int TPlanLayer::IndexOfObject(const TPlanObject* object) const
{
    const auto it
        = std::find_if(FObjects.begin(), FObjects.end(), [object](const auto& o) { return o.get() == object; });
    return it == FObjects.end() ? -1 : static_cast<int>(it - FObjects.begin());
}

std::unique_ptr<TPlanObject> TPlanLayer::ExtractObject(const TPlanObject& object)
{
    // From the end: the object leaving is nearly always the one added last
    // (an object applying its properties) or the last one left (clearing).
    for (auto it = FObjects.rbegin(); it != FObjects.rend(); ++it) {
        if (it->get() == &object) {
            std::unique_ptr<TPlanObject> owned = std::move(*it);
            FObjects.erase(std::next(it).base());
            return owned;
        }
    }
    return nullptr;
}

void TPlanLayer::DeleteObject(int index)
{
    FObjects[index]->Delete();
}

void TPlanLayer::ClearObjects()
{
    // From the last object to the first, so every Delete leaves from the end
    // of the list and clearing a large page stays linear. A parent deleted
    // here has no children left on this layer by then; the end state is the
    // same as deleting from the front.
    while (!FObjects.empty()) {
        const std::size_t before = FObjects.size();
        DeleteObject(Count() - 1);
        // Delete takes the object out of this list; should a class fail to,
        // drop it here rather than loop for ever.
        if (FObjects.size() == before)
            FObjects.pop_back();
    }
}

void TPlanLayer::BringToFront(TPlanObject* object)
{
    if (!object)
        return;
    const int index = IndexOfObject(object);
    if (index < 0)
        return;
    std::rotate(FObjects.begin() + index, FObjects.begin() + index + 1, FObjects.end());
    if (TPlanObject* parent = object->Parent())
        parent->BringChildToFront(object);
}

void TPlanLayer::MoveObject(const TPlanObject& object, int index)
{
    const int from = IndexOfObject(&object);
    if (from < 0)
        return;
    const int to = std::clamp(index, 0, Count() - 1);
    const auto at = [this](int i) { return FObjects.begin() + i; };
    if (to < from)
        std::rotate(at(to), at(from), at(from + 1));
    else
        std::rotate(at(from), at(from + 1), at(to + 1));
}

bool TPlanLayer::Restack(const TPlanObject& object, bool raise)
{
    const int index = IndexOfObject(&object);
    if (index < 0)
        return false;
    const TPlanObject* sibling = nullptr;
    if (TPlanObject* parent = object.Parent()) {
        sibling = parent->StepChild(object, raise);
    } else {
        const int step = raise ? 1 : -1;
        for (int i = index + step; i >= 0 && i < Count() && !sibling; i += step)
            if (!FObjects[i]->Parent())
                sibling = FObjects[i].get();
    }
    const int other = IndexOfObject(sibling);
    if (other < 0)
        return false;
    // The two change places; every other member keeps its own.
    std::swap(FObjects[index], FObjects[other]);
    FOwner.Repaint();
    return true;
}

TPlanObject* TPlanLayer::ObjectAt(int x, int y, SizingHandle& handle) const
{
    handle = SizingHandle::None;
    if (!FVisible)
        return nullptr;
    for (auto it = FObjects.rbegin(); it != FObjects.rend(); ++it) {
        TPlanObject& object = **it;
        if (!object.Visible() && object.ReadOnly())
            continue;
        SizingHandle hit = SizingHandle::None;
        if (object.HandleAt(x, y, hit)) {
            handle = hit;
            return &object;
        }
        if (object.ContainsPoint(x, y)) {
            if (TPlanObject* child = object.ChildAt(x, y, hit)) {
                handle = hit;
                return child;
            }
            return &object;
        }
    }
    return nullptr;
}

void TPlanLayer::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    FVisible = value;
    FOwner.Repaint();
}

void TPlanLayer::SetLocked(bool value)
{
    FLocked = value;
    TPlanObject* current = FOwner.CurrentObject();
    if (value && current && current->Layer() == this)
        current->Deselect();
}

// --- TPlanLayers ----------------------------------------------------------------

TPlanLayers::TPlanLayers(TCorvanPlan& owner) : FOwner(owner)
{
}

TPlanLayers::~TPlanLayers()
{
    Clear();
}

int TPlanLayers::Add(const QString& name)
{
    FLayers.push_back(std::make_unique<TPlanLayer>(FOwner, name, Count()));
    return Count() - 1;
}

int TPlanLayers::IndexOf(const TPlanLayer* layer) const
{
    const auto it = std::find_if(FLayers.begin(), FLayers.end(), [layer](const auto& l) { return l.get() == layer; });
    return it == FLayers.end() ? -1 : static_cast<int>(it - FLayers.begin());
}

void TPlanLayers::Delete(int index)
{
    TPlanLayer& layer = *FLayers[index];
    layer.ClearObjects();
    FOwner.LayerRemoved(layer);
    FLayers.erase(FLayers.begin() + index);
}

void TPlanLayers::Clear()
{
    while (!FLayers.empty())
        Delete(0);
}

TPlanLayer* TPlanLayers::FindLayer(QStringView name) const
{
    const QString wanted = name.toString().toUpper();
    for (const auto& layer : FLayers)
        if (layer->Name().toUpper() == wanted)
            return layer.get();
    return nullptr;
}
