// A picture's data as a script's hex text gives it, loaded as one type and
// drawn; built once per type (PICTURE_TYPE).

#include "platform/images/Picture.h"
#include "fuzz/FuzzSupport.h"
#include "plan/PlanUtils.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Canvas.h"
#include "platform/drawing/Graphic.h"
#include "platform/drawing/Rect.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    StartQuietQt();
    static TBitmap target(40, 40);
    const QByteArray stream(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TPicture picture;
    if (LoadPictureFromStream(QStringLiteral(PICTURE_TYPE), &picture, stream) && picture.Graphic()) {
        picture.Graphic()->Draw(target.Canvas(), TRect(0, 0, 40, 40));
        target.Canvas().Release();
    }
    return 0;
}
