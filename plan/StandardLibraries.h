#pragma once

// The entries of the plan's two image libraries: named pictures
// ("StandardPicture" lines) and named animated GIF images ("StandardAniGif"
// lines). Names are compared ignoring case.

#include "platform/Graphic.h"
#include "platform/Picture.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class TPlanStandardPicture : public TPicture {
public:
    TPlanStandardPicture() = default;

    [[nodiscard]] const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }

private:
    QString FName;
};

// A GIF image with a name. Until GIF decoding is available the entry stays
// empty: its data cannot be read yet.
class TPlanStandardAniGif {
public:
    TPlanStandardAniGif() = default;
    TPlanStandardAniGif(const TPlanStandardAniGif& other);
    TPlanStandardAniGif& operator=(const TPlanStandardAniGif& other);
    ~TPlanStandardAniGif();

    [[nodiscard]] const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }

    // Reads a GIF file; false (and unchanged) when it cannot be read.
    bool LoadFromStream(const QByteArray& stream);
    // The image, or nullptr when the entry is empty.
    [[nodiscard]] const TGraphic* Image() const { return FImage.get(); }
    [[nodiscard]] bool Empty() const { return !FImage || FImage->Empty(); }
    // Copies the image of another entry (not its name); fires OnChange.
    void Assign(const TPlanStandardAniGif& other);

    // Fired after the image changed.
    std::function<void()> OnChange;

private:
    QString FName;
    std::unique_ptr<TGraphic> FImage;
};
