#pragma once

// The settings a book gives the plan component that renders its spreads, and
// the opening of a book in it, in one place for the reader and the programs
// that must render as it does.

#include <QSize>

#include <functional>
#include <stdexcept>

class QString;
class TCorvanPlan;

// Six half pages and the turn buffers are kept at the spread's size: a
// damaged cover's scale must not make them gigabytes. No screen comes near this.
inline constexpr int MaxSpreadSide = 4096;

// A book whose first spread names a size its spreads cannot be shown at.
class EBadBookSize : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Read-only, black on white pen and font, animation on, 500 x 500 and the
// empty plan a book starts from.
void SetUpPageComponent(TCorvanPlan& plan);

// Opens a book in `plan`, set up by SetUpPageComponent: `loadFirstSpread`
// loads spread 0, whose scale is the book's size, the size every spread is
// shown at; the plan takes that size and then the page colour of
// `templateText` (PageColourFromTemplate). Returns the size. Throws
// EBadBookSize when it is not from 2 x 1 to MaxSpreadSide x MaxSpreadSide
// (the plan keeps its size and colour), what PageColourFromTemplate throws
// (the plan has the book's size already) and what `loadFirstSpread` throws.
[[nodiscard]] QSize OpenBookInPlan(
    TCorvanPlan& plan, const std::function<void()>& loadFirstSpread, const QString& templateText);
