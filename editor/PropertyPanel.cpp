/*
 * Shows one object's property lines in a fixed-width, unwrapped text box and hands the edited
 * lines on through ApplyRequested when the button or Ctrl+Return is used. ShowObject calls
 * StoreProperties before reading Properties().Lines() and, in UTF-8 mode, converts them with
 * LinesAsTyped for display. RequestApply sends the text without converting it back, leaving the
 * reverse to the receiver.
 */
#include "editor/PropertyPanel.h"

#include "editor/ScriptFile.h"
#include "plan/objects/PlanObject.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

PropertyPanel::PropertyPanel(QWidget* parent, bool asTyped)
    : QWidget(parent), FAsTyped(asTyped), FTitle(new QLabel(this)), FLines(new QPlainTextEdit(this)),
      FApply(new QPushButton(tr("Apply"), this))
{
    FLines->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    FLines->setLineWrapMode(QPlainTextEdit::NoWrap);
    FApply->setToolTip(tr("Apply the lines to the object (Ctrl+Return)"));
    auto* layout = new QVBoxLayout(this);  // owned by this widget
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FTitle);
    layout->addWidget(FLines, 1);
    layout->addWidget(FApply);
    connect(FApply, &QPushButton::clicked, this, &PropertyPanel::RequestApply);
    // Parented to the text box and set to WidgetShortcut, so Ctrl+Return applies only while the
    // text box has the focus.
    auto* applyKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), FLines);  // owned by the text
    applyKey->setContext(Qt::WidgetShortcut);
    connect(applyKey, &QShortcut::activated, this, &PropertyPanel::RequestApply);
    ShowObject(nullptr);
}

void PropertyPanel::ShowObject(TPlanObject* object)
{
    if (!object) {
        FTitle->setText(tr("Select one object to edit its properties."));
        FLines->clear();
        FLines->setEnabled(false);
        FApply->setEnabled(false);
        return;
    }
    // Called before Properties() is read, the same order ApplyPropertyLines keeps before it copies
    // the lines.
    object->StoreProperties();
    FTitle->setText(QStringLiteral("Object %1").arg(object->GetTypeName()));
    const QStringList& lines = object->Properties().Lines();
    FLines->setPlainText((FAsTyped ? LinesAsTyped(object->GetTypeName(), lines) : lines).join(u'\n'));
    FLines->setEnabled(true);
    FApply->setEnabled(true);
}

void PropertyPanel::RequestApply()
{
    QStringList lines = FLines->toPlainText().split(u'\n');
    // Blank lines carry nothing; the reader skips them too.
    lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    emit ApplyRequested(lines);
}
