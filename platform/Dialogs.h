#pragma once

#include <QString>

class QWidget;

// A modal message box with one OK button; returns when the user acknowledged it.
void ShowMessageBox(const QString& text, QWidget* parent = nullptr);

void Beep();
