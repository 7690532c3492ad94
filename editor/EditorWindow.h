#pragma once

#include "editor/EditHistory.h"
#include "editor/ScriptFile.h"
#include <QMainWindow>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class LayerPanel;
class PropertyPanel;
class QKeySequence;
class TCorvanPlan;

// plan-edit's window: the plan at its scale, editable by pointer and keys,
// with the layers and the selected object's properties beside it. Every
// change is one step of an undo history of the script writer's text; saving
// writes that text back to the file.
class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    // Saving writes the file back in its `form`.
    EditorWindow(const QString& fileName, const ScriptForm& form);

    // Reads the script's lines into the plan; answers the message of the line
    // that stopped reading, or an empty string. The window must not be shown
    // after a failure: what was read is only part of the file.
    [[nodiscard]] QString Load(const QStringList& lines);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildActions(QWidget* planView);
    QAction* AddAction(QWidget* on, const QString& text, const QKeySequence& key, Qt::ShortcutContext context,
        const std::function<void()>& run);
    // Records the plan as it is now as one step, and shows the result.
    void Commit();
    // A release where the press was only selects; anything else may have
    // moved or resized, and is committed.
    void PointerReleased(QPoint at);
    // Undo (forward false) or redo one step; says so when there is none.
    void StepHistory(bool forward);
    bool Save();
    void ApplyProperties(const QStringList& typed);
    // A refusal or failure: said in the status bar, and kept there.
    void ShowFailure(const QString& message);
    // Panels, title and plan size after the plan changed.
    void ShowPlanState();
    void ShowSelection();
    // Sizes the window to show the whole plan where the screen has room.
    void FitToPlan();

    QString FFileName;
    ScriptForm FForm;
    EditHistory FHistory{QStringList()};  // replaced by Load
    std::optional<QPoint> FPressedAt;  // the plan point of the last press
    TCorvanPlan* FPlan;  // owned by the plan view, as Qt parent
    LayerPanel* FLayers;  // owned by the side panel
    PropertyPanel* FProperties;  // owned by the side panel
};
