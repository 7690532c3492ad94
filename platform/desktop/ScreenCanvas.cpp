/*
 * Shows start-up text in a frameless, always-on-top window that takes no focus or clicks and sits
 * over the screen area of what was drawn. TScreenCanvas makes the window on the first TextOut and
 * destroys it on Release. The window keeps an off-screen image covering the union of every text
 * cell drawn so far, growing it and copying the old pixels in when new text lands outside, then
 * repaints at once.
 */
#include "platform/desktop/ScreenCanvas.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

QFont CanvasFont()
{
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(11);
    return font;
}

}  // namespace

// Holds everything drawn since it opened in an image covering the union of the
// drawn rectangles, so a shorter text leaves the rest of a longer one visible,
// as drawing on the screen itself would.
class TScreenCanvas::TCanvasWindow : public QWidget {
public:
    TCanvasWindow()
        : QWidget(nullptr,
            Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool | Qt::WindowDoesNotAcceptFocus
                | Qt::X11BypassWindowManagerHint)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setWindowTitle(QStringLiteral("Quirn loading"));
    }

    void DrawText(int x, int y, const QString& text)
    {
        const QFont font = CanvasFont();
        const QFontMetrics metrics(font);
        // Each cell is at least 1x1, so even empty text gives a non-empty rectangle; text 80 px
        // wide at (10, 20) with a 16 px line height gives QRect(10, 20, 80, 16).
        const QRect cell(x, y, std::max(1, metrics.horizontalAdvance(text)), std::max(1, metrics.height()));
        const QRect area = FArea.isEmpty() ? cell : FArea.united(cell);
        if (area != FArea) {
            QImage grown(area.size(), QImage::Format_RGB32);
            grown.fill(Qt::black);
            if (!FImage.isNull()) {
                QPainter copier(&grown);
                // The old image keeps its screen place inside the grown one: if the area grows
                // left from x=10 to x=0, the old pixels land 10 px to the right.
                copier.drawImage(FArea.topLeft() - area.topLeft(), FImage);
            }
            FImage = std::move(grown);
            FArea = area;
        }
        {
            QPainter painter(&FImage);
            // Image coordinates are screen coordinates minus the area's top-left corner.
            const QRect local = cell.translated(-FArea.topLeft());
            painter.fillRect(local, Qt::black);
            painter.setFont(font);
            painter.setPen(Qt::yellow);
            // drawText takes a baseline, so adding the ascent puts the text's top at the cell's
            // top.
            painter.drawText(local.left(), local.top() + metrics.ascent(), text);
        }
        setGeometry(FArea);
        if (!isVisible())
            show();
        // repaint paints now rather than queuing a paint as update would.
        repaint();
        // Nothing else runs the event loop during start-up: let the window
        // system map and expose the window now.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }

    [[nodiscard]] QRect Area() const { return FArea; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, FImage);
    }

private:
    QImage FImage;
    QRect FArea;
};

TScreenCanvas::TScreenCanvas() = default;

TScreenCanvas::~TScreenCanvas() = default;

int TScreenCanvas::ScreenWidth() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().width() : 0;
}

int TScreenCanvas::ScreenHeight() const
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry().height() : 0;
}

void TScreenCanvas::TextOut(int x, int y, const QString& text)
{
    if (!FWindow)
        FWindow = std::make_unique<TCanvasWindow>();
    FWindow->DrawText(x, y, text);
    FLastText = text;
}

QRect TScreenCanvas::Area() const
{
    return FWindow ? FWindow->Area() : QRect();
}

void TScreenCanvas::Release()
{
    FWindow.reset();
}
