#pragma once

// Forward declarations of the drawing layer, so headers rarely include each other.

#include <cstdint>

// A colour in the design's encoding: red in the low byte, then green and blue;
// high byte 0 for an RGB colour, $FF for a system colour (index in the low byte).
using TColor = std::int32_t;

struct TRect;
class TPen;
class TBrush;
class TFont;
class TRegion;
class TCanvas;
class TGraphic;
class OriginalBytesGraphic;
class SingleImageGraphic;
class TBitmap;
class TIconGraphic;
class TJpegGraphic;
class TGifImage;
struct TGifFrame;
class TMetafileGraphic;
class TPicture;

enum class TPenStyle;
enum class TPenMode;
enum class TBrushStyle;
enum class TFillMode;
enum class TGraphicType;
enum class TPixelFormat;
