#pragma once
// Makes every pixel of one key colour see-through in a top-level window, as a
// colour-keyed layered window does. Two ways, chosen once per window:
// - a compositing manager runs: the window gets an alpha channel and the key
//   colour is presented with alpha 0;
// - none runs: the window gets an X11 shape mask made of the pixels that are
//   not the key colour.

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
    // `dirty` and brings the shape mask up to date with it.
    void Present(QPainter& painter, const QImage& shown, const QRect& dirty);

    // Whether a compositing manager owns the _NET_WM_CM_S<screen> selection.
    [[nodiscard]] static bool CompositingManagerRunning();
    // The pixels of `image` that are not `keyColor`, as a region of y-x bands.
    [[nodiscard]] static QRegion OpaqueRegion(const QImage& image, QRgb keyColor);

private:
    void UpdateMask(const QImage& shown);

    QWidget& FWindow;
    QRgb FKeyColor;
    bool FEnabled = true;
    bool FUsesAlpha = false;
    QRegion FMask;          // the mask last given to the window
    bool FMaskSet = false;
    QImage FAlphaImage;     // alpha path: the shown image with the key colour cleared
};
