/*
 * Holds an animated GIF in a plan box. ApplyProperties fills the image from the "Graphic"
 * property, either as a library reference looked up among the owner's standard entries or as hex
 * text decoded into a GIF stream, and StoreProperties writes it back the same way. A timer drives
 * Blink, which advances the frame index, repaints and resets the timer to the new frame's clamped
 * delay. Drawing composes the current frame with GetFrameBitmap, which replays earlier frames from
 * the last one that hides everything before it. FStandardName records which library entry the
 * image came from and decides whether a reference or the data is stored.
 */
#include "plan/objects/AniGif.h"

#include "plan/PlanUtils.h"
#include "plan/StandardLibraries.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"

#include <algorithm>

namespace {

const QString KeyGraphic = QStringLiteral("Graphic");

// Bounds for a frame's delay before it becomes the timer interval: a stored delay of 0 becomes 50,
// and one of 60000 becomes 10000.
constexpr int ShortestFrameDelay = 50;
constexpr int LongestFrameDelay = 10000;

// True when the frame's rectangle reaches or passes every edge of the logical screen, so drawing
// it hides all that came before; e.g. bounds (0,0,100,80) on a 100x80 image cover it, (1,0,100,80)
// do not.
bool CoversScreen(const TGifFrame& frame, const TGifImage& image)
{
    return frame.Bounds.Left <= 0 && frame.Bounds.Top <= 0 && frame.Bounds.Right >= image.Width()
        && frame.Bounds.Bottom >= image.Height();
}

}  // namespace

// Every later change assigns into this one object, so FImage is set for the object's whole life.
TPlanAniGif::TPlanAniGif(TPlanHost& owner) : TPlanBox(owner), FImage(std::make_unique<TGifImage>())
{
}

std::unique_ptr<TPlanObject> TPlanAniGif::Create(TPlanHost& owner) const
{
    return std::make_unique<TPlanAniGif>(owner);
}

void TPlanAniGif::SetImage(const TGifImage& image)
{
    *FImage = image;
    Invalidate();
}

void TPlanAniGif::ApplyProperties()
{
    TPlanBox::ApplyProperties();
    *FImage = TGifImage();
    FStandardName.clear();
    const QString graphic = Properties().Value(KeyGraphic);
    if (TrimControlsAndSpaces(graphic).isEmpty()) {
        // A blank value lets the host supply the image, for instance through SetImage.
        Owner().NeedAniGif(*this);
    } else if (graphic.size() > 2) {
        if (const auto reference = LibraryReferenceName(graphic)) {
            // Upper-casing makes the lookup and the stored FStandardName ignore case.
            const QString name = reference->toUpper();
            if (const TPlanStandardAniGif* entry = Owner().StandardAniGif(name)) {
                *FImage = entry->Image();
                FStandardName = name;
            } else {
                // A missing entry leaves the image empty and FStandardName blank unless the host
                // fills them during this call.
                AskHostForStandardAniGif(name);
            }
        } else {
            QByteArray stream;
            // The value is the GIF file as hex text; it is turned back into bytes before decoding.
            HexToStream(graphic, stream);
            // Data that is not a GIF file leaves the image empty.
            if (!FImage->LoadFromStream(stream))
                ReportValueProblem(graphic, QStringLiteral("the animation's data is not a GIF file"));
        }
    }
    // Auto-animation starts only when at least one frame loaded; the 0 passed here is ignored by
    // StartBlink.
    if (Owner().Options().testFlag(TPlanOption::poAutoAnimate) && FImage->FrameCount() > 0)
        StartBlink(0);
}

void TPlanAniGif::SetStandardAniGifName(const QString& name)
{
    // The comparison is case-sensitive, and a found name is stored as given, whereas
    // ApplyProperties upper-cases it.
    if (FStandardName == name)
        return;
    // Read before StopBlink, which rewinds to frame 0 and frees the timer, so the animation can
    // restart afterwards on the new image.
    const bool wasAnimating = BlinkTimer() != 0;
    StopBlink();
    FStandardName.clear();
    if (const TPlanStandardAniGif* entry = Owner().StandardAniGif(name)) {
        *FImage = entry->Image();
        FStandardName = name;
    } else {
        AskHostForStandardAniGif(name);
    }
    if (wasAnimating)
        StartBlink(0);
}

void TPlanAniGif::AskHostForStandardAniGif(const QString& name)
{
    // A host that answers True without adding the entry would otherwise be
    // asked again and again.
    if (FAskingHost)
        return;
    FAskingHost = true;
    Owner().NeedStdAniGif(name, *this);
    // Cleared once the call returns, so a later, separate request can ask again.
    FAskingHost = false;
}

void TPlanAniGif::StoreProperties()
{
    TPlanBox::StoreProperties();
    PropertyList& p = Properties();
    // A library image is stored as its reference, so the GIF data itself is not written.
    if (!FStandardName.isEmpty()) {
        p.SetValue(KeyGraphic, LibraryReferenceText(FStandardName));
        return;
    }
    // An empty image leaves the line as written.
    if (FImage->Empty())
        return;
    // Without the save-pictures option the data line is removed, so on the next load the value is
    // blank and ApplyProperties asks the host for the image.
    if (Owner().Options().testFlag(TPlanOption::poSavePictures)) {
        QByteArray stream;
        FImage->SaveToStream(stream);
        p.SetValue(KeyGraphic, StreamToHex(stream));
    } else {
        p.Remove(KeyGraphic);
    }
}

bool TPlanAniGif::IsPropertyName(QStringView key) const
{
    // Accepts "Graphic" in any case, besides the box's own keys.
    return TPlanBox::IsPropertyName(key) || key.toString().toUpper() == u"GRAPHIC";
}

int TPlanAniGif::FrameDelay() const
{
    const int index = FImage->FrameIndex();
    // E.g. a two-frame image at index 1 with delay 30 gives 50, and with delay 200 gives 200; an
    // out-of-range index gives 0.
    if (FImage->FrameCount() < 2 || index < 0 || index >= FImage->FrameCount())
        return 0;
    return std::clamp(FImage->Frame(index).Delay, ShortestFrameDelay, LongestFrameDelay);
}

std::unique_ptr<TBitmap> TPlanAniGif::GetFrameBitmap(int index, std::optional<TColor>& transColor) const
{
    const TGifImage& image = *FImage;
    // An index past the end becomes the last frame; with no frames it becomes -1, and then only
    // the background is filled because the loops and the final DrawFrame are skipped.
    index = std::min(index, image.FrameCount() - 1);
    auto bitmap = std::make_unique<TBitmap>(image.Width(), image.Height());
    TCanvas& canvas = bitmap->Canvas();

    // The background is the transparent colour of the frame at FrameIndex (which may differ from
    // index), also reported through transColor; else the image's background colour when the image
    // is transparent; else the window colour.
    TColor background = clWindow;
    const int current = image.FrameIndex();
    if (current >= 0 && current < image.FrameCount() && image.Frame(current).TransparentColor) {
        transColor = ColorToRGB(*image.Frame(current).TransparentColor);
        background = *transColor;
    } else if (image.BackgroundColor() && image.Transparent()) {
        background = *image.BackgroundColor();
    }
    canvas.Brush().SetStyle(TBrushStyle::Solid);
    canvas.Brush().SetColor(background);
    canvas.FillRect(TRect(0, 0, image.Width(), image.Height()));

    // Start from the nearest frame that leaves nothing of the ones before it.
    int first = std::max(0, index);
    // Stops at a frame that covers the screen and either has no transparent colour, or lies before
    // index with disposal 2; e.g. for index 5 with frame 3 covering and opaque, replay starts at
    // 3; with no such frame it starts at 0.
    while (first > 0) {
        const TGifFrame& frame = image.Frame(first);
        if (CoversScreen(frame, image) && (!frame.TransparentColor || (frame.Disposal == 2 && first < index)))
            break;
        --first;
    }
    // Replays the frames before index by disposal: 0 and 1 leave the frame drawn, 2 puts the
    // background back over its rectangle, and any other value is skipped, so those pixels never
    // appear.
    for (int i = first; i < index; ++i) {
        const TGifFrame& frame = image.Frame(i);
        switch (frame.Disposal) {
        case 0:
        case 1:
            image.DrawFrame(i, canvas, frame.Bounds);
            break;
        case 2:
            // The starting frame's area is still all background, so no fill is needed there.
            if (i > first)
                canvas.FillRect(frame.Bounds);
            break;
        default:
            break;
        }
    }
    // The requested frame is drawn last, over what the earlier frames left.
    if (index >= 0)
        image.DrawFrame(index, canvas, image.Frame(index).Bounds);
    canvas.Release();

    // The bitmap is made transparent only when a frame's transparent colour was found and the
    // image itself is transparent; a background-colour fill alone sets no transparency.
    if (transColor && image.Transparent()) {
        bitmap->SetTransparentColor(*transColor);
        bitmap->SetTransparent(true);
    }
    return bitmap;
}

void TPlanAniGif::Draw(TCanvas& canvas, int width, int height)
{
    if (!CanDraw())
        return;
    const QPoint topLeft = ToPixels(FX1, FY1, width, height);
    const QPoint bottomRight = ToPixels(FX2, FY2, width, height);
    const TRect box(topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y());
    // No image gives a dashed rectangle in the owner's pen colour; an image with zero width or
    // height draws nothing here.
    if (FImage->Empty()) {
        PrepareCanvas(canvas);
        canvas.Pen().SetStyle(TPenStyle::Dash);
        canvas.Pen().SetWidth(1);
        canvas.Pen().SetColor(Owner().Pen().Color());
        canvas.Pen().SetMode(TPenMode::Copy);
        canvas.Rectangle(box);
    } else if (FImage->Width() > 0 && FImage->Height() > 0) {
        std::optional<TColor> transColor;
        // A fresh bitmap is composed for the current frame on every paint and freed on return.
        const std::unique_ptr<TBitmap> frame = GetFrameBitmap(FImage->FrameIndex(), transColor);
        // The frame bitmap is transparent exactly when its see-through colour
        // is to be left out.
        canvas.StretchDraw(box, *frame);
    }
    // The canvas is reset after the frame or placeholder, before the 2-pixel unfilled selection
    // outline drawn when a select colour is set.
    PrepareCanvas(canvas);
    if (SelectColor() != -1) {
        canvas.Pen().SetWidth(2);
        canvas.Brush().SetStyle(TBrushStyle::Clear);
        canvas.Rectangle(box);
    }
    if (ShowsSelectionMarks())
        DrawSelectionHandles(canvas, Owner().SelectColor(), topLeft, bottomRight);
}

void TPlanAniGif::StartBlink(unsigned /*interval*/)
{
    // A running timer is stopped first, which also rewinds to frame 0.
    StopBlink();
    if (FImage->Empty())
        return;
    // The first interval is the current frame's delay, which is 0 for a one-frame image.
    StartBlinkTimer(static_cast<unsigned>(FrameDelay()));
}

void TPlanAniGif::Blink(TimerList::Event* sender)
{
    if (FImage->Empty()) {
        StopBlink();
        return;
    }
    const int current = FImage->FrameIndex();
    // Wraps to 0 after the last frame, e.g. index 2 of three frames gives 0; with one frame next
    // equals current, so nothing repaints and no blink event is raised.
    const int next = current < FImage->FrameCount() - 1 ? current + 1 : 0;
    const bool changed = next != current;
    if (changed) {
        FImage->SetFrameIndex(next);
        // A repaint of the object's own area shows the new frame in its place
        // among the objects around it.
        Invalidate();
    }
    // Each frame stays on screen for its own delay.
    if (sender)
        sender->SetInterval(FrameDelay());
    // Last, so a handler may delete the object.
    if (changed)
        Owner().DoObjectBlink(*this);
}

void TPlanAniGif::StopBlink()
{
    // With no timer there is nothing to stop, and the frame index is kept.
    if (BlinkTimer() == 0)
        return;
    // Rewinding before the repaint makes a stopped animation show its first frame.
    FImage->SetFrameIndex(0);
    StopBlinkTimer();
    if (Visible())
        Invalidate();
}
