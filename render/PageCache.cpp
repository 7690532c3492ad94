#include "render/PageCache.h"

#include "platform/drawing/Canvas.h"
#include "platform/drawing/Colors.h"
#include "platform/drawing/FreedMemory.h"
#include "platform/drawing/Graphic.h"
#include "platform/drawing/PixelMemory.h"
#include "render/Bitmap32.h"
#include "render/rotate_bitmap.h"

#include <QImage>

struct TPageCache::Pictures {
    // The halves of the previous, current and next spread.
    TBitmap PrevLeft, PrevRight, CurLeft, CurRight, NextLeft, NextRight;
    // Window-sized composition buffer of a turn step.
    TBitmap BookBuffer;
    TBitmap SheetBack;
    TBitmap ScratchImage;  // the spread rendered last
    TStretchBitmap Stretcher;
    // The blended rotation's source. It has no target image: a turn step
    // samples the rotation only where the flap shows it.
    Bitmap32 RotSrc32;

    Pictures()
    {
        // Sized once per book (the turn's buffer once per turn after a rest).
        for (TBitmap* bitmap : {&PrevLeft, &PrevRight, &CurLeft, &CurRight, &NextLeft, &NextRight, &BookBuffer})
            bitmap->SetLongLived();
    }
};

TPageCache::TPageCache() = default;
TPageCache::~TPageCache() = default;

void TPageCache::Create()
{
    FPictures = std::make_unique<Pictures>();
}

void TPageCache::Free()
{
    FPictures.reset();
}

void TPageCache::SizeHalfPages(QSize half)
{
    for (TBitmap* page : {&FPictures->PrevLeft, &FPictures->PrevRight, &FPictures->CurLeft, &FPictures->CurRight,
             &FPictures->NextLeft, &FPictures->NextRight})
        page->SetSize(half.width(), half.height());
}

HalfPages TPageCache::Halves()
{
    Pictures& p = *FPictures;
    return {p.PrevLeft, p.PrevRight, p.CurLeft, p.CurRight, p.NextLeft, p.NextRight};
}

TBitmap& TPageCache::Scratch()
{
    return FPictures->ScratchImage;
}

TBitmap& TPageCache::SheetBack()
{
    return FPictures->SheetBack;
}

void TPageCache::SizeBookBuffer(QSize window)
{
    FPictures->BookBuffer.SetSize(window.width(), window.height());
    FPictures->BookBuffer.Canvas().Brush().SetColor(SeeThroughGrey);
}

TurnImages TPageCache::TurnBuffers(QSize window)
{
    Pictures& p = *FPictures;
    if (p.BookBuffer.Width() != window.width() || p.BookBuffer.Height() != window.height())
        SizeBookBuffer(window);
    return {&p.PrevLeft, &p.PrevRight, &p.CurLeft, &p.CurRight, &p.NextLeft, &p.NextRight, &p.BookBuffer, &p.SheetBack,
        &p.Stretcher, &p.RotSrc32};
}

void TPageCache::FitWindowImage(QSize window)
{
    if (FWindowImage.Width() == window.width() && FWindowImage.Height() == window.height())
        return;
    QImage grey = NewPixelImage(window, QImage::Format_RGB32);
    grey.fill(ToQRgb(SeeThroughGrey));
    // Set while the image is not shared, or the bitmap's copy would detach.
    SetScreenResolution(grey);
    FWindowImage.SetImage(grey);
}

TBitmap& TPageCache::WindowImage(const WindowPlace& place)
{
    if (FWindowImageGivenBack) {
        FWindowImageGivenBack = false;
        FitWindowImage(place.Window);
        DrawBook(BookDrawMode::Current, place);
    }
    return FWindowImage;
}

void TPageCache::DrawBook(BookDrawMode mode, const WindowPlace& place)
{
    const TBitmap* left = nullptr;
    const TBitmap* right = nullptr;
    if (FPictures) {
        Pictures& p = *FPictures;
        switch (mode) {
        case BookDrawMode::Current:
            left = &p.CurLeft;
            right = &p.CurRight;
            break;
        case BookDrawMode::Next:
            left = &p.NextLeft;
            right = &p.NextRight;
            break;
        case BookDrawMode::Previous:
            left = &p.PrevLeft;
            right = &p.PrevRight;
            break;
        case BookDrawMode::SurroundOnly:
            break;
        }
    }
    ::DrawBook(WindowImage(place).Canvas(), place.Window, place.Book, SeeThroughGrey, left, right);
}

void TPageCache::GiveBackAtRest()
{
    if (FPictures) {
        Pictures& p = *FPictures;
        for (TBitmap* buffer : {&p.BookBuffer, &p.SheetBack, &p.ScratchImage}) {
            if (!buffer->Empty())
                buffer->SetSize(0, 0);
        }
        // A copy of SheetBack's pixels, made again once SheetBack is new.
        if (!p.RotSrc32.Empty())
            p.RotSrc32 = Bitmap32();
    }
    if (!FWindowImageGivenBack && !FWindowImage.Empty()) {
        FWindowImage.SetImage(QImage());
        FWindowImageGivenBack = true;
    }
    // What the turns and the spread renders freed is kept for reuse until now
    // (KeepFreedMemoryForReuse in main).
    ReturnFreedMemory();
}
