#pragma once

// What the editor's keys and property panel do to the plan's selection. Each
// step answers whether it changed the plan; none acts while editing is
// blocked (a read-only plan or a locked current layer) or on an object that
// is read-only itself.

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class TCorvanPlan;
class TPlanObject;

// The selected objects that no other selected object holds, in layer order:
// moving, deleting or cloning a parent takes its children along.
[[nodiscard]] std::vector<TPlanObject*> SelectedRoots(const TCorvanPlan& plan);

// Shifts the selection by plan units.
bool MoveSelection(TCorvanPlan& plan, int dx, int dy);
bool DeleteSelection(TCorvanPlan& plan);
// Clones each selected object (shifted as Clone shifts) beside the original;
// the clones become the selection.
bool CloneSelection(TCorvanPlan& plan);
// Raises (lowers) each selected object one place among its siblings.
bool RestackSelection(TCorvanPlan& plan, bool raise);

// Gives the object new property lines through its own ApplyProperties, as the
// script reader gives them, keeping its place on its layer. A line the object
// cannot take (a value the reader would skip, a change of type) refuses the
// whole edit: the object keeps its lines and the reason is answered.
[[nodiscard]] std::optional<QString> ApplyPropertyLines(TPlanObject& object, const QStringList& lines);
