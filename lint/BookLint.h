#pragma once
// Every check of a book folder, as the reader would open it.

#include "lint/Findings.h"

#include <filesystem>

// Needs a QApplication: the pages are read by the plan component.
[[nodiscard]] Findings LintBook(const std::filesystem::path& bookDir);
