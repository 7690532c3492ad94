#pragma once

// An animated GIF image in a box, each frame shown for its own delay. The
// image travels in the block as the GIF file's hex text, or is taken by name
// from the plan's GIF library ("Graphic" is then "%NAME%").

#include "plan/objects/Shapes.h"
#include "platform/images/GifImage.h"

#include <QString>

#include <memory>
#include <optional>

class TPlanAniGif : public TPlanBox {
public:
    explicit TPlanAniGif(TCorvanPlan& owner);

    [[nodiscard]] QString GetTypeName() const override { return QStringLiteral("AniGif"); }
    [[nodiscard]] bool AcceptsChildren() const override { return false; }
    [[nodiscard]] std::unique_ptr<TPlanObject> Create(TCorvanPlan& owner) const override;
    // The current frame, composed as the GIF shows it, stretched to the box;
    // a dashed placeholder rectangle when there is no frame.
    void Draw(TCanvas& canvas, int width, int height) override;
    void StoreProperties() override;
    [[nodiscard]] bool IsPropertyName(QStringView key) const override;
    void ApplyProperties() override;
    void Blink(TimerList::Event* sender) override;
    // The interval is ignored: every frame stays for its own delay.
    void StartBlink(unsigned interval) override;
    void StopBlink() override;

    [[nodiscard]] const TGifImage& Image() const { return *FImage; }
    // A host filling the object from OnNeedAniGif, and the library, set it here.
    void SetImage(const TGifImage& image);
    // The library name the image was copied from; empty when it came from the
    // block itself.
    [[nodiscard]] const QString& StandardName() const { return FStandardName; }
    // Takes the image from the library entry `name` (ignoring case); a
    // missing entry is asked of the host. A running animation restarts.
    void SetStandardAniGifName(const QString& name);

    // The current frame's delay in milliseconds, kept within 50..10000; 0 for
    // an image of fewer than two frames.
    [[nodiscard]] int FrameDelay() const;
    // Frame `index` (at most the last) composed on a bitmap of the logical
    // screen size from the nearest frame that covers the whole screen
    // onward, following each frame's disposal. `transColor` receives the
    // colour that stands for see-through pixels, when there is one.
    [[nodiscard]] std::unique_ptr<TBitmap> GetFrameBitmap(int index, std::optional<TColor>& transColor) const;

private:
    // Asks the host once for the library entry; the host's True answer makes
    // SetStandardAniGifName look it up again, without asking again.
    void AskHostForStandardAniGif(const QString& name);

    std::unique_ptr<TGifImage> FImage;
    QString FStandardName;
    // Set while the host is being asked for a library entry, so that a host
    // answering True without adding the entry is asked only once.
    bool FAskingHost = false;
};
