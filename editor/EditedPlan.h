#pragma once

// The plan an editor shows: the book's page component made editable, loaded
// from script lines and put back to an earlier state of them.

#include <QString>
#include <QStringList>

class TCorvanPlan;

// Sets the plan up as the book sets up its page component, but editable: it
// selects, drags and resizes; selecting never restacks; every picture and
// library entry is written back, and nothing animates.
void SetUpEditedPlan(TCorvanPlan& plan);

// Reads `lines` into the plan. Answers the message of the line reading stopped
// on ("LINE: message"), or an empty string when the whole script was read.
[[nodiscard]] QString LoadPlanLines(TCorvanPlan& plan, const QStringList& lines);

// Reads an earlier state of the same script, keeping the current layer and
// the selection by their places in the plan where those still exist.
void RestorePlanLines(TCorvanPlan& plan, const QStringList& lines);
