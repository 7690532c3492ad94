#include "editor/SelectionEdits.h"

#include "plan/CorvanPlan.h"
#include "plan/PlanUtils.h"
#include "plan/objects/PlanObject.h"

#include <algorithm>
#include <exception>
#include <ranges>
#include <tuple>

namespace {

bool EditingAllowed(const TCorvanPlan& plan)
{
    return !plan.ReadOnly() && !(plan.CurrentLayer() && plan.CurrentLayer()->Locked());
}

// A selected composite lets its children join the selection in its place,
// so what counts is membership of the list, not the Selected flag.
bool HasSelectedAncestor(const TCorvanPlan& plan, const TPlanObject& object)
{
    for (const TPlanObject* parent = object.Parent(); parent; parent = parent->Parent())
        if (plan.SelectedObjects().IndexOf(parent) >= 0)
            return true;
    return false;
}

// The roots an edit may change: none while editing is blocked, and never an
// object that is read-only itself.
std::vector<TPlanObject*> EditableRoots(const TCorvanPlan& plan)
{
    if (!EditingAllowed(plan))
        return {};
    std::vector<TPlanObject*> roots = SelectedRoots(plan);
    std::erase_if(roots, [](const TPlanObject* object) { return object->ReadOnly(); });
    return roots;
}

}  // namespace

std::vector<TPlanObject*> SelectedRoots(const TCorvanPlan& plan)
{
    std::vector<TPlanObject*> roots;
    const TSelectedObjectList& selection = plan.SelectedObjects();
    for (int i = 0; i < selection.Count(); ++i)
        if (TPlanObject* object = selection.Items(i); !HasSelectedAncestor(plan, *object))
            roots.push_back(object);
    // In layer order, and in list order within a layer: each place found once.
    struct Placed {
        std::tuple<int, int> Place;  // layer, index in the layer
        TPlanObject* Object;
    };
    std::vector<Placed> placed;
    placed.reserve(roots.size());
    for (TPlanObject* object : roots) {
        const TPlanLayer* layer = object->Layer();
        placed.push_back({{plan.Layers().IndexOf(layer), layer ? layer->IndexOfObject(object) : -1}, object});
    }
    std::ranges::sort(placed, {}, &Placed::Place);
    for (std::size_t i = 0; i < placed.size(); ++i)
        roots[i] = placed[i].Object;
    return roots;
}

bool MoveSelection(TCorvanPlan& plan, int dx, int dy)
{
    const std::vector<TPlanObject*> roots = EditableRoots(plan);
    for (TPlanObject* object : roots)
        object->MoveBy(dx, dy);
    return !roots.empty() && (dx != 0 || dy != 0);
}

bool DeleteSelection(TCorvanPlan& plan)
{
    // A root's Delete takes its children with it; no root is a child of another.
    const std::vector<TPlanObject*> roots = EditableRoots(plan);
    for (TPlanObject* object : roots)
        object->Delete();
    return !roots.empty();
}

bool CloneSelection(TCorvanPlan& plan)
{
    if (!EditingAllowed(plan))
        return false;
    std::vector<TPlanObject*> clones;
    for (TPlanObject* object : SelectedRoots(plan))
        clones.push_back(&object->Clone(object->Parent()));
    if (clones.empty())
        return false;
    plan.SelectedObjects().Clear();
    for (TPlanObject* clone : clones)
        clone->SetSelected(true);
    return true;
}

bool RestackSelection(TCorvanPlan& plan, bool raise)
{
    std::vector<TPlanObject*> roots = EditableRoots(plan);
    // The top one moves first when raising, so neighbours keep their order.
    if (raise)
        std::ranges::reverse(roots);
    bool changed = false;
    for (TPlanObject* object : roots)
        if (object->Layer() && object->Layer()->Restack(*object, raise))
            changed = true;
    return changed;
}

std::optional<QString> ApplyPropertyLines(TPlanObject& object, const QStringList& lines)
{
    object.StoreProperties();
    const QStringList before = object.Properties().Lines();
    TPlanLayer* layerBefore = object.Layer();
    const int placeBefore = layerBefore ? layerBefore->IndexOfObject(&object) : -1;

    std::optional<QString> refusal;
    {
        const ValueProblemScope problems([&refusal](QStringView, const QString& message) {
            if (!refusal)
                refusal = message;
        });
        try {
            object.Properties().Assign(lines);
            object.ApplyProperties();
        } catch (const std::exception& error) {
            refusal = QString::fromUtf8(error.what());
        }
    }
    if (refusal) {
        object.Properties().Assign(before);
        object.ApplyProperties();
    }
    // Applying puts the object on top of its layer; it goes back to its place
    // when it stays on the same layer.
    if (layerBefore && object.Layer() == layerBefore)
        layerBefore->MoveObject(object, placeBefore);
    object.Invalidate();
    return refusal;
}
