#pragma once

#include <QString>

class QWidget;

// The window title of every message box the reader shows.
inline constexpr char MessageBoxTitle[] = "Quirn";

// A modal message box titled "Quirn" with one OK button; returns when the user
// acknowledged it.
void ShowMessageBox(const QString& text, QWidget* parent = nullptr);

void Beep();
