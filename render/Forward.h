#pragma once

// Forward declarations of the page-turn renderer.

struct FoldPoint;
struct FoldPointTable;
struct StepEntry;
struct StretchPlane;
struct StretchWork;
class Bitmap32;
class ScaleRotSampler;
class TStretchBitmap;
