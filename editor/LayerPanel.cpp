/*
 * Mirrors the plan's layers as rows of a tree widget and writes two kinds of change back to it: a
 * flipped Visible or Locked check box sets that layer flag, and a new current row makes that layer
 * current. Refresh rebuilds every row from the plan. FRefreshing silences both handlers while
 * Refresh runs, because setting texts, check states and the current item emits the same
 * itemChanged and currentItemChanged signals that a user's clicks do.
 */
#include "editor/LayerPanel.h"

#include "plan/CorvanPlan.h"

#include <QHeaderView>

namespace {

enum Column { NameColumn, VisibleColumn, LockedColumn };

Qt::CheckState StateOf(bool on)
{
    return on ? Qt::Checked : Qt::Unchecked;
}

}  // namespace

LayerPanel::LayerPanel(TCorvanPlan& plan, QWidget* parent) : QTreeWidget(parent), FPlan(plan)
{
    setColumnCount(3);
    setHeaderLabels({tr("Layer"), tr("Visible"), tr("Locked")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    header()->setSectionResizeMode(VisibleColumn, QHeaderView::ResizeToContents);
    header()->setSectionResizeMode(LockedColumn, QHeaderView::ResizeToContents);
    connect(this, &QTreeWidget::itemChanged, this, &LayerPanel::FlipSwitch);
    connect(this, &QTreeWidget::currentItemChanged, this, &LayerPanel::TakeCurrentRow);
}

void LayerPanel::Refresh()
{
    FRefreshing = true;
    clear();
    const TPlanLayers& layers = FPlan.Layers();
    for (int i = 0; i < layers.Count(); ++i) {
        const TPlanLayer& layer = layers[i];
        auto* item = new QTreeWidgetItem(this);  // the tree owns its rows
        item->setText(NameColumn, layer.Name());
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(VisibleColumn, StateOf(layer.Visible()));
        item->setCheckState(LockedColumn, StateOf(layer.Locked()));
        if (&layer == FPlan.CurrentLayer())
            setCurrentItem(item);
    }
    FRefreshing = false;
}

void LayerPanel::FlipSwitch(QTreeWidgetItem* item, int column)
{
    if (FRefreshing || (column != VisibleColumn && column != LockedColumn))
        return;
    // A row's number is its layer's index because Refresh adds one row per layer in order; the
    // bound check covers a plan changed since the last Refresh.
    const int index = indexOfTopLevelItem(item);
    if (index < 0 || index >= FPlan.Layers().Count())
        return;
    TPlanLayer& layer = FPlan.Layers()[index];
    const bool on = item->checkState(column) == Qt::Checked;
    if (column == VisibleColumn)
        layer.SetVisible(on);
    else
        layer.SetLocked(on);
    emit LayerFlagsChanged();
}

void LayerPanel::TakeCurrentRow()
{
    if (FRefreshing)
        return;
    const int index = indexOfTopLevelItem(currentItem());
    if (index < 0 || index >= FPlan.Layers().Count())
        return;
    // What was selected on the layer left behind can no longer be edited.
    FPlan.SelectedObjects().Clear();
    FPlan.SetCurrentLayer(&FPlan.Layers()[index]);
    // Emitted after clearing, so the window's handler finds no single selected object and empties
    // the property panel.
    emit CurrentLayerChanged();
}
