#pragma once

#include <QTreeWidget>

class TCorvanPlan;

// The plan's layers, one row each with its visible and locked switches (the
// flags of the script's "NewLayer" lines). The selected row is the current
// layer, the one pointing and keys edit.
class LayerPanel : public QTreeWidget {
    Q_OBJECT
public:
    LayerPanel(TCorvanPlan& plan, QWidget* parent);

    // Reads the rows again from the plan.
    void Refresh();

signals:
    // A switch was flipped and the layer changed with it.
    void LayerFlagsChanged();
    void CurrentLayerChanged();

private:
    void FlipSwitch(QTreeWidgetItem* item, int column);
    void TakeCurrentRow();

    TCorvanPlan& FPlan;
    bool FRefreshing = false;
};
