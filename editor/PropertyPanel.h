#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class TPlanObject;

// The property lines of the one selected object, editable as text. Apply
// (or Ctrl+Return) hands the lines to the window, which applies them.
class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    // `asTyped`: the script is UTF-8, and its lines are shown and taken as
    // letters rather than as the bytes of their code pages.
    PropertyPanel(QWidget* parent, bool asTyped);

    // Shows the object's lines as the script writer writes them; nullptr
    // shows nothing and disables editing.
    void ShowObject(TPlanObject* object);

signals:
    void ApplyRequested(const QStringList& lines);

private:
    void RequestApply();

    bool FAsTyped;
    QLabel* FTitle;  // owned by this widget, as Qt parent
    QPlainTextEdit* FLines;  // likewise
    QPushButton* FApply;  // likewise
};
