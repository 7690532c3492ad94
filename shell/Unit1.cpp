#include "shell/Unit1.h"

#include "music/MP3Play.h"
#include "plan/CorvanPlan.h"
#include "platform/desktop/ScreenCanvas.h"
#include "platform/desktop/TerminationSignal.h"
#include "platform/drawing/Canvas.h"
#include "shell/FrameLog.h"
#include "shell/GeneralHandler.h"

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QTimer>

TFrm_Main::TFrm_Main(const QString& bookFile)
    : QWidget(nullptr, Qt::FramelessWindowHint), FBookFile(bookFile), FSeeThrough(*this, ToQRgb(TransparentColorValue))
{
    setWindowTitle(QStringLiteral("Frm_main"));
    QPalette grey = palette();
    grey.setColor(QPalette::Window, ToQColor(TransparentColorValue));
    setPalette(grey);
    qApp->installEventFilter(this);
    setMouseTracking(true);  // corner peeks follow the pointer without a button
    FRestTimer.setSingleShot(true);
    connect(&FRestTimer, &QTimer::timeout, this, [this] { ReleaseWorkBuffers(); });
    CreateHidden_pages();
    CreatePopupMenu();
    CloseOnTerminationSignal(*this);
    FormCreate();
}

TFrm_Main::~TFrm_Main()
{
    qApp->removeEventFilter(this);
    FormClose();
}

void TFrm_Main::paintEvent(QPaintEvent* event)
{
    TakeImageAtRest();
    RunGuarded(this, [&] {
        if (!FShowAsDrawn)
            FormPaint();
        TBitmap& image = WindowImage();
        image.Canvas().Release();
        QPainter painter(this);
        // A spread render paints the window beneath the plan into a bitmap:
        // plain pixels there, the see-through key stays grey.
        if (FRenderingSpread)
            painter.drawImage(event->rect(), image.Image(), event->rect());
        else
            FSeeThrough.Present(painter, image.Image(), event->rect(), FShowAsDrawn);
    });
    if (!FRenderingSpread) {
        NoteFrameEvent("paint");
        // The spread is on the screen: the rest can take its time now.
        if (FNeighboursDue || !FOpeningFinished)
            QTimer::singleShot(0, this, [this] { RunGuarded(this, [this] { FinishOpening(); }); });
    }
}

// A paint at rest (a link lit under the pointer, say) takes the window's
// image again: it goes back once the book rests anew.
void TFrm_Main::TakeImageAtRest()
{
    if (FPages.WindowImageGivenBack() && !FRestTimer.isActive())
        ReleaseWorkBuffersAtRest();
}

void TFrm_Main::resizeEvent(QResizeEvent*)
{
    if (!FPages.WindowImageGivenBack())
        FPages.FitWindowImage(size());
}

bool TFrm_Main::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || widget->window() != this)
        return false;
    // A key event travels from the focus widget up to its parents; preview it
    // once, at its first receiver.
    // A closed context menu can stay the focus widget while keys come to the
    // window itself.
    QWidget* focus = QApplication::focusWidget();
    QWidget* first = focus && focus->isVisible() && focus->window() == this ? focus : this;
    if (widget != first)
        return false;
    bool used = false;
    RunGuarded(this, [&] { used = PreviewKey(static_cast<QKeyEvent*>(event)->key()); });
    return used;
}

bool TFrm_Main::PreviewKey(int key)
{
    FormKeyDown(key);
    // Esc is the shortcut of the Exit command.
    if (key == Qt::Key_Escape) {
        Exit1Click();
        return true;
    }
    return false;
}
