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
    explicit PropertyPanel(QWidget* parent);

    // Shows the object's lines as the script writer writes them; nullptr
    // shows nothing and disables editing.
    void ShowObject(TPlanObject* object);

signals:
    void ApplyRequested(const QStringList& lines);

private:
    void RequestApply();

    QLabel* FTitle;          // owned by this widget, as Qt parent
    QPlainTextEdit* FLines;  // likewise
    QPushButton* FApply;     // likewise
};
