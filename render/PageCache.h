#pragma once

// The pictures of the book window: the six half pages around the current
// spread, the work buffers of a turn and of a spread render, and the
// window's image. The work buffers and the window's image are given back at
// rest; the window's image is made again at its next use, holding what it
// held at rest: the current spread in its surround.

#include "platform/drawing/Bitmap.h"
#include "render/PageImages.h"
#include "render/TurnStep.h"

#include <QPoint>
#include <QSize>

#include <memory>

// Which spread DrawBook draws into the grey surround.
enum class BookDrawMode {
    Current = 0,
    Next = 1,
    Previous = 2,
    SurroundOnly = 3,
};

// The window's size and the book's top-left corner on it.
struct WindowPlace {
    QSize Window;
    QPoint Book;
};

class TPageCache {
public:
    TPageCache();
    ~TPageCache();
    TPageCache(const TPageCache&) = delete;
    TPageCache& operator=(const TPageCache&) = delete;

    // The half pages and the work buffers exist from Create to Free; without
    // them a turn step does nothing and the book draws as its surround only.
    void Create();
    void Free();
    [[nodiscard]] bool Holds() const { return FPictures != nullptr; }

    // Each half page takes this size once the book is open.
    void SizeHalfPages(QSize half);
    [[nodiscard]] HalfPages Halves();
    // What a spread render draws into before it is split.
    [[nodiscard]] TBitmap& Scratch();
    // The turning sheet's back face; the start-up keeps the screen strip in it.
    [[nodiscard]] TBitmap& SheetBack();
    // The turn's composition buffer takes the window's size, grey.
    void SizeBookBuffer(QSize window);
    // The bitmaps of a turn step, the composition buffer sized to the window.
    [[nodiscard]] TurnImages TurnBuffers(QSize window);

    // The window's image takes the window's size, grey where nothing is drawn.
    void FitWindowImage(QSize window);
    // The window's image; given back at rest, it is made again first.
    [[nodiscard]] TBitmap& WindowImage(const WindowPlace& place);
    [[nodiscard]] bool WindowImageGivenBack() const { return FWindowImageGivenBack; }
    // Draws the grey surround and one spread into the window's image. The
    // canvas keeps the grey brush.
    void DrawBook(BookDrawMode mode, const WindowPlace& place);

    // The turn's and the renders' buffers and the window's image go back to
    // the system, with what the renders freed; the half pages stay.
    void GiveBackAtRest();

private:
    struct Pictures;
    std::unique_ptr<Pictures> FPictures;
    TBitmap FWindowImage;  // window pixels
    bool FWindowImageGivenBack = false;  // made again at first use
};
