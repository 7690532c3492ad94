#pragma once

// The settings a book gives the plan component that renders its spreads, in
// one place for the reader and the programs that must render as it does.

class TCorvanPlan;

// Read-only, black on white pen and font, animation on, 500 x 500 and the
// empty plan a book starts from.
void SetUpPageComponent(TCorvanPlan& plan);
