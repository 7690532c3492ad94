/*
 * Lists the standard plan object classes in a table built once, each entry pairing its type word
 * with MakePlanObject for that class, and returns a span over it.
 */
#include "plan/objects/ObjectClasses.h"

#include "plan/objects/PlanObjects.h"

std::span<const TPlanObjectClass> StandardObjectClasses()
{
    static constexpr TPlanObjectClass classes[] = {
        {"Line", &MakePlanObject<TPlanLine>},
        {"Box", &MakePlanObject<TPlanBox>},
        {"Circle", &MakePlanObject<TPlanCircle>},
        {"Ellipse", &MakePlanObject<TPlanEllipse>},
        {"Text", &MakePlanObject<TPlanText>},
        {"Picture", &MakePlanObject<TPlanPicture>},
        {"Polygon", &MakePlanObject<TPlanPolygon>},
        {"PolyLine", &MakePlanObject<TPlanPolyLine>},
        {"TraceLine", &MakePlanObject<TPlanTraceLine>},
        {"Composite", &MakePlanObject<TPlanCompositeObject>},
        {"AniGif", &MakePlanObject<TPlanAniGif>},
        {"AniPicture", &MakePlanObject<TPlanAniPicture>},
    };
    // The table is static, so the span stays valid for the whole program.
    return classes;
}
