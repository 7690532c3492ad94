#pragma once
// What a check of a book found, one line each in the compiler convention
// "FILE:LINE: error|warning: message" that editors jump to.

#include <string>
#include <vector>

enum class Severity {
    Warning,  // the reader goes on, perhaps not as the author meant
    Error,  // the reader cannot do what the book says
};

struct Finding {
    std::string File;
    int Line = 1;
    Severity Level = Severity::Warning;
    std::string Message;
};

using Findings = std::vector<Finding>;

[[nodiscard]] std::string FormatFinding(const Finding& finding);
[[nodiscard]] bool HasError(const Findings& findings);
