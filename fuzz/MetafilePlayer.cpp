// A Windows metafile or enhanced metafile, played onto a small canvas and
// stretched onto a larger one, where the records meet the most scaling.

#include "fuzz/FuzzSupport.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Rect.h"
#include "platform/metafile/Metafile.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartQuietQt();
    static TBitmap target(64, 64);
    TMetafileGraphic graphic;
    if (!graphic.LoadFromStream(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size))))
        return 0;
    graphic.Draw(target.Canvas(), TRect(0, 0, 16, 16));
    graphic.Draw(target.Canvas(), TRect(-8, 4, 64, 60));
    target.Canvas().Release();
    return 0;
}
