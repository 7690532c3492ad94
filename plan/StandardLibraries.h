#pragma once

// The entries of the plan's two image libraries: named pictures
// ("StandardPicture" lines) and named animated GIF images ("StandardAniGif"
// lines). Names are compared ignoring case.
//
// An entry whose data could not be decoded (damaged, or of a type this build
// cannot read) keeps the text it was read from, so the writer puts the
// author's line back unchanged instead of dropping it.

#include "platform/images/GifImage.h"
#include "platform/images/Picture.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class TPlanStandardPicture : public TPicture {
public:
    TPlanStandardPicture() = default;

    [[nodiscard]] const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }

    // The line's text after the name ("type,flag,hex") when nothing could be
    // decoded from it; empty otherwise.
    [[nodiscard]] const QString& UndecodedText() const { return FUndecodedText; }
    void SetUndecodedText(const QString& text) { FUndecodedText = text; }

private:
    QString FName;
    QString FUndecodedText;
};

// A GIF image with a name.
class TPlanStandardAniGif {
public:
    TPlanStandardAniGif();
    TPlanStandardAniGif(const TPlanStandardAniGif& other);
    TPlanStandardAniGif& operator=(const TPlanStandardAniGif& other);
    ~TPlanStandardAniGif();

    [[nodiscard]] const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }

    // Reads a GIF file; false (and unchanged) when it cannot be read.
    bool LoadFromStream(const QByteArray& stream);
    [[nodiscard]] const TGifImage& Image() const { return *FImage; }
    // True when the image has no frame to show.
    [[nodiscard]] bool Empty() const { return FImage->Empty(); }
    // Copies the image of another entry (not its name); fires OnChange.
    void Assign(const TPlanStandardAniGif& other);

    // The hex text of the line when it could not be decoded; empty otherwise.
    [[nodiscard]] const QString& UndecodedText() const { return FUndecodedText; }
    void SetUndecodedText(const QString& text) { FUndecodedText = text; }

    // Fired after the image changed.
    std::function<void()> OnChange;

private:
    QString FName;
    std::unique_ptr<TGifImage> FImage;
    QString FUndecodedText;
};
