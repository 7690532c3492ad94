/*
 * Formats findings in the compiler convention and tells whether any is an error; HasError is false
 * for an empty list or one holding only warnings.
 */
#include "lint/Findings.h"

#include <algorithm>

std::string FormatFinding(const Finding& finding)
{
    return finding.File + ":" + std::to_string(finding.Line) + ": "
        + (finding.Level == Severity::Error ? "error: " : "warning: ") + finding.Message;
}

bool HasError(const Findings& findings)
{
    return std::any_of(
        findings.begin(), findings.end(), [](const Finding& finding) { return finding.Level == Severity::Error; });
}
