#pragma once
// Links on a page, held to the rules the book window follows them by.

#include "lint/Findings.h"
#include "lint/ScriptCheck.h"

#include <QStringList>

#include <string>

// Internal links whose target names no spread of `pageList` (errors), and
// captions that highlight as links but that a press does not follow.
void CheckLinks(
    const std::vector<ReadObject>& objects, const QStringList& pageList, const std::string& file, Findings& findings);
