/*
 * Implements the text object: a box whose caption is drawn with its own font, alignment and
 * rotation, and which stores these in and reads them from the property list. The caption holds the
 * script's bytes, one per character, and DisplayText turns them into letters through the font's
 * charset only for drawing. Draw word-wraps the text into the inset box when the escapement is
 * zero, and otherwise writes it rotated from a corner that EscapementStart chooses. Blinking swaps
 * the font or caption with saved copies: StartBlink saves them, Blink alternates them, and
 * StopBlink restores them.
 */
#include "plan/objects/Text.h"

#include "plan/PlanUtils.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/CodePages.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace {

const QString KeyCaption = QStringLiteral("Caption");
const QString KeyFontName = QStringLiteral("FontName");
const QString KeyFontCharset = QStringLiteral("FontCharset");
const QString KeyFontSize = QStringLiteral("FontSize");
const QString KeyFontColor = QStringLiteral("FontColor");
const QString KeyStyle = QStringLiteral("Style");
const QString KeyAlignment = QStringLiteral("Alignment");
const QString KeyEscapement = QStringLiteral("Escapement");

// Indexed by FAlignment: 0 left, 1 right, 2 center.
const QString AlignmentNames[] = {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center")};

// Truncates toward zero and then clamps, so a value outside the int range converts without
// overflow. Example: 3e10 becomes the int maximum and -2.7 becomes -2.
int ClampToInt(long double value)
{
    constexpr long double lo = std::numeric_limits<int>::min();
    constexpr long double hi = std::numeric_limits<int>::max();
    return static_cast<int>(std::clamp(std::trunc(value), lo, hi));
}

}  // namespace

// The font starts as a copy of the host's font.
TPlanText::TPlanText(TPlanHost& owner) : TPlanBox(owner), FFont(owner.Font())
{
    // No frame and no background rectangle unless the script asks for them.
    TPen pen = Pen();
    // Nop mode makes the pen draw nothing, and Draw skips the frame rectangle while the mode stays
    // Nop.
    pen.SetMode(TPenMode::Nop);
    AssignPen(pen);
}

std::unique_ptr<TPlanObject> TPlanText::Create(TPlanHost& owner) const
{
    return std::make_unique<TPlanText>(owner);
}

void TPlanText::SetFont(const TFont& font)
{
    FFont = font;
    Invalidate();
}

void TPlanText::SetAlignment(std::uint8_t alignment)
{
    FAlignment = alignment;
    Invalidate();
}

void TPlanText::SetEscapement(std::int32_t degrees)
{
    FEscapement = degrees;
    Invalidate();
}

// Only a doubled LineBreakChar becomes CR LF; a single one stays as it is. Example: two in a row
// between "A" and "B" give "A", CR LF, "B"; three in a row give CR LF followed by one kept
// LineBreakChar.
QString TPlanText::ExpandLineBreaks(const QString& caption)
{
    QString result;
    result.reserve(caption.size() + 1);
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == LineBreakChar && i + 1 < caption.size() && caption[i + 1] == LineBreakChar) {
            result += QStringLiteral("\r\n");
            ++i;
        } else {
            result += caption[i];
        }
    }
    return result;
}

// Picks the corner the rotated baseline starts from by quadrant. Example: 30 degrees with r from
// (0,0) to (200,100): sin is 0.5, so the start is (0, 0 + 50) = (0,50). Values below 0 or at 360
// and above fall through to the top-left corner.
QPoint TPlanText::EscapementStart(std::int32_t degrees, const TRect& r)
{
    const long double a = static_cast<long double>(degrees) * std::numbers::pi_v<long double> / 180;
    const long double width = r.Right - r.Left;
    const long double height = r.Bottom - r.Top;
    if (degrees >= 0 && degrees <= 90)
        return {r.Left, ClampToInt(r.Top + std::trunc(std::sin(a) * height))};
    if (degrees > 90 && degrees <= 180)
        return {ClampToInt(r.Left + std::trunc(std::fabs(std::cos(a)) * width)), r.Bottom};
    if (degrees > 180 && degrees <= 270)
        return {r.Right, ClampToInt(r.Bottom + std::trunc(std::sin(a) * height))};
    if (degrees > 270 && degrees < 360)
        return {ClampToInt(r.Right - std::trunc(std::fabs(std::cos(a)) * width)), r.Top};
    return {r.Left, r.Top};
}

// Example: font size 10, control width 800, ScaleX 400 gives size 20. A ScaleX of zero or less
// keeps the stored size.
TFont TPlanText::ScaledFont() const
{
    TFont font = FFont;
    // The page keeps its proportions at any control size, whatever the target:
    // a print or a page image scales its own way.
    const int scaleX = Owner().ScaleX();
    if (scaleX > 0)
        font.SetSize(ClampToInt(static_cast<long double>(FFont.Size()) * Owner().Width() / scaleX));
    return font;
}

QString TPlanText::DisplayText() const
{
    // The caption holds the script's bytes, one per character; only here do
    // they become letters, so that writing the script back gives its bytes.
    return DecodeCharsetText(ExpandLineBreaks(FCaption).toLatin1(), FFont.Charset());
}

void TPlanText::Draw(TCanvas& canvas, int width, int height)
{
    const QString text = DisplayText();
    if (!CanDraw())
        return;
    const QPoint p1 = ToPixels(FX1, FY1, width, height);
    const QPoint p2 = ToPixels(FX2, FY2, width, height);
    // Normalised so swapped corners still give a proper rectangle, then inset by HandleSize on
    // every side.
    const TRect textRect(std::min(p1.x(), p2.x()) + HandleSize, std::min(p1.y(), p2.y()) + HandleSize,
        std::max(p1.x(), p2.x()) - HandleSize, std::max(p1.y(), p2.y()) - HandleSize);

    canvas.SetPen(Pen());
    canvas.SetBrush(Brush());
    canvas.SetFont(ScaledFont());
    // The select colour marks a text by its letters, not its outline.
    if (SelectColor() != -1)
        canvas.Font().SetColor(SelectColor());
    if (FCaption.isEmpty()) {
        // Without a caption the box would be invisible: show where it is.
        TPen& pen = canvas.Pen();
        pen.SetColor(Owner().Pen().Color());
        pen.SetWidth(1);
        pen.SetStyle(TPenStyle::Dash);
        // Copy mode overrides the default Nop, so the rectangle below draws the dashed outline.
        pen.SetMode(TPenMode::Copy);
    }
    const TGradientRecord& gradient = Gradient();
    if (gradient.Active) {
        const int w = canvas.Pen().Width();
        GradientFill(canvas, TRect(p1.x() + w, p1.y() + w, p2.x() - w, p2.y() - w), gradient.StartColor,
            gradient.EndColor, gradient.Direction, gradient.Colors);
        // A clear brush keeps the rectangle below from painting over the gradient just filled.
        canvas.Brush().SetStyle(TBrushStyle::Clear);
        canvas.Brush().SetBitmap(nullptr);
    }
    if (canvas.Pen().Mode() != TPenMode::Nop)
        canvas.Rectangle(p1.x(), p1.y(), p2.x(), p2.y());

    if (FEscapement == 0) {
        // Alignment 1 is right, 2 is center, anything else stays left; word breaking is always on.
        TTextFlags flags = TTextFlag::WordBreak;
        if (FAlignment == 1)
            flags |= TTextFlag::Right;
        else if (FAlignment == 2)
            flags |= TTextFlag::Center;
        TRect r = textRect;
        // Drawn only inside textRect: a repaint elsewhere need not lay the text out.
        if (canvas.ClipRect().ToQRect().intersects(textRect.ToQRect()))
            canvas.DrawText(r, text, flags);
    } else {
        DrawRotated(canvas, textRect, text);
    }

    if (ShowsSelectionMarks()) {
        PrepareMarks(canvas, true);
        const std::array<QPoint, 4> marks{p1, QPoint(p2.x(), p1.y()), p2, QPoint(p1.x(), p2.y())};
        DrawMarks(canvas, marks);
    }
}

void TPlanText::DrawRotated(TCanvas& canvas, const TRect& textRect, const QString& text)
{
    // The clip is the box in control pixels, as for clipped children.
    const TCanvasClipScope clip(canvas, GetRegion());

    // Whole turns change nothing, and reducing first keeps the tenths of a
    // degree of any script value within range.
    const auto tenths = static_cast<int>(static_cast<std::int64_t>(FEscapement) * 10 % 3600);
    TFont font = canvas.Font();
    font.SetEscapement(tenths);
    canvas.SetFont(font);
    const QPoint start = EscapementStart(FEscapement, textRect);
    canvas.TextOut(start.x(), start.y(), text);
}

void TPlanText::Blink(TimerList::Event* sender)
{
    // The base toggles the phase, handles pen and brush and repaints; the
    // text alternates are put in place first so that repaint shows them.
    const bool fromSaved = BlinkPhase() == 1;
    switch (BlinkKind()) {
    case TBlinkKind::bkFont:
        FFont = fromSaved ? FSavedFont : FBlinkFont;
        break;
    case TBlinkKind::bkCaption:
        FCaption = fromSaved ? FSavedCaption : FBlinkCaption;
        break;
    default:
        break;
    }
    TPlanBox::Blink(sender);
}

void TPlanText::StartBlink(unsigned interval)
{
    // Stopping first restores a running blink's saved values, so the copies taken next are the
    // real font and caption, not an alternate.
    StopBlink();
    FSavedFont = FFont;
    FSavedCaption = FCaption;
    TPlanBox::StartBlink(interval);
}

void TPlanText::StopBlink()
{
    // With no timer running there is nothing to restore.
    if (BlinkTimer() == 0)
        return;
    TPlanBox::StopBlink();
    FFont = FSavedFont;
    FCaption = FSavedCaption;
    Invalidate();
}

void TPlanText::StoreProperties()
{
    TPlanBox::StoreProperties();
    PropertyList& p = Properties();
    // An empty caption removes the Caption line, because SetValue deletes a key whose value is
    // empty.
    p.SetValue(KeyCaption, FCaption);
    p.SetValue(KeyFontName, FFont.Name());
    p.SetValue(KeyFontCharset, IntegerToText(FFont.Charset()));
    p.SetValue(KeyFontSize, IntegerToText(FFont.Size()));
    p.SetValue(KeyFontColor, ColorToText(FFont.Color()));
    p.SetValue(KeyStyle, FontStyleToText(FFont));
    // Any alignment other than 1 or 2 is written as Left.
    p.SetValue(KeyAlignment, FAlignment == 1 || FAlignment == 2 ? AlignmentNames[FAlignment] : AlignmentNames[0]);
    p.SetValue(KeyEscapement, IntegerToText(FEscapement));
}

bool TPlanText::IsPropertyName(QStringView key) const
{
    if (TPlanBox::IsPropertyName(key))
        return true;
    static const QString keys[]
        = {KeyCaption, KeyFontName, KeyFontCharset, KeyFontSize, KeyStyle, KeyAlignment, KeyFontColor, KeyEscapement};
    // Compared ignoring case, as PropertyList compares keys.
    return std::any_of(
        std::begin(keys), std::end(keys), [key](const QString& k) { return key.compare(k, Qt::CaseInsensitive) == 0; });
}

void TPlanText::ApplyProperties()
{
    TPlanBox::ApplyProperties();
    const PropertyList& p = Properties();
    // An absent Caption key gives an empty caption.
    FCaption = p.Value(KeyCaption);
    ReadFontKeys();

    const QString alignment = p.Value(KeyAlignment);
    // Matched with case, so "left" changes nothing; an unmatched value keeps the current
    // alignment.
    for (std::uint8_t i = 0; i < 3; ++i)
        if (alignment == AlignmentNames[i])
            FAlignment = i;

    const QString escapement = p.Value(KeyEscapement);
    // An absent key keeps the current escapement; a value ReadInteger cannot read sets 0.
    if (!escapement.isEmpty())
        FEscapement = ReadInteger(escapement).value_or(0);
}

void TPlanText::ReadFontKeys()
{
    const PropertyList& p = Properties();
    const QString name = p.Value(KeyFontName);
    // Each font key changes the font only when present or readable; the name is cut to
    // MaxFontNameLength characters.
    if (!name.isEmpty())
        FFont.SetName(name.left(MaxFontNameLength));
    if (const auto charset = ReadInteger(p.Value(KeyFontCharset)))
        FFont.SetCharset(*charset & 0xFF);
    if (const auto size = ReadInteger(p.Value(KeyFontSize)))
        FFont.SetSize(*size);
    const QString color = p.Value(KeyFontColor);
    if (!color.isEmpty())
        FFont.SetColor(TextToColor(color));
    // The style is set every time, also from an empty value when the Style key is absent.
    FFont.SetStyle(TextToFontStyle(p.Value(KeyStyle)));
}
