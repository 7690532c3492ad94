// The property lines of a plan object: writing its fields into them, reading
// them back, and the block a script carries them in.

#include "plan/objects/PlanObject.h"

#include "plan/PlanUtils.h"
#include "platform/drawing/Bitmap.h"

#include <algorithm>
#include <iterator>

namespace {

// The key spellings that StoreProperties writes into a block; IsPropertyName accepts the same keys
// in any letter case through its own upper-case table.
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

}  // namespace

// In the base class the type name is whatever the ObjectType line holds; subclasses such as the
// polygon return a fixed name instead.
QString TPlanObject::GetTypeName() const
{
    return FProperties.Value(KeyObjectType);
}

// Writes "Object <type>" at `indent` spaces, the property lines two spaces deeper, each child's
// block at indent + 2 and a closing "End"; for indent 0 a child's header sits at two spaces and
// its lines at four.
void TPlanObject::WriteBlock(int indent, QStringList& lines)
{
    const QString prefix = CharString(QLatin1Char(' '), indent);
    lines.append(prefix + QStringLiteral("Object ") + GetTypeName());
    // Leading spaces are stripped before the lines get the prefix below, which is added anew on
    // every write.
    FProperties.TrimLeadingSpaces();
    // Storing comes before the loop so the written lines show the object's current fields, not
    // those last read.
    StoreProperties();
    const QString linePrefix = prefix + QStringLiteral("  ");
    for (const QString& line : FProperties.Lines())
        lines.append(linePrefix + line);
    for (TPlanObject* child : FChildren)
        child->WriteBlock(indent + 2, lines);
    lines.append(prefix + QStringLiteral("End"));
}

void TPlanObject::StoreProperties()
{
    PropertyList& p = FProperties;
    p.SetValue(KeyName, FName);
    p.SetValue(KeyID, IntegerToText(FID));
    // The reader finds the layer by its place in the list; a layer's Number
    // no longer matches that place once a layer before it was deleted.
    const int layerIndex = FLayer ? FOwner.IndexOfLayer(*FLayer) : 0;
    // An object without a layer, or whose layer IndexOfLayer does not place above 0 (for example
    // -1), is written as layer 0.
    p.SetValue(KeyLayer, IntegerToText(layerIndex > 0 ? layerIndex : 0));
    p.SetValue(KeyPenColor, ColorToText(FPen.Color()));
    p.SetValue(KeyPenStyle, IntegerToText(static_cast<int>(FPen.Style())));
    p.SetValue(KeyPenMode, IntegerToText(static_cast<int>(FPen.Mode())));
    p.SetValue(KeyPenWidth, IntegerToText(FPen.Width()));
    p.SetValue(KeyBrushColor, ColorToText(FBrush.Color()));
    p.SetValue(KeyBrushStyle, IntegerToText(static_cast<int>(FBrush.Style())));
    p.SetValue(KeyCursor, IntegerToText(FCursor));
    // When saving throws, no SetValue is made, so a BrushBitmap line already in the list keeps its
    // earlier text.
    if (const TBitmap* bitmap = FBrush.Bitmap()) {
        QByteArray stream;
        try {
            bitmap->SaveToStream(stream);
            p.SetValue(KeyBrushBitmap, StreamToHex(stream));
        } catch (const EGraphicError&) {
            // A pattern that cannot be saved is left out; the rest of the block stays.
        }
    }
    p.SetValue(KeyReadOnly, FlagToText(FReadOnly));
    p.SetValue(KeyGradientStartColor, ColorToText(FGradient.StartColor));
    p.SetValue(KeyGradientEndColor, ColorToText(FGradient.EndColor));
    p.SetValue(KeyGradientDirection, IntegerToText(FGradient.Direction));
    p.SetValue(KeyGradientColors, IntegerToText(FGradient.Colors));
    p.SetValue(KeyGradientActive, FlagToText(FGradient.Active));
    p.SetValue(KeyVisible, FlagToText(FVisible));
    // A select colour read from the script is overwritten with "none" rather
    // than left behind, so it does not come back on the next read.
    if (FSelectColor != -1 || !p.Value(KeySelectColor).isEmpty())
        p.SetValue(KeySelectColor, ColorToText(FSelectColor));
}

// Upper-cases the key and looks it up in the table, so "penColor" becomes "PENCOLOR" and matches.
bool TPlanObject::IsPropertyName(QStringView key) const
{
    static const QString names[] = {
        QStringLiteral("NAME"),
        QStringLiteral("LAYER"),
        QStringLiteral("ID"),
        QStringLiteral("PENCOLOR"),
        QStringLiteral("PENWIDTH"),
        QStringLiteral("PENSTYLE"),
        QStringLiteral("BRUSHCOLOR"),
        QStringLiteral("BRUSHSTYLE"),
        QStringLiteral("BRUSHBITMAP"),
        QStringLiteral("READONLY"),
        QStringLiteral("CURSOR"),
        QStringLiteral("PENMODE"),
        QStringLiteral("GRADIENTSTARTCOLOR"),
        QStringLiteral("GRADIENTENDCOLOR"),
        QStringLiteral("GRADIENTDIRECTION"),
        QStringLiteral("GRADIENTCOLORS"),
        QStringLiteral("GRADIENTACTIVE"),
        QStringLiteral("VISIBLE"),
        QStringLiteral("SELECTCOLOR"),
    };
    const QString upper = key.toString().toUpper();
    return std::find(std::begin(names), std::end(names), upper) != std::end(names);
}

void TPlanObject::ApplyProperties()
{
    // Normalize runs first, before any Value lookup below.
    FProperties.Normalize();
    // The name is always replaced, even when the block has no Name line.
    FName = FProperties.Value(KeyName);

    // An ID that is empty or does not read as an integer leaves the current ID.
    const QString id = FProperties.Value(KeyID);
    if (!id.isEmpty())
        if (const auto value = ReadInteger(id))
            FID = *value;

    // Every apply moves the object to the top of its (possibly new) layer.
    std::unique_ptr<TPlanObject> self = FOwner.ReleaseObject(*this);
    const QString layerText = FProperties.Value(KeyLayer);
    // With no layers, or no Layer text, FLayer stays as it was; an unreadable index, or one for
    // which LayerAt gives no layer, falls back to the first layer.
    if (TPlanLayer* first = FOwner.LayerAt(0); first && !layerText.isEmpty()) {
        const auto index = ReadInteger(layerText);
        TPlanLayer* chosen = index ? FOwner.LayerAt(*index) : nullptr;
        FLayer = chosen ? chosen : first;
    }
    // Re-adopting after the layer is chosen is what puts the object on top of that layer; when
    // ReleaseObject gives nothing back, nothing is adopted.
    if (self)
        FOwner.AdoptObject(std::move(self));

    ApplyPenAndBrush();

    // An empty cursor means 0, but a non-empty one that does not read as an integer keeps the
    // current cursor.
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
        // The brush pattern changes only when the decoded stream loads; otherwise the old bitmap
        // stays.
        if (bitmap->LoadFromStream(stream))
            FBrush.SetBitmap(std::move(bitmap));
    }

    const QString readOnly = FProperties.Value(KeyReadOnly);
    // Any readable non-zero value makes the object read-only; an unreadable one changes nothing.
    if (!readOnly.isEmpty())
        if (const auto value = ReadInteger(readOnly))
            SetReadOnly(*value != 0);

    ApplyGradient();

    // Only a value that reads as 0 hides the object; a missing or unreadable Visible shows it.
    const auto visible = ReadInteger(FProperties.Value(KeyVisible));
    FVisible = !visible || *visible != 0;

    // A select colour is taken only when the line has text; StoreProperties writes -1 back as its
    // own text, so that line keeps its place.
    const QString selectColor = FProperties.Value(KeySelectColor);
    if (!selectColor.isEmpty())
        FSelectColor = TextToColor(selectColor);
}

// Each pen value is applied only when it reads; a style or mode ordinal that PenStyleFromOrdinal
// or PenModeFromOrdinal does not map keeps the current one.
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
    // Empty brush style clears the fill, while a non-empty style that does not read as an integer
    // leaves the style as it was.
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
    // Direction and colour count keep only the low eight bits: 258 gives 2.
    if (const auto value = ReadInteger(FProperties.Value(KeyGradientDirection)))
        FGradient.Direction = static_cast<std::uint8_t>(*value & 0xFF);
    if (const auto value = ReadInteger(FProperties.Value(KeyGradientColors)))
        FGradient.Colors = static_cast<std::uint8_t>(*value & 0xFF);
    // Unlike Visible, a missing or unreadable GradientActive turns the gradient off; only a
    // readable non-zero value turns it on.
    const auto active = ReadInteger(FProperties.Value(KeyGradientActive));
    FGradient.Active = active && *active != 0;
}

// Builds the copy from this object's property lines: storing first makes them current, the parent
// is set before ApplyProperties runs, the Name line is removed so the copy does not take the
// original's name, and ID is set to 0; ApplyProperties also moves the copy to the top of its
// layer.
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
