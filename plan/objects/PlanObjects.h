#pragma once

// PlanObjects: the object base and the object classes of the plan engine.

#include "plan/objects/AniGif.h"
#include "plan/objects/Circle.h"
#include "plan/objects/Composite.h"
#include "plan/objects/Pictures.h"
#include "plan/objects/PlanObject.h"
#include "plan/objects/Polygons.h"
#include "plan/objects/PropertyList.h"
#include "plan/objects/Shapes.h"
#include "plan/objects/Text.h"
