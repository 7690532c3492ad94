// The live page's pointer events: links on text objects are followed on a
// press and highlighted under the pointer; everything else goes on to the
// turn handling of the book window in window pixels.

#include "shell/Unit1.h"

#include "links/LinkRules.h"
#include "plan/CorvanPlan.h"
#include "plan/objects/Text.h"
#include "platform/desktop/ShellOpen.h"
#include "platform/drawing/Colors.h"
#include "platform/drawing/GraphicsObjects.h"

namespace {

constexpr TColor LinkHighlightColor = RGBToColor(0, 128, 255);

// The text object behind `obj` when it is a link the pointer highlights.
TPlanText* HighlightedLink(TPlanObject& obj)
{
    auto* text = dynamic_cast<TPlanText*>(&obj);
    return text && HighlightsAsLink(text->Name(), text->Caption()) ? text : nullptr;
}

}  // namespace

void TFrm_Main::Hidden_pagesMouseDown(Qt::MouseButton Button, int X, int Y)
{
    // The page answers for the object under the last pointer move.
    SizingHandle handle = SizingHandle::None;
    const TPlanObject* obj = Hidden_pages->ObjectAtCursor(handle);
    if (!obj)
        return;  // an empty part of the page: not even a drag begins
    // Links answer the left button only: the right one opens the context menu.
    if (Button == Qt::LeftButton && FollowLink(*obj))
        return;
    FormMouseDown(Button, X + Geometry.BookLeft, Y + Geometry.BookTop);
}

bool TFrm_Main::FollowLink(const TPlanObject& obj)
{
    const auto* text = dynamic_cast<const TPlanText*>(&obj);
    if (!text)
        return false;
    const LinkKind kind = PressedLink(text->Name(), text->Caption());
    switch (kind) {
    case LinkKind::None:
        return false;
    case LinkKind::Internal:
        // Going to the spread reloads the page: `obj` is gone afterwards.
        if (const int target = InternalLinkTarget(text->Name(), PageList); target >= 0)
            GotoPage(target);
        return true;
    case LinkKind::Mail:
    case LinkKind::Web:
        // Without an opener the press does nothing: no message, no turn. The
        // address is the one the page shows, not the script's bytes.
        ShellOpen(LinkAddress(kind, text->DisplayText()));
        return true;
    }
    return false;
}

void TFrm_Main::Hidden_pagesMouseMove(int X, int Y)
{
    FormMouseMove(X + Geometry.BookLeft, Y + Geometry.BookTop);
}

void TFrm_Main::Hidden_pagesMouseUp(Qt::MouseButton Button, int X, int Y)
{
    FormMouseUp(Button, X + Geometry.BookLeft, Y + Geometry.BookTop);
}

void TFrm_Main::Hidden_pagesObjectMouseEnter(TPlanObject& Obj)
{
    TPlanText* link = HighlightedLink(Obj);
    if (!link)
        return;
    PlayBookSound(QStringLiteral("click.wav"));
    TBrush brush = link->Brush();
    brush.SetColor(LinkHighlightColor);
    brush.SetStyle(TBrushStyle::Solid);
    link->SetBrush(brush);  // repaints the object
}

// The colour stays as the highlight set it; only the fill goes.
void TFrm_Main::Hidden_pagesObjectMouseLeave(TPlanObject& Obj)
{
    TPlanText* link = HighlightedLink(Obj);
    if (!link)
        return;
    TBrush brush = link->Brush();
    brush.SetStyle(TBrushStyle::Clear);
    link->SetBrush(brush);
}
