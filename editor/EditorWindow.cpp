#include "editor/EditorWindow.h"

#include "editor/EditedPlan.h"
#include "editor/LayerPanel.h"
#include "editor/PropertyPanel.h"
#include "editor/ScriptFile.h"
#include "editor/SelectionEdits.h"
#include "plan/CorvanPlan.h"
#include "plan/objects/PlanObject.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStatusBar>

#include <algorithm>
#include <cstdio>
#include <variant>

namespace {

constexpr int StatusMilliseconds = 8000;
// Beyond the plan itself, what the window needs: the side panel beside it,
// the menu bar and status bar above and below (frames and scroll bars included).
constexpr int SidePanelWidth = 380;
constexpr int MenuAndStatusHeight = 90;

// The one object the property panel shows: the selection when it is one object.
TPlanObject* SingleSelected(const TCorvanPlan& plan)
{
    return plan.SelectedObjects().Count() == 1 ? plan.SelectedObjects().Items(0) : nullptr;
}

}  // namespace

EditorWindow::EditorWindow(const QString& fileName, const ScriptForm& form) : FFileName(fileName), FForm(form)
{
    auto* planView = new QScrollArea(this);  // owned by the window
    FPlan = new TCorvanPlan(planView);
    SetUpEditedPlan(*FPlan);
    FPlan->setFocusPolicy(Qt::StrongFocus);
    planView->setWidget(FPlan);
    planView->setAlignment(Qt::AlignCenter);

    auto* side = new QSplitter(Qt::Vertical);  // owned by the dock below
    FLayers = new LayerPanel(*FPlan, side);
    FProperties = new PropertyPanel(side, FForm.Utf8);
    side->setStretchFactor(1, 1);
    auto* dock = new QDockWidget(tr("Layers and properties"), this);  // owned by the window
    dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    dock->setWidget(side);
    addDockWidget(Qt::RightDockWidgetArea, dock);
    setCentralWidget(planView);

    BuildActions(planView);
    connect(FLayers, &LayerPanel::LayerFlagsChanged, this, &EditorWindow::Commit);
    connect(FLayers, &LayerPanel::CurrentLayerChanged, this, &EditorWindow::ShowSelection);
    connect(FProperties, &PropertyPanel::ApplyRequested, this, &EditorWindow::ApplyProperties);
    // A press, drag or resize ends with the release; a click changes the selection.
    FPlan->OnMouseDown
        = [this](TCorvanPlan&, Qt::MouseButton, TShiftState, int x, int y) { FPressedAt = QPoint(x, y); };
    FPlan->OnMouseUp
        = [this](TCorvanPlan&, Qt::MouseButton, TShiftState, int x, int y) { PointerReleased(QPoint(x, y)); };

    statusBar()->showMessage(tr("Arrows move (Shift: by ten), Delete deletes, Ctrl+D clones, "
                                "Page Up/Down raise and lower, Ctrl+Z/Ctrl+Shift+Z undo and redo"));
}

QString EditorWindow::Load(const QStringList& lines)
{
    const QString problem = LoadPlanLines(*FPlan, lines);
    if (!problem.isEmpty())
        return problem;
    // The canonical text is the first state; a file that was not canonical
    // counts as changed only after an edit.
    FHistory = EditHistory(FPlan->PlanStrings());
    ShowPlanState();
    FitToPlan();
    FPlan->setFocus();
    return {};
}

QAction* EditorWindow::AddAction(QWidget* on, const QString& text, const QKeySequence& key, Qt::ShortcutContext context,
    const std::function<void()>& run)
{
    auto* action = new QAction(text, on);  // owned by the widget it acts on
    action->setShortcut(key);
    action->setShortcutContext(context);
    connect(action, &QAction::triggered, this, run);
    on->addAction(action);
    return action;
}

void EditorWindow::BuildActions(QWidget* planView)
{
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(AddAction(this, tr("&Save"), QKeySequence::Save, Qt::WindowShortcut, [this] { Save(); }));
    file->addAction(AddAction(this, tr("&Quit"), QKeySequence::Quit, Qt::WindowShortcut, [this] { close(); }));
    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    edit->addAction(
        AddAction(this, tr("&Undo"), QKeySequence::Undo, Qt::WindowShortcut, [this] { StepHistory(false); }));
    QAction* redo = AddAction(this, tr("&Redo"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), Qt::WindowShortcut,
        [this] { StepHistory(true); });
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addAction(redo);

    // Keys that edit the plan act only while the plan has the focus, so the
    // property text keeps its own arrows, Delete and paging.
    const auto planKey = [&](const QKeySequence& key, const std::function<bool()>& change) {
        AddAction(planView, QString(), key, Qt::WidgetWithChildrenShortcut, [this, change] {
            if (change())
                Commit();
        });
    };
    const struct {
        Qt::Key Key;
        int Dx, Dy;
    } arrows[] = {{Qt::Key_Left, -1, 0}, {Qt::Key_Right, 1, 0}, {Qt::Key_Up, 0, -1}, {Qt::Key_Down, 0, 1}};
    for (const auto& arrow : arrows) {
        planKey(QKeySequence(arrow.Key), [this, arrow] { return MoveSelection(*FPlan, arrow.Dx, arrow.Dy); });
        planKey(QKeySequence(Qt::SHIFT | arrow.Key),
            [this, arrow] { return MoveSelection(*FPlan, 10 * arrow.Dx, 10 * arrow.Dy); });
    }
    planKey(QKeySequence(Qt::Key_Delete), [this] { return DeleteSelection(*FPlan); });
    planKey(QKeySequence(Qt::CTRL | Qt::Key_D), [this] { return CloneSelection(*FPlan); });
    planKey(QKeySequence(Qt::Key_PageUp), [this] { return RestackSelection(*FPlan, true); });
    planKey(QKeySequence(Qt::Key_PageDown), [this] { return RestackSelection(*FPlan, false); });
}

void EditorWindow::Commit()
{
    FHistory.Record(FPlan->PlanStrings());
    ShowPlanState();
}

void EditorWindow::PointerReleased(QPoint at)
{
    const bool moved = FPressedAt != at;
    FPressedAt.reset();
    // Only the script writer can tell whether the plan changed, and on a page
    // of large pictures it is not cheap: a plain click leaves it out.
    if (moved)
        Commit();
    else
        ShowPlanState();
}

void EditorWindow::StepHistory(bool forward)
{
    if (forward ? !FHistory.CanRedo() : !FHistory.CanUndo()) {
        statusBar()->showMessage(forward ? tr("Nothing to redo") : tr("Nothing to undo"), StatusMilliseconds);
        return;
    }
    RestorePlanLines(*FPlan, forward ? FHistory.Redo() : FHistory.Undo());
    ShowPlanState();
}

bool EditorWindow::Save()
{
    const QString failure = SaveScriptFile(FFileName, FHistory.Current(), FForm);
    if (!failure.isEmpty()) {
        ShowFailure(failure);
        return false;
    }
    FHistory.MarkSaved();
    ShowPlanState();
    statusBar()->showMessage(tr("Saved %1").arg(FFileName), StatusMilliseconds);
    return true;
}

void EditorWindow::ApplyProperties(const QStringList& typed)
{
    TPlanObject* object = SingleSelected(*FPlan);
    if (!object)
        return;
    std::variant<QStringList, QString> lines = typed;
    if (FForm.Utf8)
        lines = LinesAsStored(object->GetTypeName(), typed);
    if (const QString* lacking = std::get_if<QString>(&lines)) {
        ShowFailure(tr("Not applied: line %1").arg(*lacking));
        return;
    }
    if (const std::optional<QString> refusal = ApplyPropertyLines(*object, std::get<QStringList>(lines))) {
        ShowFailure(tr("Not applied: %1").arg(*refusal));
        FPlan->Repaint();
        return;
    }
    FPlan->Repaint();
    Commit();
    statusBar()->showMessage(tr("Applied"), StatusMilliseconds);
}

void EditorWindow::ShowFailure(const QString& message)
{
    // Also on stderr, for an author working from a terminal.
    std::fprintf(stderr, "plan-edit: %s\n", message.toLocal8Bit().constData());
    statusBar()->showMessage(message);
}

void EditorWindow::ShowPlanState()
{
    setWindowTitle(QStringLiteral("%1[*] - plan-edit").arg(QFileInfo(FFileName).fileName()));
    setWindowModified(FHistory.Modified());
    // The plan is shown at its scale: one plan unit, one pixel.
    FPlan->setFixedSize(std::max(FPlan->ScaleX(), 1), std::max(FPlan->ScaleY(), 1));
    FLayers->Refresh();
    ShowSelection();
}

void EditorWindow::FitToPlan()
{
    // Room for the whole plan beside the panel, as far as the screen allows.
    const QSize wanted = sizeHint().expandedTo(FPlan->size() + QSize(SidePanelWidth, MenuAndStatusHeight));
    const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(wanted.boundedTo(screen.size() * 9 / 10));
}

void EditorWindow::ShowSelection()
{
    FProperties->ShowObject(SingleSelected(*FPlan));
}

void EditorWindow::closeEvent(QCloseEvent* event)
{
    if (!FHistory.Modified()) {
        event->accept();
        return;
    }
    const auto answer = QMessageBox::question(this, QStringLiteral("plan-edit"),
        tr("Save the changes to %1?").arg(QFileInfo(FFileName).fileName()),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, QMessageBox::Save);
    if (answer == QMessageBox::Discard || (answer == QMessageBox::Save && Save()))
        event->accept();
    else
        event->ignore();
}
