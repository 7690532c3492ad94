#include "plan/TypeRegistry.h"
#include "plan/objects/PlanObjects.h"

// The standard classes in the order of their type words. Lookups search from
// the last one registered.
void RegisterStandardObjectClasses(TPlanObjectInfoList& registry)
{
    registry.Register(QStringLiteral("Line"), &MakePlanObject<TPlanLine>);
    registry.Register(QStringLiteral("Box"), &MakePlanObject<TPlanBox>);
    registry.Register(QStringLiteral("Circle"), &MakePlanObject<TPlanCircle>);
    registry.Register(QStringLiteral("Ellipse"), &MakePlanObject<TPlanEllipse>);
    registry.Register(QStringLiteral("Text"), &MakePlanObject<TPlanText>);
    registry.Register(QStringLiteral("Picture"), &MakePlanObject<TPlanPicture>);
    registry.Register(QStringLiteral("Polygon"), &MakePlanObject<TPlanPolygon>);
    registry.Register(QStringLiteral("PolyLine"), &MakePlanObject<TPlanPolyLine>);
    registry.Register(QStringLiteral("TraceLine"), &MakePlanObject<TPlanTraceLine>);
    registry.Register(QStringLiteral("Composite"), &MakePlanObject<TPlanCompositeObject>);
    registry.Register(QStringLiteral("AniGif"), &MakePlanObject<TPlanAniGif>);
    registry.Register(QStringLiteral("AniPicture"), &MakePlanObject<TPlanAniPicture>);
}
