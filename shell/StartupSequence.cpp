// The start-up sequence of the book window, run once by its constructor before
// the window is first shown.

#include "shell/Unit1.h"

#include "platform/audio/AudioDevice.h"
#include "platform/desktop/Dialogs.h"
#include "platform/desktop/ScreenCanvas.h"
#include "platform/drawing/Canvas.h"
#include "platform/files/FileServices.h"
#include "shell/BookIndex.h"
#include "shell/BookPayload.h"
#include "shell/FileTools.h"
#include "shell/FrameLog.h"
#include "shell/WorkingFolder.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <chrono>
#include <stdexcept>
#include <utility>

namespace {

// The strip behind the loading text: 400 x 30 pixels from the screen's centre.
constexpr int StripWidth = 400;
constexpr int StripHeight = 30;

QRect ScreenRect()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

void WriteResource(const QString& resource, const QString& path)
{
    QFile source(resource);
    if (!source.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("The sound %1 is missing from the program.").arg(resource).toStdString());
    const QByteArray bytes = source.readAll();
    QFile target(path);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate) || target.write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, target.errorString()).toStdString());
    target.close();
    if (target.error() != QFileDevice::NoError)
        throw std::runtime_error(QStringLiteral("Cannot write %1: %2").arg(path, target.errorString()).toStdString());
}

}  // namespace

// The start-up rule: the first exception ends the sequence at its step, its
// message is shown, and the window opens in the state reached. A window
// without a book would show nothing yet hold the keyboard, so when the book
// did not open the program ends instead. The progress window is closed on
// every path.
void TFrm_Main::FormCreate()
{
    bool bookOpen = false;
    try {
        SeedRandomFromClock();
        CreateScreenCanvas();
        TurnSteps = 20;
        SetHandPointer();
        LastMove = SpreadMove::StartOrJump;
        MakeWorkingFolder();
        SwitchOnDoubleBuffering();
        CreateBitmaps();
        SaveScreenStrip();
        const bool extracted = ExtractBookPayload();
        NoteFrameEvent("extracted");
        if (!extracted) {
            FStartupResult = TStartupResult::FormatError;
            RestoreScreenStrip();
            return;
        }
        ExpandIndex();
        LoadPageList();
        TakeOutTemplateLine();
        CutPageNames();
        CountPages();
        KeepPageColourText();
        LayWindowOverScreen();
        SizeBookBuffer();
        SetPageInsets();
        OpenBook();
        bookOpen = true;
        NoteFrameEvent("opened");
        WriteSounds();
        PrepareBookMusic();
        NoteFrameEvent("music");
        RestoreScreenStrip();
        ReleaseWorkBuffersAtRest();
        if (FOpenFailure)
            std::rethrow_exception(std::exchange(FOpenFailure, nullptr));
    } catch (const std::exception& e) {
        FStartupResult = bookOpen ? TStartupResult::Interrupted : TStartupResult::NotOpened;
        RestoreScreenStrip();
        ShowMessageBox(QString::fromUtf8(e.what()));
    }
}

void TFrm_Main::FinishOpening()
{
    RenderNeighboursIfDue();
    if (std::exchange(FOpeningFinished, true))
        return;
    StartBookMusic();
    PrepareAudioDevice();
    NoteFrameEvent("finished");
}

void TFrm_Main::SeedRandomFromClock()
{
    FGesture.Seed(static_cast<std::mt19937::result_type>(std::chrono::system_clock::now().time_since_epoch().count()));
}

void TFrm_Main::CreateScreenCanvas()
{
    FScreenCanvas = std::make_unique<TScreenCanvas>();
}

// Never set back: the hand shows over the book for as long as the program runs.
void TFrm_Main::SetHandPointer()
{
    QApplication::setOverrideCursor(Qt::PointingHandCursor);
}

void TFrm_Main::MakeWorkingFolder()
{
    WorkingFolder = PrepareWorkingFolder();
}

// Qt paints every widget into a back buffer and shows it in one blit, so
// double buffering is already on; the step keeps direct painting off.
void TFrm_Main::SwitchOnDoubleBuffering()
{
    setAttribute(Qt::WA_PaintOnScreen, false);
}

void TFrm_Main::CreateBitmaps()
{
    FPages.Create();
}

// The progress window restores the screen itself when it closes; the strip is
// still kept, as the turn animation reuses SheetBack later.
void TFrm_Main::SaveScreenStrip()
{
    TBitmap& strip = FPages.SheetBack();
    strip.SetSize(StripWidth, StripHeight);
    const QRect screen = ScreenRect();
    QScreen* primary = QGuiApplication::primaryScreen();
    if (!primary)
        return;
    const QPixmap shot
        = primary->grabWindow(0, screen.width() / 2 - StripWidth / 2, screen.height() / 2, StripWidth, StripHeight);
    if (!shot.isNull())
        strip.SetImage(shot.toImage());
}

bool TFrm_Main::ExtractBookPayload()
{
    const QString book = FBookFile.isEmpty() ? OwnProgramPath() : FBookFile;
    return ExtractPayload(*FScreenCanvas, book, WorkingFolder) != TExtractResult::FormatError;
}

void TFrm_Main::ExpandIndex()
{
    ExpandEntry(WorkingFolder, QStringLiteral("index"), FToldEntries);
}

void TFrm_Main::LoadPageList()
{
    PageList = LoadIndexLines(PathInFolder(WorkingFolder, QStringLiteral("index.seb")));
}

void TFrm_Main::TakeOutTemplateLine()
{
    TemplateText = TakeTemplateLine(PageList);
}

void TFrm_Main::CutPageNames()
{
    CutPageLineEndings(PageList);
}

void TFrm_Main::CountPages()
{
    PageCount = static_cast<int>(PageList.size());
    CurrentPage = 0;
}

void TFrm_Main::KeepPageColourText()
{
    QString discarded;
    SplitFirst(TemplateText, u',', discarded);
}

// One pixel less than the screen's height, not the full height.
void TFrm_Main::LayWindowOverScreen()
{
    const QRect screen = ScreenRect();
    setGeometry(0, 0, screen.width(), screen.height() - 1);
}

void TFrm_Main::SizeBookBuffer()
{
    FPages.SizeBookBuffer(size());
}

void TFrm_Main::SetPageInsets()
{
    Geometry.PageInsetX = 10;
    Geometry.PageInsetY = 10;
}

void TFrm_Main::WriteSounds()
{
    WriteResource(QStringLiteral(":/WAV/bookturn"), PathInFolder(WorkingFolder, QStringLiteral("BookTurn.wav")));
    WriteResource(QStringLiteral(":/WAV/click"), PathInFolder(WorkingFolder, QStringLiteral("click.wav")));
}

void TFrm_Main::RestoreScreenStrip()
{
    if (!FScreenCanvas)
        return;
    FScreenCanvas->Release();
    FScreenCanvas.reset();
}
