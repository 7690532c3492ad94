#include "render/PageComponent.h"

#include "plan/CorvanPlan.h"
#include "platform/drawing/Colors.h"
#include "platform/drawing/GraphicsObjects.h"

void SetUpPageComponent(TCorvanPlan& plan)
{
    plan.SetReadOnly(true);
    plan.SetColor(clBlack);
    plan.Brush().SetColor(clBlack);
    plan.Pen().SetColor(clWhite);
    plan.Font().SetColor(clWhite);
    plan.SetOptions(TPlanOption::poAutoAnimate);
    plan.SetPlanPrintMethod(TPlanPrintMethod::ppMetafile);
    plan.SetSelectColor(clSilver);
    plan.SetScaleX(500);
    plan.SetScaleY(500);
    plan.SetTransparent(false);
    plan.SetPlanStrings({QStringLiteral("Scale 500,500"), QStringLiteral("SetPenColor White"),
                         QStringLiteral("SetBrushColor Black"), QStringLiteral("SetLineWidth 1"),
                         QStringLiteral("NewLayer Default,1,0")});
}
