/*
 * Makes a widget show through wherever its image has a key colour. With a compositing manager,
 * always assumed on Wayland, key pixels are painted fully transparent and others opaque, and on
 * X11 an input shape limits clicks to the opaque part; without one a widget mask cuts the key
 * colour out. Present paints each dirty rectangle and rebuilds a stale mask, and OpaqueRegion
 * turns pixel rows into horizontal runs merged into bands.
 */
#include "platform/desktop/SeeThroughWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

// One horizontal run of opaque pixels on a row: [Left, Right).
struct Run {
    int Left;
    int Right;
    bool operator==(const Run&) const = default;
};

// Compares only the low 24 bits, so alpha is ignored; a row key, A, A, key, B gives runs {1,3} and
// {4,5}.
void RowRuns(const QRgb* row, int width, QRgb key, std::vector<Run>& runs)
{
    runs.clear();
    int x = 0;
    while (x < width) {
        while (x < width && (row[x] & 0xFFFFFFu) == key)
            ++x;
        const int left = x;
        while (x < width && (row[x] & 0xFFFFFFu) != key)
            ++x;
        // Drops the empty run left when the row ends in key pixels.
        if (x > left)
            runs.push_back({left, x});
    }
}

bool SelectionHasOwner(xcb_connection_t* connection, const std::string& name)
{
    // only_if_exists is 1, so an atom nobody has made comes back as none rather than being
    // created.
    const xcb_intern_atom_cookie_t atomCookie
        = xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.c_str());
    const std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    const std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom), nullptr),
        &std::free);
    return owner && owner->owner != XCB_WINDOW_NONE;
}

}  // namespace

// The compositor check runs once here; only the alpha path asks for a translucent background.
TSeeThroughWindow::TSeeThroughWindow(QWidget& window, QRgb keyColor)
    : FWindow(window), FKeyColor(keyColor & 0xFFFFFFu), FUsesAlpha(CompositingManagerRunning())
{
    if (FUsesAlpha) {
        FWindow.setAttribute(Qt::WA_TranslucentBackground);
        FWindow.setAttribute(Qt::WA_NoSystemBackground);
    }
}

void TSeeThroughWindow::SetEnabled(bool enabled)
{
    if (enabled == FEnabled)
        return;
    FEnabled = enabled;
    // An empty region clears the widget mask or resets the input shape, so the whole window takes
    // input again.
    if (!FEnabled && FMaskSet) {
        ApplyShape(QRegion());
        FMaskSet = false;
    }
    FWindow.update();
}

void TSeeThroughWindow::Present(QPainter& painter, const QImage& shown, const QRect& dirty, bool maskUpToDate)
{
    // The mask is rebuilt from the whole image, not just the dirty rectangle, since the caller
    // only says it is stale.
    if (FEnabled && !maskUpToDate)
        UpdateMask(shown, shown.rect());
    // Without alpha the key colour stays in the pixels and the mask does the cutting; Source mode
    // copies the pixels as they are.
    if (!FUsesAlpha || !FEnabled) {
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(dirty.topLeft(), shown, dirty);
        return;
    }
    // Alpha path: key-coloured pixels become fully transparent, all others opaque.
    const QImage source = shown.format() == QImage::Format_RGB32 || shown.format() == QImage::Format_ARGB32
        ? shown
        : shown.convertToFormat(QImage::Format_RGB32);
    PaintKeyedTransparent(painter, source, dirty, FKeyColor, FAlphaBand);
}

void TSeeThroughWindow::PaintKeyedTransparent(
    QPainter& painter, const QImage& shown, const QRect& area, QRgb keyColor, QImage& band)
{
    constexpr int BandRows = 64;
    const QRect r = area.intersected(shown.rect());
    if (r.isEmpty())
        return;
    // The band is reused between calls and remade only when too narrow, too short or of another
    // format, at least as wide as the image so wider dirty rectangles later still fit.
    if (band.width() < r.width() || band.height() < BandRows || band.format() != QImage::Format_ARGB32_Premultiplied)
        band = QImage(std::max(r.width(), shown.width()), BandRows, QImage::Format_ARGB32_Premultiplied);
    const QRgb key = keyColor & 0xFFFFFFu;
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    for (int top = r.top(); top <= r.bottom(); top += BandRows) {
        // The last band may be short: 150 rows from top 0 give bands of 64, 64 and 22 rows.
        const int rows = std::min(BandRows, r.bottom() + 1 - top);
        for (int i = 0; i < rows; ++i) {
            const auto* in = reinterpret_cast<const QRgb*>(shown.constScanLine(top + i)) + r.left();
            auto* out = reinterpret_cast<QRgb*>(band.scanLine(i));
            for (int x = 0; x < r.width(); ++x) {
                const QRgb p = in[x] & 0xFFFFFFu;
                // Premultiplied ARGB with alpha 255 equals the plain RGB value, and a transparent
                // pixel must be all zeros.
                out[x] = p == key ? 0u : (p | 0xFF000000u);
            }
        }
        painter.drawImage(QPoint(r.left(), top), band, QRect(0, 0, r.width(), rows));
    }
}

void TSeeThroughWindow::UpdateMaskWithin(const QImage& shown, const QRect& changed)
{
    if (FEnabled)
        UpdateMask(shown, changed);
}

void TSeeThroughWindow::UpdateMask(const QImage& shown, const QRect& changed)
{
    // A page-turn frame changes a small part of a large image: only that part
    // is scanned again while the rest of the mask still holds.
    const QRect area = changed.intersected(shown.rect());
    const bool partial = FMaskSet && !FMaskIsStandIn && area != shown.rect();
    QRegion mask = partial ? FMask.subtracted(area).united(OpaqueRegion(shown, FKeyColor, area))
                           : OpaqueRegion(shown, FKeyColor);
    // An empty mask would switch masking off and show the whole window grey:
    // keep one pixel in the top-left corner instead.
    FMaskIsStandIn = mask.isEmpty();
    if (FMaskIsStandIn)
        mask = QRegion(0, 0, 1, 1);
    // An unchanged mask skips the window-system call.
    if (FMaskSet && mask == FMask)
        return;
    FMask = mask;
    FMaskSet = true;
    ApplyShape(FMask);
}

void TSeeThroughWindow::ApplyShape(const QRegion& shape)
{
    // A widget mask clips both drawing and input; an empty region clears it.
    if (!FUsesAlpha) {
        if (shape.isEmpty())
            FWindow.clearMask();
        else
            FWindow.setMask(shape);
        return;
    }
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;  // Wayland has no input shapes to set from here
    xcb_connection_t* connection = x11->connection();
    const auto window = static_cast<xcb_window_t>(FWindow.winId());
    if (shape.isEmpty()) {
        // Setting the input shape to no pixmap resets it to the whole window.
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, window, 0, 0, XCB_PIXMAP_NONE);
    } else {
        std::vector<xcb_rectangle_t> rects;
        rects.reserve(static_cast<std::size_t>(shape.rectCount()));
        for (const QRect& r : shape) {
            rects.push_back({static_cast<int16_t>(r.x()), static_cast<int16_t>(r.y()), static_cast<uint16_t>(r.width()),
                static_cast<uint16_t>(r.height())});
        }
        // YX-banded ordering holds because QRegion yields its rectangles sorted that way.
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, XCB_CLIP_ORDERING_YX_BANDED, window, 0,
            0, static_cast<uint32_t>(rects.size()), rects.data());
    }
    xcb_flush(connection);
}

QRegion TSeeThroughWindow::OpaqueRegion(const QImage& image, QRgb keyColor, const QRect& area)
{
    const QImage source = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32
            || image.format() == QImage::Format_ARGB32_Premultiplied
        ? image
        : image.convertToFormat(QImage::Format_RGB32);
    const QRgb key = keyColor & 0xFFFFFFu;
    // An empty area means the whole image.
    const QRect r = area.isEmpty() ? source.rect() : area.intersected(source.rect());
    if (r.isEmpty())
        return {};

    // Rows with the same runs share one band, so a plain book rectangle is a
    // single rectangle. Bands come out y-x sorted, as setRects requires.
    std::vector<QRect> rects;
    std::vector<Run> bandRuns;
    std::vector<Run> rowRuns;
    int bandTop = r.top();
    auto flush = [&](int bandBottom) {
        for (const Run& run : bandRuns)
            rects.emplace_back(r.left() + run.Left, bandTop, run.Right - run.Left, bandBottom - bandTop);
    };
    for (int y = r.top(); y <= r.bottom(); ++y) {
        RowRuns(reinterpret_cast<const QRgb*>(source.constScanLine(y)) + r.left(), r.width(), key, rowRuns);
        // A row whose runs match the current band extends it; the first row always starts a band,
        // and flushing the empty initial band adds nothing.
        if (y > r.top() && rowRuns == bandRuns)
            continue;
        flush(y);
        bandRuns.swap(rowRuns);
        bandTop = y;
    }
    // The last band ends one past the bottom row: rows 10 to 19 with equal runs make one rectangle
    // 10 rows high at y=10.
    flush(r.bottom() + 1);

    QRegion region;
    // An image wholly in the key colour gives no rectangles and so an empty region.
    if (!rects.empty())
        region.setRects(rects.data(), static_cast<int>(rects.size()));
    return region;
}

bool TSeeThroughWindow::CompositingManagerRunning()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return true;  // every Wayland compositor blends window alpha
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t* connection = x11->connection();
    int screen = 0;
    // A compositing manager owns the selection _NET_WM_CM_Sn for screen n; one owner on any screen
    // is enough.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem > 0; xcb_screen_next(&it), ++screen) {
        if (SelectionHasOwner(connection, "_NET_WM_CM_S" + std::to_string(screen)))
            return true;
    }
    return false;
}
