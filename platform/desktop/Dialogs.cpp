#include "platform/desktop/Dialogs.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

void ShowMessageBox(const QString& text, QWidget* parent)
{
    // Also for whoever started the program from a terminal, and for logs.
    std::fprintf(stderr, "%s: %s\n", MessageBoxTitle, text.toLocal8Bit().constData());
    std::fflush(stderr);
    QMessageBox box(QMessageBox::NoIcon, QString::fromLatin1(MessageBoxTitle), text, QMessageBox::Ok, parent);
    box.setDefaultButton(QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

void Beep()
{
    QApplication::beep();
}
