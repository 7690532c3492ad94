/*
 * Sets a plan up for editing and reads script lines into it, reporting the line where reading
 * stopped. It also reloads earlier states, carrying the current layer and selection across by
 * layer and list positions, because Clear discards the objects themselves.
 */
#include "editor/EditedPlan.h"

#include "plan/CorvanPlan.h"
#include "plan/objects/PlanObject.h"
#include "render/PageComponent.h"

#include <exception>
#include <utility>
#include <vector>

void SetUpEditedPlan(TCorvanPlan& plan)
{
    SetUpPageComponent(plan);
    plan.SetReadOnly(false);
    plan.SetRaisesCurrentObject(false);
    plan.SetOptions(
        TPlanOption::poSavePictures | TPlanOption::poSaveStandardPictures | TPlanOption::poSaveBackgroundPicture);
}

QString LoadPlanLines(TCorvanPlan& plan, const QStringList& lines)
{
    int stopLine = 0;
    plan.OnReadProblem = [&stopLine](TCorvanPlan&, const TReadProblem& problem) {
        if (problem.Stops)
            stopLine = problem.Line;
    };
    QString message;
    try {
        plan.Clear();
        plan.SetPlanStrings(lines);
    } catch (const std::exception& error) {
        message = QStringLiteral("%1: %2").arg(stopLine).arg(QString::fromUtf8(error.what()));
    }
    // Cleared so that a later read does not call the lambda, which refers to this function's local
    // stopLine.
    plan.OnReadProblem = nullptr;
    return message;
}

namespace {

// Where an object lies: its layer's place and its place on that layer.
using Place = std::pair<int, int>;

Place PlaceOf(const TCorvanPlan& plan, const TPlanObject& object)
{
    const int layer = plan.Layers().IndexOf(object.Layer());
    // A layer the plan does not list gives (-1, -1), where ObjectAt finds nothing.
    return {layer, layer < 0 ? -1 : object.Layer()->IndexOfObject(&object)};
}

TPlanObject* ObjectAt(const TCorvanPlan& plan, Place place)
{
    const auto [layer, index] = place;
    if (layer < 0 || layer >= plan.Layers().Count())
        return nullptr;
    const TPlanLayer& onLayer = plan.Layers()[layer];
    return index >= 0 && index < onLayer.Count() ? &onLayer.Objects(index) : nullptr;
}

}  // namespace

void RestorePlanLines(TCorvanPlan& plan, const QStringList& lines)
{
    const int currentLayer = plan.Layers().IndexOf(plan.CurrentLayer());
    std::vector<Place> selected;
    for (int i = 0; i < plan.SelectedObjects().Count(); ++i)
        selected.push_back(PlaceOf(plan, *plan.SelectedObjects().Items(i)));

    // The states come from the plan's own writer, so they read without error.
    (void)LoadPlanLines(plan, lines);

    if (currentLayer >= 0 && currentLayer < plan.Layers().Count())
        plan.SetCurrentLayer(&plan.Layers()[currentLayer]);
    for (const Place& place : selected)
        if (TPlanObject* object = ObjectAt(plan, place); object && object->Layer() == plan.CurrentLayer())
            object->SetSelected(true);
}
