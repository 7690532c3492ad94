#pragma once
// The book window TFrm_Main: it owns the book state, runs the start-up
// sequence when it is created, and is the one window of the program.

#include "platform/desktop/SeeThroughWindow.h"
#include "platform/drawing/Bitmap.h"
#include "platform/drawing/Colors.h"
#include "render/BookGeometry.h"
#include "render/PageCache.h"
#include "render/PageCorner.h"
#include "render/SpreadIndex.h"
#include "render/TurnStep.h"
#include "shell/FileTools.h"
#include "shell/Navigation.h"
#include "shell/TurnGesture.h"

#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <exception>
#include <memory>
#include <set>

class QAction;
class QMenu;
class TCanvas;
class TCorvanPlan;
class TPlanObject;
class TScreenCanvas;
class Tmp3play;

// How the start-up sequence ended.
enum class TStartupResult {
    Completed,  // every step ran
    Interrupted,  // a step after the book opened raised; its message was shown and the window opens
    NotOpened,  // a step raised before the book opened; its message was shown: the program must end
    FormatError,  // the program file carries no book: the window must not be shown
};

class TFrm_Main : public QWidget {
    Q_OBJECT
public:
    // Creating the window runs FormCreate before it is first shown. The book
    // is the payload of `bookFile`, or of this program itself when empty.
    explicit TFrm_Main(const QString& bookFile = {});
    ~TFrm_Main() override;
    TFrm_Main(const TFrm_Main&) = delete;
    TFrm_Main& operator=(const TFrm_Main&) = delete;

    [[nodiscard]] TStartupResult StartupResult() const { return FStartupResult; }

    // The window's see-through key colour.
    static constexpr TColor TransparentColorValue = SeeThroughGrey;
    // Time the book rests before the work buffers go back, in milliseconds.
    static constexpr int RestBeforeRelease = 3000;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Key preview: keys reach the window before any child of it.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The context menu's handlers (shell/BookMenu.cpp).
    void TurnSpeedClick(QAction& Sender);
    void Background1Click();
    void Bookgoto(QAction& Sender);
    void About1Click();
    void Exit1Click();
    // Frees the book state, stops the music and removes the working folder;
    // runs once, however the window closes.
    void FormClose();
    void OnMp3Completion(Tmp3play& Sender);

    // Brings the six half pages up to date after CurrentPage and LastMove
    // changed, then loads the current spread into Hidden_pages and shows it
    // when CurrentPage > 0.
    void PreparePages();
    // PreparePages, answering the first failure not told before instead of
    // throwing it; a spread that failed shows as blank paper. A start or a
    // jump renders only the current spread: its neighbours follow once it
    // has been painted, or sooner when a turn or peek needs them.
    [[nodiscard]] std::exception_ptr PreparePagesKeepingFailure();
    // Renders the neighbours of a start or jump when they are still due,
    // then loads the current spread into Hidden_pages again. A failure is
    // told in a message box once the event at hand is done.
    void RenderNeighboursIfDue();
    // What the first paint does not need, run once it is on the screen: the
    // neighbours, the book's music, the audio libraries for the first sound.
    void FinishOpening();
    // Plays the track PrepareBookMusic wrote out, once.
    void StartBookMusic();
    // Renders spread `index` into `left` and `right` (covers keep one half).
    void RenderSpread(TBitmap& left, TBitmap& right, int index);
    // Draws the grey surround and one spread into the window's image and shows
    // it at once. The canvas keeps the grey brush.
    void BookDraw(BookDrawMode mode);
    // Shows the window's image as it was drawn (a turn step), without the
    // paint handler redrawing the current spread over it. `changed`, when
    // given, holds all that changed since the image was last shown: only
    // that part is shown again and its see-through shape worked out anew.
    void ShowDrawnImage(const QRect& changed = QRect());

    // Navigation and input (shell/Navigation.cpp). Coordinates are window pixels.
    void FormMouseDown(Qt::MouseButton Button, int X, int Y);
    void FormMouseMove(int X, int Y);
    void FormMouseUp(Qt::MouseButton Button, int X, int Y);
    // The live page's pointer events, in its own pixels (shell/Links.cpp). A
    // press follows a link, goes on to FormMouseDown when it lands on another
    // object of the page's current layer, and does nothing elsewhere; moves
    // and releases go on to the window's handlers in window pixels.
    void Hidden_pagesMouseDown(Qt::MouseButton Button, int X, int Y);
    void Hidden_pagesMouseMove(int X, int Y);
    void Hidden_pagesMouseUp(Qt::MouseButton Button, int X, int Y);
    // A link under the pointer clicks and is filled light blue; leaving it
    // clears the fill. Other objects are left as they are.
    void Hidden_pagesObjectMouseEnter(TPlanObject& Obj);
    void Hidden_pagesObjectMouseLeave(TPlanObject& Obj);
    // Arrow and page keys turn; the key is not consumed.
    void FormKeyDown(int Key);
    // What the turn gesture answered an event with, done on the window.
    void CarryOut(const TurnGestureAction& action);
    void TurnOver(const TurnGestureAction& action);
    [[nodiscard]] BookPlace Place() const;
    // Steps + 2 frames of Corner from Start along the parabola through Control to Finish.
    void AnimateTurn(PageCorner Corner, QPoint Start, QPoint Control, QPoint Finish, int Steps);
    void PagePrev();
    void PageNext();
    void GotoPage(int Index);
    // One frame of the page curl with Corner lifted to (X, Y).
    void MoveOneStep(PageCorner Corner, int X, int Y, bool UseSmoothRotation);
    // The turn's work buffers hold pixels only while a sheet moves or a
    // spread renders: once the book has rested for RestBeforeRelease they go
    // back to the system, with the window's image (see TPageCache), and the
    // next step or render sizes them again. Turns in quick succession keep
    // them: pages given back cost page faults to take again.
    void ReleaseWorkBuffersAtRest();
    void ReleaseWorkBuffers();

    // The switch that makes the window see-through.
    [[nodiscard]] bool TransparentColor() const { return FSeeThrough.Enabled(); }
    void SetTransparentColor(bool on) { FSeeThrough.SetEnabled(on); }

    // Start-up, in the order FormCreate runs it.
    void FormCreate();
    void SeedRandomFromClock();
    void CreateScreenCanvas();
    void SetHandPointer();
    void MakeWorkingFolder();
    void SwitchOnDoubleBuffering();
    void CreateBitmaps();
    void SaveScreenStrip();
    [[nodiscard]] bool ExtractBookPayload();
    void ExpandIndex();
    void LoadPageList();
    void TakeOutTemplateLine();
    void CutPageNames();
    void CountPages();
    void KeepPageColourText();
    void LayWindowOverScreen();
    void SizeBookBuffer();
    void SetPageInsets();
    void OpenBook();
    void CreateHidden_pages();
    void CreatePopupMenu();
    // Where the book lies on the window.
    [[nodiscard]] WindowPlace BookOnWindow() const;
    // The window's image; given back at rest, it is made again first, holding
    // what it held then: the current spread in its surround.
    TBitmap& WindowImage();
    // A paint at rest starts the rest again when the window's image went.
    void TakeImageAtRest();
    // Only draws: BookDraw without showing.
    void DrawBook(BookDrawMode mode);
    void WriteSounds();
    void PrepareBookMusic();
    void RestoreScreenStrip();

    // The window's paint handler: draws the book into the window's image.
    void FormPaint();
    class NewSpreadFailure;
    // Renders spread `index`, or blanks it and keeps its failure; answers
    // whether it rendered.
    bool RenderOrBlank(TBitmap& left, TBitmap& right, int index, NewSpreadFailure& failures);
    void LoadCurrentSpread(NewSpreadFailure& failures);
    [[nodiscard]] SpreadSource Source();
    // Answers whether the key was used.
    bool PreviewKey(int key);
    void ShowPages(bool visible);  // Hidden_pages, when it exists
    // Plays a sound of the working folder, found ignoring case, asynchronously.
    void PlayBookSound(const QString& name);
    void PlayTurnSound();
    // Answers whether the object is a link a press follows; follows it then.
    bool FollowLink(const TPlanObject& obj);

    // Book state.
    QString WorkingFolder;  // ends with a separator
    QStringList PageList;  // spread names in reading order
    int PageCount = 0;
    int CurrentPage = 0;  // 0 is the front cover
    BookGeometry Geometry;  // the book's place on the window, its paper insets
    int TurnSteps = 20;  // 8, 20 or 48
    SpreadMove LastMove = SpreadMove::StartOrJump;
    // The template line's text after its first comma: 8 characters, then the
    // page colour in hexadecimal.
    QString TemplateText;

    // The half pages of the spreads CurrentPage - 1, CurrentPage and
    // CurrentPage + 1 (wrapping around the book), the turn's buffers and the
    // window's image; the half pages and buffers made by the start-up's
    // bitmap step. A cover's empty half is TransparentColorValue.
    TPageCache FPages;
    // The plan component that renders every spread; owned as a Qt child. Shown
    // over the book on every spread but the front cover.
    TCorvanPlan* Hidden_pages = nullptr;
    // The book's background track; none when the book has no music entry or
    // the machine no audio device.
    std::unique_ptr<Tmp3play> Mp3Player;

    // The context menu (shell/BookMenu.cpp), owned as a Qt child, and the
    // items its handlers read.
    QMenu* PopupMenu1 = nullptr;
    QAction* Fast1 = nullptr;
    QAction* Medium1 = nullptr;
    QAction* Sloq1 = nullptr;
    QAction* Background1 = nullptr;

    TStartupResult FStartupResult = TStartupResult::Completed;

    QString FBookFile;
    std::unique_ptr<TScreenCanvas> FScreenCanvas;
    TTurnGesture FGesture;  // the corner held, the button down; key corners are drawn from it
    bool FShowAsDrawn = false;  // the next paint shows the image unchanged, its shape already set
    bool FRenderingSpread = false;  // a spread render reads the window's image
    TSeeThroughWindow FSeeThrough;
    TTurnStep FTurnStep;  // the page curl's fold, kept between frames
    QTimer FRestTimer;  // runs while the book rests; then the work buffers go
    bool FClosed = false;  // FormClose ran
    std::set<int> FReportedSpreads;  // spreads whose failure to render was told
    TToldEntries FToldEntries;  // entries whose unsafe stored name was told
    std::exception_ptr FOpenFailure;  // the first spread failed while the book opened
    bool FNeighboursDue = false;  // a start or jump has not rendered the neighbours yet
    bool FOpeningFinished = false;  // FinishOpening ran
    QString FMusicTrack;  // written out, not started yet
};
