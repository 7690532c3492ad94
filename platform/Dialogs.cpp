/*
 * Shows an application-modal message box with the shared title and one OK button, and sounds the
 * platform beep.
 */
#include "platform/Dialogs.h"

#include <QApplication>
#include <QMessageBox>

void ShowMessageBox(const QString& text, QWidget* parent)
{
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(MessageBoxTitle), text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void Beep()
{
    QApplication::beep();
}
