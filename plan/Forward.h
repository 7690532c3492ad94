#pragma once

// Forward declarations of the plan engine, so its headers rarely include each other.

#include <cstdint>

class ECorvanPlanException;
class TCorvanPlan;
class TPlanHost;
class TPlanLayer;
class TPlanLayers;
class TSelectedObjectList;
class TPlanObjectInfoList;
struct TPlanObjectInfo;
class TPlanObject;
class TPlanPicture;
class TPlanAniGif;
class TPlanStandardPicture;
class TPlanStandardAniGif;
class PropertyList;

enum class SizingHandle : std::uint8_t;
