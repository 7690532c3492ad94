/*
 * Checks a sized spread for objects that cannot be seen and for corner squares a press cannot
 * reach. Placement compares each read object's bounds with the plan's width and height. The corner
 * check probes every pixel of a square at each corner using the current layer's hit test.
 */
#include "lint/PageCheck.h"

#include "plan/CorvanPlan.h"
#include "plan/SizingHandle.h"
#include "plan/objects/PlanObject.h"
#include "render/PageCorner.h"

#include <algorithm>

namespace {

struct CornerSquare {
    const char* Name;
    bool Right;
    bool Bottom;
};

constexpr CornerSquare Corners[] = {
    {"top left", false, false},
    {"top right", true, false},
    {"bottom left", false, true},
    {"bottom right", true, true},
};

bool SquareHoldsObject(const TPlanLayer& layer, int left, int top, int side)
{
    // The handle that ObjectAt receives is never read here; only whether some object is hit
    // matters.
    SizingHandle handle = SizingHandle::None;
    // The square is probed pixel by pixel, so each corner costs side times side hit tests.
    for (int y = top; y < top + side; ++y)
        for (int x = left; x < left + side; ++x)
            if (layer.ObjectAt(x, y, handle))
                return true;
    return false;
}

}  // namespace

void CheckPlacement(
    const TCorvanPlan& plan, const std::vector<ReadObject>& objects, const std::string& file, Findings& findings)
{
    const int width = plan.width();
    const int height = plan.height();
    for (const ReadObject& read : objects) {
        const TRect bounds = read.Object->GetBounds();
        // Right and bottom edges are exclusive here, so an object whose Right is 0 covers no pixel
        // of the page, just as one whose Left equals the width does.
        if (bounds.Right <= 0 || bounds.Bottom <= 0 || bounds.Left >= width || bounds.Top >= height)
            findings.push_back({file, read.Line, Severity::Warning,
                "the object lies wholly outside the page (" + std::to_string(width) + " x " + std::to_string(height)
                    + " pixels); it is never seen"});
    }
}

void CheckCorners(const TCorvanPlan& plan, const std::string& file, Findings& findings)
{
    const int width = plan.width();
    const int height = plan.height();
    // On a page smaller than CornerSquareSize the square shrinks to fit, so it never leaves the
    // plan; a 30-pixel-high page gives a side of at most 30.
    const int side = std::min({CornerSquareSize, width, height});
    const TPlanLayer* layer = plan.CurrentLayer();
    for (const CornerSquare& corner : Corners) {
        const int left = corner.Right ? width - side : 0;
        const int top = corner.Bottom ? height - side : 0;
        if (!layer || !layer->Visible() || !SquareHoldsObject(*layer, left, top, side))
            findings.push_back({file, 1, Severity::Warning,
                std::string("no object of the current layer lies under the ") + corner.Name
                    + " corner square; a press there reaches nothing, so that corner cannot be "
                      "dragged"});
    }
}
