#pragma once
// Captions whose bytes are no letters of their font's code page.

#include "lint/Findings.h"
#include "lint/ScriptCheck.h"

#include <string>

void CheckCaptions(const std::vector<ReadObject>& objects, const std::string& file, Findings& findings);
