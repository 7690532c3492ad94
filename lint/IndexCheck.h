#pragma once
// The book index and the files it names, checked by the rules the packer and
// the reader share.

#include "lint/Findings.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

struct CheckedIndex {
    std::vector<std::string> PageNames;  // Windows-1252, in reading order
    std::string TemplateText;  // the template line after its first comma
    int TemplateLine = 0;
};

// The index of the book in `bookDir`, or nothing after an error (added to
// `findings`): without a sound index no page can be checked.
[[nodiscard]] std::optional<CheckedIndex> CheckIndex(const std::filesystem::path& bookDir, Findings& findings);
