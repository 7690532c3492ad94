#pragma once

// Pictures in a box: a still picture, and a horizontal strip of equally wide
// frames shown one at a time. The image travels in the object's block as hex
// text, or is taken by name from the plan's picture library ("Graphic" is
// then "%NAME%"); a missing image is asked of the host through the plan.

#include "plan/objects/Shapes.h"
#include "platform/drawing/Bitmap.h"
#include "platform/images/Picture.h"

#include <QString>

class TPlanPicture : public TPlanBox {
public:
    explicit TPlanPicture(TPlanHost& owner);

    [[nodiscard]] QString GetTypeName() const override { return QStringLiteral("Picture"); }
    [[nodiscard]] bool AcceptsChildren() const override { return true; }
    [[nodiscard]] std::unique_ptr<TPlanObject> Create(TPlanHost& owner) const override;
    // A picture whose Name begins with "Hint Ballon" is stretched to the box;
    // any other is drawn at its own size from the box's top-left corner and
    // cut off at the box. Without a picture, a dotted placeholder rectangle.
    void Draw(TCanvas& canvas, int width, int height) override;
    void StoreProperties() override;
    [[nodiscard]] bool IsPropertyName(QStringView key) const override;
    void ApplyProperties() override;
    // Picture blinking (BlinkKind bkPicture) alternates Picture with BlinkPicture.
    void Blink(TimerList::Event* sender) override;
    void StartBlink(unsigned interval) override;
    void StopBlink() override;

    // The image shown; a host may fill it from OnNeedPicture.
    [[nodiscard]] TPicture& Picture() { return FPicture; }
    [[nodiscard]] const TPicture& Picture() const { return FPicture; }
    [[nodiscard]] TPicture& BlinkPicture() { return FBlinkPicture; }
    // The upper-cased library name the picture was copied from; empty when it
    // came from the block itself.
    [[nodiscard]] const QString& StandardName() const { return FStandardName; }
    // Takes the picture from the library entry `name` (ignoring case); a
    // missing entry is asked of the host.
    void SetStandardPictureName(const QString& name);

protected:
    // The placeholder drawn when there is no picture to show.
    void DrawPlaceholder(TCanvas& canvas, TPenStyle style, QPoint topLeft, QPoint bottomRight) const;
    // The selection marks and the SelectColor frame over the box.
    void DrawMarksAndSelectFrame(TCanvas& canvas, QPoint topLeft, QPoint bottomRight) const;

private:
    // Asks the host once for the library entry; the host's True answer makes
    // SetStandardPictureName look it up again, without asking again.
    void AskHostForStandardPicture(const QString& name);

    TPicture FPicture;
    TPicture FSavedPicture;
    TPicture FBlinkPicture;
    QString FStandardName;
    // Set while the host is being asked for a library entry, so that a host
    // answering True without adding the entry is asked only once.
    bool FAskingHost = false;
};

// A strip of ImageCount frames side by side in one bitmap, stepped through on
// a timer every Interval milliseconds.
class TPlanAniPicture : public TPlanPicture {
public:
    explicit TPlanAniPicture(TPlanHost& owner) : TPlanPicture(owner) { }

    [[nodiscard]] QString GetTypeName() const override { return QStringLiteral("AniPicture"); }
    [[nodiscard]] bool AcceptsChildren() const override { return false; }
    [[nodiscard]] std::unique_ptr<TPlanObject> Create(TPlanHost& owner) const override;
    void Draw(TCanvas& canvas, int width, int height) override;
    void StoreProperties() override;
    [[nodiscard]] bool IsPropertyName(QStringView key) const override;
    void ApplyProperties() override;
    void Blink(TimerList::Event* sender) override;
    void StartBlink(unsigned interval) override;
    void StopBlink() override;

    [[nodiscard]] int CurrentFrame() const { return FCurrentFrame; }
    [[nodiscard]] int ImageCount() const { return FImageCount; }
    [[nodiscard]] int Interval() const { return FInterval; }
    // Nothing for the current count, a count of 0 or less, or no strip;
    // otherwise the frame bitmap takes the new frame size.
    void SetImageCount(int count);

private:
    // The picture when it has a width to split into frames, of whatever type;
    // only a bitmap is drawn frame by frame.
    [[nodiscard]] const TGraphic* Strip() const;

    // A strip of one frame whose count never changed has no frame bitmap: the
    // whole strip is its frame.
    [[nodiscard]] bool ShowsWholeStrip() const;

    int FCurrentFrame = 0;
    int FImageCount = 1;
    TBitmap FFrameBitmap;
    int FInterval = 1000;
};
