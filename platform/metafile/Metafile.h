#pragma once

// TMetafileGraphic: a Windows metafile (WMF, placeable or not) or an enhanced
// metafile (EMF). The file's bytes are kept and written back unchanged; drawing
// plays its records onto the canvas with the picture's frame scaled onto the
// target rectangle. A metafile draws only what its records draw, so the
// graphic is transparent by default and never fills a background.

#include "platform/drawing/Graphic.h"
#include "platform/metafile/MetafilePlayer.h"

#include <QByteArray>

#include <memory>
#include <optional>

class TMetafileGraphic : public OriginalBytesGraphic {
public:
    TMetafileGraphic() { FTransparent = true; }
    [[nodiscard]] TGraphicType Type() const override { return TGraphicType::Metafile; }
    // Also true for a WMF without placeable header that never sets its window
    // extent: such a file has no size to draw at.
    [[nodiscard]] bool Empty() const override;
    // Pixels at 96 dots per inch.
    [[nodiscard]] int Width() const override { return FLayout ? FLayout->Size.width() : 0; }
    [[nodiscard]] int Height() const override { return FLayout ? FLayout->Size.height() : 0; }
    void Draw(TCanvas& canvas, const TRect& r) const override;
    // Width x Height, premultiplied ARGB, see-through where nothing is drawn;
    // null when empty or too large to hold.
    [[nodiscard]] QImage ToImage() const override;
    [[nodiscard]] std::unique_ptr<TGraphic> Clone() const override;

protected:
    bool Decode(const QByteArray& bytes) override;

private:
    QByteArray FData;  // shares the original bytes the base class keeps
    std::optional<MetafileLayout> FLayout;
};
