#pragma once
// Makes every pixel of one key colour see-through in a top-level window, as a
// colour-keyed layered window does: what lies beneath shows there, and the
// pointer reaches it there. Two ways, chosen once per window:
// - a compositing manager runs: the window gets an alpha channel, the key
//   colour is presented with alpha 0, and the window's X11 input shape is
//   made of the pixels that are not the key colour;
// - none runs: the window gets an X11 shape mask made of those pixels, which
//   bounds both what is drawn and what takes the pointer.

#include <QImage>
#include <QRegion>
#include <QRgb>

class QPainter;
class QWidget;

class TSeeThroughWindow {
public:
    // Call before the window is first shown: the alpha channel is fixed when
    // the native window is created.
    TSeeThroughWindow(QWidget& window, QRgb keyColor);
    TSeeThroughWindow(const TSeeThroughWindow&) = delete;
    TSeeThroughWindow& operator=(const TSeeThroughWindow&) = delete;

    // Off: the key colour is painted like any other colour.
    void SetEnabled(bool enabled);
    [[nodiscard]] bool Enabled() const { return FEnabled; }
    [[nodiscard]] bool UsesAlpha() const { return FUsesAlpha; }

    // Paints `shown` (the window's whole image, window coordinates) over
    // `dirty` and, unless `maskUpToDate`, brings the shape up to date with
    // the whole image.
    void Present(QPainter& painter, const QImage& shown, const QRect& dirty, bool maskUpToDate = false);
    // Brings the shape up to date where `shown` changed since it was last
    // made, scanning only there. For an image drawn before it is painted: a
    // paint reaches only pixels inside the mask, so a shape that grows must be
    // set before the paint.
    void UpdateMaskWithin(const QImage& shown, const QRect& changed);

    // Paints `area` of `shown` (RGB32 or ARGB32) with the key colour fully
    // transparent and every other pixel opaque, a band of rows at a time
    // through `band`, so that no window-sized copy is kept.
    static void PaintKeyedTransparent(
        QPainter& painter, const QImage& shown, const QRect& area, QRgb keyColor, QImage& band);
    // Whether a compositing manager owns the _NET_WM_CM_S<screen> selection.
    [[nodiscard]] static bool CompositingManagerRunning();
    // The pixels of `image` within `area` (the whole image when empty) that
    // are not `keyColor`, as a region of y-x bands.
    [[nodiscard]] static QRegion OpaqueRegion(const QImage& image, QRgb keyColor, const QRect& area = QRect());

private:
    void UpdateMask(const QImage& shown, const QRect& changed);
    // Gives the window `shape`: as its shape mask, or with a compositing
    // manager as its input shape. An empty region means the whole window.
    void ApplyShape(const QRegion& shape);

    QWidget& FWindow;
    QRgb FKeyColor;
    bool FEnabled = true;
    bool FUsesAlpha = false;
    QRegion FMask;  // the shape last given to the window
    bool FMaskSet = false;
    bool FMaskIsStandIn = false;  // FMask is the one pixel kept for an all-grey image
    QImage FAlphaBand;  // alpha path: rows of the shown image with the key colour cleared
};
