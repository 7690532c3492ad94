#pragma once
// Where things lie on a spread: objects the page never shows, and corners a
// press cannot grab.

#include "lint/Findings.h"
#include "lint/ScriptCheck.h"

#include <string>

class TCorvanPlan;

// Objects whose bounds lie wholly outside the plan's area. The plan is sized
// as the book shows it.
void CheckPlacement(
    const TCorvanPlan& plan, const std::vector<ReadObject>& objects, const std::string& file, Findings& findings);

// A press on a page reaches the book window only over an object of the
// current layer; a corner square without one cannot be dragged. For the
// inner spreads, whose four corners all turn.
void CheckCorners(const TCorvanPlan& plan, const std::string& file, Findings& findings);
