/*
 * Holds a still picture in a plan box and, in TPlanAniPicture, a horizontal strip of equal frames
 * shown one at a time. ApplyProperties loads the picture from Graphic, either as a library
 * reference or as hex data decoded under the Type key, then applies Transparent; StoreProperties
 * writes the same keys back and leaves lines it cannot reproduce as written. TPlanPicture blinks
 * by swapping between a saved copy and an alternate picture; TPlanAniPicture advances
 * FCurrentFrame on each tick and cuts that frame out of the strip when drawing. FStandardName
 * decides whether a reference or the data is stored.
 */
#include "plan/objects/Pictures.h"

#include "plan/PlanUtils.h"
#include "plan/StandardLibraries.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

namespace {

const QString KeyGraphic = QStringLiteral("Graphic");
const QString KeyType = QStringLiteral("Type");
const QString KeyTransparent = QStringLiteral("Transparent");
const QString KeyImageCount = QStringLiteral("ImageCount");
const QString KeyInterval = QStringLiteral("Interval");

// The picture of a speech-bubble hint, which is always stretched to its box.
const QString HintBalloonPrefix = QStringLiteral("Hint Ballon");

constexpr int DefaultStripInterval = 100;

// A transparent bitmap leaves out the colour of its top-left pixel.
void UseTopLeftAsTransparentColor(TPicture& picture)
{
    TBitmap* bitmap = picture.Bitmap();
    if (bitmap && !bitmap->Empty() && bitmap->Transparent())
        bitmap->SetTransparentColor(FromQRgb(bitmap->Image().pixel(0, 0)));
}

// "Transparent" applied to a non-empty picture; a missing or unreadable value
// changes nothing.
void ApplyTransparentKey(TPicture& picture, const PropertyList& properties)
{
    TGraphic* graphic = picture.Graphic();
    if (!graphic || graphic->Empty())
        return;
    // Any non-zero value means transparent: 2 sets it and 0 clears it.
    if (const auto value = ReadInteger(properties.Value(KeyTransparent)))
        graphic->SetTransparent(*value != 0);
}

}  // namespace

// --- TPlanPicture ---------------------------------------------------------------------------

TPlanPicture::TPlanPicture(TPlanHost& owner) : TPlanBox(owner)
{
    // The brush, which DrawPlaceholder later uses, starts black: it is copied, recoloured and
    // assigned back.
    TBrush brush = Brush();
    brush.SetColor(clBlack);
    AssignBrush(brush);
}

std::unique_ptr<TPlanObject> TPlanPicture::Create(TPlanHost& owner) const
{
    return std::make_unique<TPlanPicture>(owner);
}

void TPlanPicture::ApplyProperties()
{
    TPlanBox::ApplyProperties();
    // Clearing first means a failed load or a too-short value leaves an empty picture, and no old
    // library name is stored later.
    FPicture.Clear();
    FStandardName.clear();
    const QString graphic = Properties().Value(KeyGraphic);
    if (TrimControlsAndSpaces(graphic).isEmpty()) {
        // A blank value asks the host for the picture, and the Transparent key is not applied.
        Owner().NeedPicture(*this);
        return;
    }
    // One or two characters are neither loaded nor reported.
    if (graphic.size() <= 2)
        return;
    if (const auto reference = LibraryReferenceName(graphic)) {
        const QString name = reference->toUpper();
        if (const TPlanStandardPicture* entry = Owner().StandardPicture(name)) {
            // Transparent is applied after the library copy, so the block's own value wins over
            // the entry's.
            FPicture.Assign(*entry);
            FStandardName = name;
            ApplyTransparentKey(FPicture, Properties());
        } else {
            AskHostForStandardPicture(name);
        }
        return;
    }
    QByteArray stream;
    HexToStream(graphic, stream);
    // Type names the decoder. On failure the problem is reported with OversizeNote's remark on the
    // stream, and the picture stays empty, so the two calls below change nothing.
    if (!LoadPictureFromStream(Properties().Value(KeyType), &FPicture, stream))
        ReportValueProblem(graphic,
            QStringLiteral("the picture's data does not decode as \"%1\"%2")
                .arg(Properties().Value(KeyType), OversizeNote(stream)));
    ApplyTransparentKey(FPicture, Properties());
    // Runs after Transparent, so the top-left pixel is taken only when the bitmap ended up
    // transparent.
    UseTopLeftAsTransparentColor(FPicture);
}

void TPlanPicture::SetStandardPictureName(const QString& name)
{
    // The stored name is upper-case and the comparison is exact, so a lower-case name for the
    // current entry loads it again.
    if (FStandardName == name)
        return;
    // Cleared before the lookup so a missing entry leaves no old name to store; unlike
    // ApplyProperties, the current picture is kept in that case.
    FStandardName.clear();
    if (const TPlanStandardPicture* entry = Owner().StandardPicture(name)) {
        FPicture.Assign(*entry);
        FStandardName = name.toUpper();
        return;
    }
    AskHostForStandardPicture(name);
}

void TPlanPicture::AskHostForStandardPicture(const QString& name)
{
    // A host that answers True without adding the entry would otherwise be
    // asked again and again.
    if (FAskingHost)
        return;
    FAskingHost = true;
    Owner().NeedStdPicture(name, *this);
    FAskingHost = false;
}

void TPlanPicture::StoreProperties()
{
    TPlanBox::StoreProperties();
    PropertyList& p = Properties();
    const TGraphic* graphic = FPicture.Graphic();
    if (!FStandardName.isEmpty()) {
        p.SetValue(KeyGraphic, LibraryReferenceText(FStandardName));
        // An entry this build could not decode has no transparency to tell:
        // the block's own value stays as written.
        if (!FPicture.Empty() || p.IndexOfKey(KeyTransparent) < 0)
            p.SetValue(KeyTransparent, FlagToText(graphic && graphic->Transparent()));
        return;
    }
    if (FPicture.Empty()) {
        // The block's own lines stay as written, "Type" included: data this
        // build cannot decode is written back as the author wrote it.
        return;
    }
    // Without the save option the data line is removed while Type and Transparent are still
    // written; on the next load Graphic is blank and the host is asked.
    if (Owner().Options().testFlag(TPlanOption::poSavePictures)) {
        QByteArray stream;
        graphic->SaveToStream(stream);
        p.SetValue(KeyGraphic, StreamToHex(stream));
    } else {
        p.Remove(KeyGraphic);
    }
    p.SetValue(KeyTransparent, FlagToText(graphic->Transparent()));
    // Type is written from the picture's graphic, so it names the format that was just saved.
    p.SetValue(KeyType, GraphicTypeName(&FPicture));
}

bool TPlanPicture::IsPropertyName(QStringView key) const
{
    if (TPlanBox::IsPropertyName(key))
        return true;
    const QString upper = key.toString().toUpper();
    return upper == u"GRAPHIC" || upper == u"TYPE" || upper == u"TRANSPARENT";
}

void TPlanPicture::DrawPlaceholder(TCanvas& canvas, TPenStyle style, QPoint topLeft, QPoint bottomRight) const
{
    canvas.Pen().SetStyle(style);
    canvas.Pen().SetWidth(1);
    canvas.Pen().SetColor(Owner().Pen().Color());
    canvas.Pen().SetMode(TPenMode::Copy);
    canvas.SetBrush(Brush());
    canvas.Rectangle(topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y());
}

void TPlanPicture::DrawMarksAndSelectFrame(TCanvas& canvas, QPoint topLeft, QPoint bottomRight) const
{
    if (ShowsSelectionMarks())
        DrawSelectionHandles(canvas, Owner().SelectColor(), topLeft, bottomRight);
    if (SelectColor() != -1) {
        canvas.Pen().SetStyle(TPenStyle::Solid);
        canvas.Pen().SetMode(TPenMode::Copy);
        canvas.Pen().SetWidth(2);
        canvas.Pen().SetColor(SelectColor());
        canvas.Brush().SetStyle(TBrushStyle::Clear);
        canvas.Rectangle(topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y());
    }
}

void TPlanPicture::Draw(TCanvas& canvas, int width, int height)
{
    if (!CanDraw())
        return;
    PrepareCanvas(canvas);
    const QPoint topLeft = ToPixels(FX1, FY1, width, height);
    const QPoint bottomRight = ToPixels(FX2, FY2, width, height);
    const TRect box(topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y());
    if (!FPicture.Empty()) {
        // Re-read on every paint, so it follows the bitmap's current Transparent flag.
        UseTopLeftAsTransparentColor(FPicture);
        TGraphic& graphic = *FPicture.Graphic();
        // Pictures whose object name starts with the hint-balloon prefix are stretched to the box,
        // and a bitmap is forced transparent; all others are drawn at natural size from the
        // top-left corner, clipped to the box.
        if (Name().startsWith(HintBalloonPrefix)) {
            if (FPicture.Bitmap())
                graphic.SetTransparent(true);
            canvas.StretchDraw(box, graphic);
        } else {
            // The clip that was there before comes back afterwards: a parent
            // clipping its children keeps clipping the siblings drawn next.
            const TCanvasClipScope clip(canvas, TRegion::Rect(box));
            canvas.Draw(topLeft.x(), topLeft.y(), graphic);
        }
    } else {
        // A dotted placeholder, where the animated strip uses a dashed one.
        DrawPlaceholder(canvas, TPenStyle::Dot, topLeft, bottomRight);
    }
    DrawMarksAndSelectFrame(canvas, topLeft, bottomRight);
    DrawChildren(canvas, width, height);
}

void TPlanPicture::StartBlink(unsigned interval)
{
    // Saved so that blinking can switch back to it and StopBlink can restore it.
    FSavedPicture.Assign(FPicture);
    TPlanBox::StartBlink(interval);
}

void TPlanPicture::Blink(TimerList::Event* sender)
{
    // The base toggles the phase and repaints; the alternate picture is put in
    // place first so that the repaint shows it.
    if (BlinkKind() == TBlinkKind::bkPicture)
        FPicture.Assign(BlinkPhase() == 0 ? FBlinkPicture : FSavedPicture);
    TPlanBox::Blink(sender);
}

void TPlanPicture::StopBlink()
{
    // Without a running timer the current picture stays as it is.
    if (BlinkTimer() == 0)
        return;
    TPlanBox::StopBlink();
    // The base stop runs first; the saved picture is then restored and repainted, so the object
    // ends on its own picture whichever phase it stopped in.
    FPicture.Assign(FSavedPicture);
    Invalidate();
}

// --- TPlanAniPicture ----------------------------------------------------------------------

std::unique_ptr<TPlanObject> TPlanAniPicture::Create(TPlanHost& owner) const
{
    return std::make_unique<TPlanAniPicture>(owner);
}

const TGraphic* TPlanAniPicture::Strip() const
{
    const TGraphic* graphic = Picture().Graphic();
    // A graphic of zero width counts as no strip, so frame sizes never come from an empty graphic.
    return graphic && graphic->Width() > 0 ? graphic : nullptr;
}

void TPlanAniPicture::SetImageCount(int count)
{
    const TGraphic* strip = Strip();
    // An unchanged count, a non-positive count or a missing strip is ignored. E.g. a strip 300
    // wide with count 3 gives 100-pixel frames, and 301 wide gives 100 too, leaving the last
    // column unused.
    if (count == FImageCount || !strip || count <= 0)
        return;
    FImageCount = count;
    FFrameBitmap.SetSize(strip->Width() / count, strip->Height());
    FFrameBitmap.SetTransparent(strip->Transparent());
}

bool TPlanAniPicture::ShowsWholeStrip() const
{
    // An author who writes a strip of one frame expects to see it, though the
    // frame bitmap is sized only when the count changes.
    return FImageCount == 1 && FFrameBitmap.Empty();
}

void TPlanAniPicture::ApplyProperties()
{
    TPlanPicture::ApplyProperties();
    const PropertyList& p = Properties();
    // A present but unreadable Interval keeps the current value; a missing one resets it to
    // DefaultStripInterval. ImageCount below works the same way, and a missing count means one
    // frame.
    if (p.IndexOfKey(KeyInterval) >= 0) {
        if (const auto value = ReadInteger(p.Value(KeyInterval)))
            FInterval = *value;
    } else {
        FInterval = DefaultStripInterval;
    }
    if (p.IndexOfKey(KeyImageCount) >= 0) {
        if (const auto value = ReadInteger(p.Value(KeyImageCount)))
            SetImageCount(*value);
    } else {
        SetImageCount(1);
    }
    if (Owner().Options().testFlag(TPlanOption::poAutoAnimate) && FImageCount > 0)
        StartBlink(static_cast<unsigned>(std::max(0, FInterval)));
}

void TPlanAniPicture::StoreProperties()
{
    TPlanPicture::StoreProperties();
    // Without a strip there are no frames to count: the author's count stays.
    if (Strip() || Properties().IndexOfKey(KeyImageCount) < 0)
        Properties().SetValue(KeyImageCount, IntegerToText(FImageCount));
    Properties().SetValue(KeyInterval, IntegerToText(FInterval));
}

bool TPlanAniPicture::IsPropertyName(QStringView key) const
{
    if (TPlanPicture::IsPropertyName(key))
        return true;
    const QString upper = key.toString().toUpper();
    return upper == u"IMAGECOUNT" || upper == u"INTERVAL";
}

void TPlanAniPicture::Draw(TCanvas& canvas, int width, int height)
{
    if (!CanDraw())
        return;
    PrepareCanvas(canvas);
    const QPoint topLeft = ToPixels(FX1, FY1, width, height);
    const QPoint bottomRight = ToPixels(FX2, FY2, width, height);
    const TRect box(topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y());
    // Only a bitmap strip animates; another graphic type, or none, shows the dashed placeholder.
    const TBitmap* strip = Picture().Bitmap();
    if (!strip || strip->Empty()) {
        DrawPlaceholder(canvas, TPenStyle::Dash, topLeft, bottomRight);
    } else if (ShowsWholeStrip()) {
        canvas.StretchDraw(box, *strip);
    } else {
        const int frameWidth = FFrameBitmap.Width();
        // Frame n is the column of frameWidth pixels starting at n*frameWidth; e.g. frame 2 of
        // 100-pixel frames is copied from x=200.
        FFrameBitmap.SetImage(strip->Image().copy(FCurrentFrame * frameWidth, 0, frameWidth, FFrameBitmap.Height()));
        canvas.StretchDraw(box, FFrameBitmap);
    }
    DrawMarksAndSelectFrame(canvas, topLeft, bottomRight);
}

void TPlanAniPicture::StartBlink(unsigned interval)
{
    StopBlink();
    if (FImageCount == 0)
        return;
    // The running interval is kept in FInterval, capped at the int maximum, so StoreProperties
    // writes the rate actually in use.
    FInterval = static_cast<int>(std::min<unsigned>(interval, std::numeric_limits<int>::max()));
    StartBlinkTimer(interval);
}

void TPlanAniPicture::Blink(TimerList::Event* /*sender*/)
{
    // Without a bitmap the frame stays and no blink event is raised, though the timer keeps
    // running.
    if (!Picture().Bitmap())
        return;
    // Wraps after the last frame; with one frame it stays at 0, yet the repaint and the blink
    // event still happen on each tick.
    FCurrentFrame = FCurrentFrame < FImageCount - 1 ? FCurrentFrame + 1 : 0;
    // A repaint of the object's own area shows the new frame in its place
    // among the objects around it.
    Invalidate();
    // Last, so a handler may delete the object.
    Owner().DoObjectBlink(*this);
}

void TPlanAniPicture::StopBlink()
{
    if (BlinkTimer() == 0)
        return;
    // Rewinding makes the stopped strip show its first frame.
    FCurrentFrame = 0;
    StopBlinkTimer();
    if (Visible())
        Invalidate();
}
