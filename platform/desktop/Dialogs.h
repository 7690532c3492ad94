#pragma once

#include <QString>

class QWidget;

// The window title of every message box the reader shows.
inline constexpr char MessageBoxTitle[] = "Quirn";

// A modal message box titled "Quirn" with one OK button; returns when the user
// acknowledged it. The text also goes to the standard error as "Quirn: TEXT".
void ShowMessageBox(const QString& text, QWidget* parent = nullptr);

void Beep();
