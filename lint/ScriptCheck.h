#pragma once
// A page script read as the reader reads the spread a book holds (a script
// typed in UTF-8 converted as it is packed), with what the reader stops on or
// silently skips.

#include "lint/Findings.h"

#include <filesystem>
#include <vector>

class TCorvanPlan;
class TPlanObject;

struct ReadObject {
    TPlanObject* Object;
    int Line;  // where its block begins
};

// Loads `script` into `plan` (set up as the book's page component) and adds
// a finding for every problem the reader reports. The objects read, in
// script order; they live until the plan reads another script.
std::vector<ReadObject> ReadScript(TCorvanPlan& plan, const std::filesystem::path& script, Findings& findings);
