#include "plan/TypeRegistry.h"
#include "plan/objects/PlanObjects.h"

// The standard classes in the order of their type words; classes not built
// yet join this list in their place ("Polygon", "PolyLine", "TraceLine",
// "Composite" after "Picture").
void RegisterStandardObjectClasses(TPlanObjectInfoList& registry)
{
    registry.Register(QStringLiteral("Line"), &MakePlanObject<TPlanLine>);
    registry.Register(QStringLiteral("Box"), &MakePlanObject<TPlanBox>);
    registry.Register(QStringLiteral("Circle"), &MakePlanObject<TPlanCircle>);
    registry.Register(QStringLiteral("Ellipse"), &MakePlanObject<TPlanEllipse>);
    registry.Register(QStringLiteral("Text"), &MakePlanObject<TPlanText>);
    registry.Register(QStringLiteral("Picture"), &MakePlanObject<TPlanPicture>);
    // The polygon classes go before "Composite".
    registry.Register(QStringLiteral("Composite"), &MakePlanObject<TPlanCompositeObject>);
    registry.Register(QStringLiteral("AniGif"), &MakePlanObject<TPlanAniGif>);
    registry.Register(QStringLiteral("AniPicture"), &MakePlanObject<TPlanAniPicture>);
}
