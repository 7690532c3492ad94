#include "plan/objects/PlanObject.h"

#include "plan/PlanUtils.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Trunc(extent / scale * value) in extended precision. A scale of 0 or less
// (a plan that has not read its "Scale" line) maps everything to 0 rather
// than dividing by zero.
int ScaleToPixels(int extent, int scale, std::int32_t value)
{
    if (scale <= 0)
        return 0;
    const long double pixels = std::trunc(static_cast<long double>(extent) / scale * value);
    constexpr long double lo = std::numeric_limits<int>::min();
    constexpr long double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(pixels, lo, hi));
}

// Trunc(scale / extent * pixels), the way back for pointer editing.
std::int32_t PixelsToPlan(int scale, int extent, int pixels)
{
    const long double units = std::trunc(static_cast<long double>(scale) / extent * pixels);
    constexpr long double lo = std::numeric_limits<std::int32_t>::min();
    constexpr long double hi = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::clamp(units, lo, hi));
}

const QString KeyName = QStringLiteral("Name");
const QString KeyID = QStringLiteral("ID");
const QString KeyLayer = QStringLiteral("Layer");
const QString KeyPenColor = QStringLiteral("PenColor");
const QString KeyPenStyle = QStringLiteral("PenStyle");
const QString KeyPenMode = QStringLiteral("PenMode");
const QString KeyPenWidth = QStringLiteral("PenWidth");
const QString KeyBrushColor = QStringLiteral("BrushColor");
const QString KeyBrushStyle = QStringLiteral("BrushStyle");
const QString KeyCursor = QStringLiteral("Cursor");
const QString KeyBrushBitmap = QStringLiteral("BrushBitmap");
const QString KeyReadOnly = QStringLiteral("ReadOnly");
const QString KeyGradientStartColor = QStringLiteral("GradientStartColor");
const QString KeyGradientEndColor = QStringLiteral("GradientEndColor");
const QString KeyGradientDirection = QStringLiteral("GradientDirection");
const QString KeyGradientColors = QStringLiteral("GradientColors");
const QString KeyGradientActive = QStringLiteral("GradientActive");
const QString KeyVisible = QStringLiteral("Visible");
const QString KeySelectColor = QStringLiteral("SelectColor");
const QString KeyObjectType = QStringLiteral("ObjectType");

QString BoolText(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

TPlanObject::TPlanObject(TCorvanPlan& owner)
    : FOwner(owner)
    , FLayer(&owner.EnsureCurrentLayer())
    , FPen(owner.Pen())
    , FBrush(owner.Brush())
{
}

TPlanObject::~TPlanObject()
{
    // Normally Delete has detached everything already; an object destroyed
    // another way (never placed on a layer) must not leave a timer calling it
    // or relatives pointing at it.
    if (FBlinkTimer != 0)
        FOwner.DeleteTimerEvent(FBlinkTimer);
    for (TPlanObject* child : FChildren)
        child->FParent = nullptr;
    if (FParent) {
        auto& siblings = FParent->FChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    FOwner.ForgetObject(*this);
}

// --- Family -------------------------------------------------------------------

void TPlanObject::SetParent(TPlanObject* newParent)
{
    if (FParent) {
        auto& siblings = FParent->FChildren;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    FParent = newParent;
    if (newParent)
        newParent->FChildren.push_back(this);
}

void TPlanObject::BringChildToFront(TPlanObject* child)
{
    const auto it = std::find(FChildren.begin(), FChildren.end(), child);
    if (it != FChildren.end())
        std::rotate(it, it + 1, FChildren.end());
}

void TPlanObject::SetVisible(bool value)
{
    if (value == FVisible)
        return;
    FVisible = value;
    Invalidate();
}

void TPlanObject::SetReadOnly(bool value)
{
    FReadOnly = value;
    if (value && FOwner.CurrentObject() == this)
        Deselect();
}

// --- Virtual operations in slot order -------------------------------------------

void TPlanObject::SetPen(const TPen& pen)
{
    FPen = pen;
    FSelectColor = -1;
    Invalidate();
}

void TPlanObject::SetBrush(const TBrush& brush)
{
    FBrush = brush;
    Invalidate();
}

void TPlanObject::SetLayer(TPlanLayer* toLayer)
{
    if (!toLayer || toLayer == FLayer)
        return;
    if (FOwner.CurrentObject() == this)
        FOwner.SetCurrentObject(nullptr);
    Deselect();
    FOwner.BeginUpdate();
    struct EndUpdateGuard {
        TCorvanPlan& Plan;
        ~EndUpdateGuard() { Plan.EndUpdate(); }
    } guard{FOwner};
    std::unique_ptr<TPlanObject> self = FLayer ? FLayer->ExtractObject(*this) : nullptr;
    FLayer = toLayer;
    if (self)
        toLayer->AddObject(std::move(self));
}

void TPlanObject::SetSelected(bool value)
{
    if (value)
        Select();
    else
        Deselect();
}

QString TPlanObject::GetTypeName() const
{
    return FProperties.Value(KeyObjectType);
}

void TPlanObject::StoreOrigin()
{
    for (TPlanObject* child : FChildren)
        child->StoreOrigin();
}

void TPlanObject::DrawChildren(TCanvas& canvas, int width, int height)
{
    if (FOwner.UpdateCount() > 0 || !AcceptsChildren() || FChildren.empty())
        return;
    if (!FOwner.Options().testFlag(TPlanOption::poChildrenClipping)) {
        for (TPlanObject* child : FChildren)
            child->Draw(canvas, width, height);
        return;
    }
    // The clip is in control pixels whatever the target size: clipping is
    // meant for the plan's own control.
    const TCanvasClipScope clip(canvas, GetRegion());
    // Draw from a copy: a child's drawing must not disturb this walk.
    const std::vector<TPlanObject*> children = FChildren;
    for (TPlanObject* child : children)
        child->Draw(canvas, width, height);
}

void TPlanObject::Blink(TimerList::Event* /*sender*/)
{
    const int oldPhase = FBlinkPhase;
    FBlinkPhase = oldPhase == 0 ? 1 : 0;
    switch (FBlinkKind) {
    case TBlinkKind::bkNone:
        return;
    case TBlinkKind::bkPen:
        FPen = oldPhase == 1 ? FSavedPen : FBlinkPen;
        break;
    case TBlinkKind::bkBrush:
        FBrush = oldPhase == 1 ? FSavedBrush : FBlinkBrush;
        break;
    default:
        break;
    }
    // Whether the object lies on the current layer or not, it is repainted
    // through invalidation: a Qt control has no canvas to draw on outside its
    // paint event, and the repaint shows the new phase in the right stacking.
    Invalidate();
    // Last, so a handler may delete the object.
    FOwner.DoObjectBlink(*this);
}

TRegion TPlanObject::GetRegion() const
{
    return TRegion::Rect(GetBounds());
}

void TPlanObject::WriteBlock(int indent, QStringList& lines)
{
    const QString prefix = CharString(QLatin1Char(' '), indent);
    lines.append(prefix + QStringLiteral("Object ") + GetTypeName());
    FProperties.TrimLeadingSpaces();
    StoreProperties();
    const QString linePrefix = prefix + QStringLiteral("  ");
    for (const QString& line : FProperties.Lines())
        lines.append(linePrefix + line);
    for (TPlanObject* child : FChildren)
        child->WriteBlock(indent + 2, lines);
    lines.append(prefix + QStringLiteral("End"));
}

void TPlanObject::DragTo(QPoint p)
{
    for (TPlanObject* child : FChildren)
        child->DragTo(p);
}

void TPlanObject::StoreProperties()
{
    PropertyList& p = FProperties;
    p.SetValue(KeyName, FName);
    p.SetValue(KeyID, IntegerToText(FID));
    // The reader finds the layer by its place in the list; a layer's Number
    // no longer matches that place once a layer before it was deleted.
    const int layerIndex = FLayer ? FOwner.Layers().IndexOf(FLayer) : 0;
    p.SetValue(KeyLayer, IntegerToText(layerIndex > 0 ? layerIndex : 0));
    p.SetValue(KeyPenColor, ColorToText(FPen.Color()));
    p.SetValue(KeyPenStyle, IntegerToText(static_cast<int>(FPen.Style())));
    p.SetValue(KeyPenMode, IntegerToText(static_cast<int>(FPen.Mode())));
    p.SetValue(KeyPenWidth, IntegerToText(FPen.Width()));
    p.SetValue(KeyBrushColor, ColorToText(FBrush.Color()));
    p.SetValue(KeyBrushStyle, IntegerToText(static_cast<int>(FBrush.Style())));
    p.SetValue(KeyCursor, IntegerToText(FCursor));
    if (const TBitmap* bitmap = FBrush.Bitmap()) {
        QByteArray stream;
        try {
            bitmap->SaveToStream(stream);
            p.SetValue(KeyBrushBitmap, StreamToHex(stream));
        } catch (const EGraphicError&) {
            // A pattern that cannot be saved is left out; the rest of the block stays.
        }
    }
    p.SetValue(KeyReadOnly, BoolText(FReadOnly));
    p.SetValue(KeyGradientStartColor, ColorToText(FGradient.StartColor));
    p.SetValue(KeyGradientEndColor, ColorToText(FGradient.EndColor));
    p.SetValue(KeyGradientDirection, IntegerToText(FGradient.Direction));
    p.SetValue(KeyGradientColors, IntegerToText(FGradient.Colors));
    p.SetValue(KeyGradientActive, BoolText(FGradient.Active));
    p.SetValue(KeyVisible, BoolText(FVisible));
    // A select colour read from the script is overwritten with "none" rather
    // than left behind, so it does not come back on the next read.
    if (FSelectColor != -1 || !p.Value(KeySelectColor).isEmpty())
        p.SetValue(KeySelectColor, ColorToText(FSelectColor));
}

void TPlanObject::Delete()
{
    FVisible = false;
    if (!FOwner.Destroying())
        Invalidate();
    FDeleting = true;
    StopBlink();
    FOwner.ForgetObject(*this);
    FSelected = false;
    while (!FChildren.empty())
        FChildren.back()->Delete();
    SetParent(nullptr);
    // The layer owns this object: taking it out of the list ends its life when
    // `self` goes out of scope, so nothing may touch members after this line.
    std::unique_ptr<TPlanObject> self = FLayer ? FLayer->ExtractObject(*this) : nullptr;
}

bool TPlanObject::IsPropertyName(QStringView key) const
{
    static const QString names[] = {
        QStringLiteral("NAME"), QStringLiteral("LAYER"), QStringLiteral("ID"), QStringLiteral("PENCOLOR"),
        QStringLiteral("PENWIDTH"), QStringLiteral("PENSTYLE"), QStringLiteral("BRUSHCOLOR"),
        QStringLiteral("BRUSHSTYLE"), QStringLiteral("BRUSHBITMAP"), QStringLiteral("READONLY"),
        QStringLiteral("CURSOR"), QStringLiteral("PENMODE"), QStringLiteral("GRADIENTSTARTCOLOR"),
        QStringLiteral("GRADIENTENDCOLOR"), QStringLiteral("GRADIENTDIRECTION"), QStringLiteral("GRADIENTCOLORS"),
        QStringLiteral("GRADIENTACTIVE"), QStringLiteral("VISIBLE"), QStringLiteral("SELECTCOLOR"),
    };
    const QString upper = key.toString().toUpper();
    return std::find(std::begin(names), std::end(names), upper) != std::end(names);
}

void TPlanObject::MoveBy(int dx, int dy)
{
    for (TPlanObject* child : FChildren)
        child->MoveBy(dx, dy);
}

TPlanObject* TPlanObject::ChildAt(int x, int y, std::uint8_t& handle) const
{
    handle = 0;
    if (!FVisible && FOwner.ReadOnly())
        return nullptr;
    for (auto it = FChildren.rbegin(); it != FChildren.rend(); ++it) {
        TPlanObject* child = *it;
        std::uint8_t h = 0;
        if (child->HandleAt(x, y, h)) {
            handle = h;
            return child;
        }
        if (child->ContainsPoint(x, y)) {
            std::uint8_t h2 = 0;
            if (TPlanObject* inner = child->ChildAt(x, y, h2)) {
                handle = h2;
                return inner;
            }
            handle = 0;
            return child;
        }
    }
    return nullptr;
}

void TPlanObject::UpdateScreenPoints()
{
}

void TPlanObject::Select()
{
    if (FOwner.Destroying())
        return;
    FSelected = true;
    StoreOrigin();
    FOwner.SetCurrentObject(this);
    FOwner.SelectedObjects().Add(this);
    Invalidate();
}

void TPlanObject::SetSelectColor(TColor color)
{
    FSelectColor = color;
    Invalidate();
}

void TPlanObject::StartBlink(unsigned interval)
{
    StopBlink();
    FSavedPen = FPen;
    FSavedBrush = FBrush;
    const int milliseconds = static_cast<int>(std::min<unsigned>(interval, std::numeric_limits<int>::max()));
    FBlinkTimer = FOwner.AddTimerEvent(milliseconds, true, [this] { Blink(FOwner.TimerEvent(FBlinkTimer)); });
}

void TPlanObject::StopBlink()
{
    if (FBlinkTimer == 0)
        return;
    FOwner.DeleteTimerEvent(FBlinkTimer);
    FBlinkKind = TBlinkKind::bkNone;
    FPen = FSavedPen;
    FBrush = FSavedBrush;
    FBlinkTimer = 0;
    Invalidate();
}

void TPlanObject::Deselect()
{
    if (!FSelected || FOwner.Destroying())
        return;
    FSelected = false;
    FOwner.SelectedObjects().Remove(this);
    Invalidate();
}

void TPlanObject::ResetSelectColor()
{
    FSelectColor = -1;
    Invalidate();
}

void TPlanObject::ApplyProperties()
{
    FProperties.Normalize();
    FName = FProperties.Value(KeyName);

    const QString id = FProperties.Value(KeyID);
    if (!id.isEmpty())
        if (const auto value = ReadInteger(id))
            FID = *value;

    // Every apply moves the object to the top of its (possibly new) layer.
    std::unique_ptr<TPlanObject> self = FLayer ? FLayer->ExtractObject(*this) : nullptr;
    const QString layerText = FProperties.Value(KeyLayer);
    TPlanLayers& layers = FOwner.Layers();
    if (!layerText.isEmpty() && layers.Count() > 0) {
        const auto index = ReadInteger(layerText);
        FLayer = index && *index >= 0 && *index < layers.Count() ? &layers[*index] : &layers[0];
    }
    if (self)
        FLayer->AddObject(std::move(self));

    ApplyPenAndBrush();

    const QString cursor = FProperties.Value(KeyCursor);
    if (cursor.isEmpty())
        FCursor = 0;
    else if (const auto value = ReadInteger(cursor))
        FCursor = static_cast<std::int16_t>(*value);

    const QString bitmapText = FProperties.Value(KeyBrushBitmap);
    if (!bitmapText.isEmpty()) {
        QByteArray stream;
        HexToStream(bitmapText, stream);
        auto bitmap = std::make_shared<TBitmap>();
        if (bitmap->LoadFromStream(stream))
            FBrush.SetBitmap(std::move(bitmap));
    }

    const QString readOnly = FProperties.Value(KeyReadOnly);
    if (!readOnly.isEmpty())
        if (const auto value = ReadInteger(readOnly))
            SetReadOnly(*value != 0);

    ApplyGradient();

    const auto visible = ReadInteger(FProperties.Value(KeyVisible));
    FVisible = !visible || *visible != 0;

    const QString selectColor = FProperties.Value(KeySelectColor);
    if (!selectColor.isEmpty())
        FSelectColor = TextToColor(selectColor);
}

void TPlanObject::ApplyPenAndBrush()
{
    const QString penColor = FProperties.Value(KeyPenColor);
    if (!penColor.isEmpty())
        FPen.SetColor(TextToColor(penColor));
    if (const auto value = ReadInteger(FProperties.Value(KeyPenStyle)))
        if (const auto style = PenStyleFromOrdinal(*value))
            FPen.SetStyle(*style);
    if (const auto value = ReadInteger(FProperties.Value(KeyPenMode)))
        if (const auto mode = PenModeFromOrdinal(*value))
            FPen.SetMode(*mode);
    if (const auto value = ReadInteger(FProperties.Value(KeyPenWidth)))
        FPen.SetWidth(*value);

    const QString brushColor = FProperties.Value(KeyBrushColor);
    if (!brushColor.isEmpty())
        FBrush.SetColor(TextToColor(brushColor));
    // A block without a brush style paints no fill, whatever the plan's brush
    // was when the object was made.
    const QString brushStyle = FProperties.Value(KeyBrushStyle);
    if (brushStyle.isEmpty()) {
        FBrush.SetStyle(TBrushStyle::Clear);
    } else if (const auto value = ReadInteger(brushStyle)) {
        if (const auto style = BrushStyleFromOrdinal(*value))
            FBrush.SetStyle(*style);
    }
}

void TPlanObject::ApplyGradient()
{
    const QString start = FProperties.Value(KeyGradientStartColor);
    if (!start.isEmpty())
        FGradient.StartColor = TextToColor(start);
    const QString end = FProperties.Value(KeyGradientEndColor);
    if (!end.isEmpty())
        FGradient.EndColor = TextToColor(end);
    if (const auto value = ReadInteger(FProperties.Value(KeyGradientDirection)))
        FGradient.Direction = static_cast<std::uint8_t>(*value & 0xFF);
    if (const auto value = ReadInteger(FProperties.Value(KeyGradientColors)))
        FGradient.Colors = static_cast<std::uint8_t>(*value & 0xFF);
    const auto active = ReadInteger(FProperties.Value(KeyGradientActive));
    FGradient.Active = active && *active != 0;
}

// --- Helpers for the classes ---------------------------------------------------------

QPoint TPlanObject::ToPixels(int x, int y, int width, int height) const
{
    return {ScaleToPixels(width, FOwner.ScaleX(), x), ScaleToPixels(height, FOwner.ScaleY(), y)};
}

QPoint TPlanObject::ToControl(int x, int y) const
{
    return ToPixels(x, y, FOwner.width(), FOwner.height());
}

void TPlanObject::StoreControlPoint(QPoint p, std::int32_t& x, std::int32_t& y) const
{
    const QPoint current = ToControl(x, y);
    if (p.x() != current.x() && FOwner.width() > 0)
        x = PixelsToPlan(FOwner.ScaleX(), FOwner.width(), p.x());
    if (p.y() != current.y() && FOwner.height() > 0)
        y = PixelsToPlan(FOwner.ScaleY(), FOwner.height(), p.y());
}

bool TPlanObject::CanDraw() const
{
    if (FOwner.UpdateCount() > 0 || !FLayer || !FLayer->Visible())
        return false;
    return FVisible || !FOwner.ReadOnly();
}

void TPlanObject::PrepareCanvas(TCanvas& canvas) const
{
    canvas.SetPen(FPen);
    canvas.SetBrush(FBrush);
    if (FSelectColor != -1)
        canvas.Pen().SetColor(FSelectColor);
}

bool TPlanObject::ShowsSelectionMarks() const
{
    return FSelected && !FOwner.ReadOnly() && FLayer && !FLayer->Locked() && !FReadOnly;
}

void TPlanObject::PrepareMarks(TCanvas& canvas, bool copyMode) const
{
    canvas.Pen().SetColor(FOwner.SelectColor());
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetStyle(TPenStyle::Solid);
    if (copyMode)
        canvas.Pen().SetMode(TPenMode::Copy);
    canvas.Brush().SetColor(FOwner.SelectColor());
    canvas.Brush().SetStyle(TBrushStyle::Solid);
    canvas.Brush().SetBitmap(nullptr);
}

void TPlanObject::DrawMarks(TCanvas& canvas, std::span<const QPoint> points)
{
    for (const QPoint& p : points)
        canvas.Rectangle(p.x() - HandleSize, p.y() - HandleSize, p.x() + HandleSize, p.y() + HandleSize);
}

bool TPlanObject::InHandleSquare(int x, int y, QPoint p)
{
    return x >= p.x() - HandleSize && x <= p.x() + HandleSize && y >= p.y() - HandleSize && y <= p.y() + HandleSize;
}

bool TPlanObject::InvalidationWanted() const
{
    return !FDeleting && FOwner.CanInvalidate();
}

void TPlanObject::SetCoordinate(std::int32_t& field, std::int32_t value)
{
    if (value == field)
        return;
    Invalidate();
    field = value;
    Invalidate();
}

void TPlanObject::ReadCoordinate(const PropertyList& properties, const QString& key, std::int32_t& field)
{
    if (const auto value = ReadInteger(properties.Value(key)))
        field = *value;
}

void TPlanObject::InvalidateArea(const TRect& r) const
{
    if (InvalidationWanted())
        FOwner.InvalidateRect(r);
}

void TPlanObject::InvalidateArea(const TRegion& region) const
{
    if (InvalidationWanted())
        FOwner.InvalidateRegion(region);
}

TPlanObject& TPlanObject::CloneProperties(TPlanObject* newParent)
{
    StoreProperties();
    TPlanObject& copy = FOwner.AdoptObject(Create(FOwner));
    copy.SetParent(newParent);
    copy.FProperties.Assign(FProperties.Lines());
    copy.FProperties.Remove(KeyName);
    copy.FProperties.SetValue(KeyID, QStringLiteral("0"));
    copy.ApplyProperties();
    return copy;
}
