#pragma once

// CorvanPlan: the plan component `TCorvanPlan` with its layers, the registry of
// object types, the selection list, the image libraries and the timer list.
// One plan is a drawing of ordered layers of plan objects, read from and
// written to a plan script. This unit header brings in the parts, each in its
// own header: PlanHost.h (what the objects see of the plan), PlanLayers.h,
// TypeRegistry.h and SelectedObjectList.h. The component's implementation is
// split by job: PlanComponent.cpp (state, properties, events, Clear, updates),
// PlanPointer.cpp, PlanTimers.cpp, Painting.cpp, PlanLibraries.cpp,
// ScriptReader.cpp and ScriptWriter.cpp (writing scripts, PlanStrings, Assign).

#include "plan/Forward.h"
#include "plan/PlanHost.h"
#include "plan/PlanLayers.h"
#include "plan/SelectedObjectList.h"
#include "plan/SizingHandle.h"
#include "plan/TypeRegistry.h"
#include "platform/desktop/TimerList.h"
#include "platform/drawing/Forward.h"

#include <QByteArray>
#include <QFlags>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QWidget>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QMouseEvent;

// The plan engine's error; it carries a message only.
class ECorvanPlanException : public std::runtime_error {
public:
    explicit ECorvanPlanException(const QString& message);
    [[nodiscard]] QString Message() const { return QString::fromUtf8(what()); }
};

// Carried so stored configurations load; the system does not print.
enum class TPlanPrintMethod { ppMetafile, ppBitmap };
struct TPrintMargins {
    int Left = 50;
    int Top = 50;
    int Right = 50;
    int Bottom = 50;
};

// Keyboard and button state of a pointer event.
enum class TShiftFlag : unsigned {
    Shift = 0x01,
    Alt = 0x02,
    Ctrl = 0x04,
    Left = 0x08,
    Right = 0x10,
    Middle = 0x20,
    Double = 0x40
};
Q_DECLARE_FLAGS(TShiftState, TShiftFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TShiftState)

using TObjectClickEvent = std::function<void(
    TCorvanPlan& plan, TPlanObject& object, Qt::MouseButton button, TShiftState shift, int x, int y)>;
using TPlanNotifyEvent = std::function<void(TCorvanPlan& plan, TPlanObject& object)>;
using TParseProgressEvent = std::function<void(TCorvanPlan& plan, int percentsCompleted)>;
using TPlanEvent = std::function<void(TCorvanPlan& plan)>;
// What reading a script could not use. Line counts from 1; Stops: reading
// ended on this line (an exception follows), else the value was skipped or
// replaced and reading went on.
struct TReadProblem {
    int Line = 0;
    QString Message;
    bool Stops = false;
};
using TReadProblemEvent = std::function<void(TCorvanPlan& plan, const TReadProblem& problem)>;
// An object block began on this line (counted from 1).
using TObjectReadEvent = std::function<void(TCorvanPlan& plan, TPlanObject& object, int line)>;
// The control's own pointer events; x and y are control pixels.
using TPlanMouseEvent = std::function<void(TCorvanPlan& plan, Qt::MouseButton button, TShiftState shift, int x, int y)>;
using TNeedStdPictureEvent = std::function<bool(TCorvanPlan& plan, const QString& pictureName)>;
using TNeedPictureEvent = std::function<void(TCorvanPlan& plan, TPlanPicture& picture)>;
using TNeedStdAniGifEvent = std::function<bool(TCorvanPlan& plan, const QString& aniGifName)>;
using TNeedAniGifEvent = std::function<void(TCorvanPlan& plan, TPlanAniGif& aniGif)>;

// The plan component. In the book one invisible, read-only instance renders
// every page; it is a complete component that can also be edited by pointer.
class TCorvanPlan : public QWidget, public TPlanHost {
    Q_OBJECT
public:
    explicit TCorvanPlan(QWidget* parent = nullptr);
    ~TCorvanPlan() override;

    // --- Published properties ---------------------------------------------
    [[nodiscard]] const TPicture& BackgroundPicture() const { return *FBackgroundPicture; }
    void SetBackgroundPicture(const TPicture& picture);
    [[nodiscard]] TBrush& Brush() { return *FBrush; }
    [[nodiscard]] const TBrush& Brush() const override { return *FBrush; }
    void SetBrush(const TBrush& brush);
    [[nodiscard]] TPen& Pen() { return *FPen; }
    [[nodiscard]] const TPen& Pen() const override { return *FPen; }
    void SetPen(const TPen& pen);
    [[nodiscard]] TFont& Font() { return *FFont; }
    [[nodiscard]] const TFont& Font() const override { return *FFont; }
    void SetFont(const TFont& font);
    [[nodiscard]] TPlanOptions Options() const override { return FOptions; }
    void SetOptions(TPlanOptions value);
    [[nodiscard]] TPlanPrintMethod PlanPrintMethod() const { return FPlanPrintMethod; }
    void SetPlanPrintMethod(TPlanPrintMethod value) { FPlanPrintMethod = value; }
    // Writing replaces PlanLines and reads them (the plan is not cleared first).
    void SetPlanStrings(const QStringList& lines);
    // Reading writes the plan into PlanLines first, so the answer is always
    // the canonical script of the plan as it is now.
    const QStringList& PlanStrings();
    [[nodiscard]] TPrintMargins& PrintMargins() { return FPrintMargins; }
    [[nodiscard]] bool ReadOnly() const override { return FReadOnly; }
    void SetReadOnly(bool value);
    [[nodiscard]] TColor SelectColor() const override { return FSelectColor; }
    void SetSelectColor(TColor value) { FSelectColor = value; }
    [[nodiscard]] int ScaleX() const override { return FScaleX; }
    [[nodiscard]] int ScaleY() const override { return FScaleY; }
    [[nodiscard]] int Width() const override { return width(); }
    [[nodiscard]] int Height() const override { return height(); }
    // Values of 0 or less are ignored; the resize reaction runs in every case.
    void SetScaleX(int value);
    void SetScaleY(int value);
    [[nodiscard]] bool Transparent() const { return FTransparent; }
    void SetTransparent(bool value);
    // The panel's background colour.
    [[nodiscard]] TColor Color() const { return FColor; }
    void SetColor(TColor value);

    // --- Document model -----------------------------------------------------
    [[nodiscard]] TPlanLayers& Layers() { return *FLayers; }
    [[nodiscard]] const TPlanLayers& Layers() const { return *FLayers; }
    [[nodiscard]] TPlanLayer* CurrentLayer() const { return FCurrentLayer; }
    void SetCurrentLayer(TPlanLayer* layer);
    [[nodiscard]] TPlanObject* CurrentObject() const override { return FCurrentObject; }
    // The new current object is raised to the top of the current layer,
    // unless the host turned raising off.
    void SetCurrentObject(TPlanObject* object) override;
    // Whether selecting an object raises it (the book's behaviour). An editor
    // turns it off, so that pointing at an object never restacks the page.
    void SetRaisesCurrentObject(bool value) { FRaisesCurrentObject = value; }
    [[nodiscard]] TSelectedObjectList& SelectedObjects() { return *FSelectedObjects; }
    [[nodiscard]] const TSelectedObjectList& SelectedObjects() const { return *FSelectedObjects; }
    [[nodiscard]] QPoint MouseDownPoint() const override { return FMouseDownPoint; }
    [[nodiscard]] SizingHandle GrabbedHandle() const override { return FGrabbedHandle; }
    [[nodiscard]] TPlanObject* ObjectUnderCursor() const { return FObjectUnderCursor; }
    [[nodiscard]] TPlanObject* LastObjectUnderCursor() const { return FLastObjectUnderCursor; }
    [[nodiscard]] bool Dragging() const { return FDragging; }
    [[nodiscard]] int UpdateCount() const override { return FUpdateCount; }
    [[nodiscard]] const QStringList& PlanLines() const { return FPlanLines; }
    // True from the start of destruction on: invalidation and resizing are skipped.
    [[nodiscard]] bool Destroying() const override { return FDestroying; }

    // Places a new object on its layer (the current layer when it was made);
    // the layer owns it from now on.
    TPlanObject& AdoptObject(std::unique_ptr<TPlanObject> object) override;
    std::unique_ptr<TPlanObject> ReleaseObject(const TPlanObject& object) override;
    // The current layer; a plan without layers first gets "Default", and a
    // plan whose current layer was deleted falls back to its first layer.
    TPlanLayer& EnsureCurrentLayer() override;
    [[nodiscard]] TPlanLayer* LayerAt(int index) const override;
    [[nodiscard]] int IndexOfLayer(const TPlanLayer& layer) const override;
    [[nodiscard]] bool LayerVisible(const TPlanLayer& layer) const override;
    [[nodiscard]] bool LayerLocked(const TPlanLayer& layer) const override;
    // Clears every reference the plan keeps to an object that is going away.
    void ForgetObject(const TPlanObject& object) override;
    void AddSelected(TPlanObject& object) override;
    void RemoveSelected(const TPlanObject& object) override;

    // --- Pointer (PlanPointer.cpp) -------------------------------------------
    // The object of the current layer under CursorPos, the position of the
    // last pointer move ((0, 0) before any), or nullptr; `handle` receives the
    // sizing handle hit (None for the object itself). A hidden current layer
    // has none. Objects of other layers are never found.
    [[nodiscard]] TPlanObject* ObjectAtCursor(SizingHandle& handle) const;

    void Clear();
    void BeginUpdate() override;
    void EndUpdate() override;
    // Asks for a repaint unless the component is being destroyed.
    void Repaint();
    // Whether invalidating can lead to a repaint: not while the control is
    // being destroyed or hidden (a hidden control paints when it is shown).
    [[nodiscard]] bool CanInvalidate() const override { return !FDestroying && isVisible(); }
    // Marks control pixels for repainting, without erasing the background.
    void InvalidateRect(const TRect& r) override;
    void InvalidateRegion(const TRegion& region) override;
    // The reaction to a change of size or scale: objects refresh cached pixel
    // points, then the control repaints.
    void Resize();

    // --- Painting (Painting.cpp) ----------------------------------------------
    // Paints the whole plan for a width x height target: Color, the parent's
    // image when Transparent, the background picture at the control's size,
    // then the visible layers with CurrentLayer last. Nothing while updates
    // are suspended or the control is being destroyed.
    void PaintTo(TCanvas& canvas, int width, int height);
    // A new 32-bit bitmap of the control's size with the plan painted on it.
    [[nodiscard]] std::unique_ptr<TBitmap> RenderToBitmap();
    // RenderToBitmap in `bands` bands of rows from the top, each painted with
    // the canvas clipped to it; `bandDone` is told each band's rows as soon
    // as they are final, so that a caller can take them while the rest is
    // still painted (they may be all a caller wants). Every object is walked
    // once per band.
    using TBandDone = std::function<void(const TBitmap& bitmap, int firstRow, int rows)>;
    std::unique_ptr<TBitmap> RenderToBitmapInBands(int bands, const TBandDone& bandDone);
    // RenderToBitmap written as a BMP file; throws EGraphicError naming the
    // file when it cannot be written.
    void SaveToBitmapFile(const QString& fileName);

    // --- Reading scripts ----------------------------------------------------
    // Throws ECorvanPlanException for an unknown object type or objects
    // nested too deeply, after keeping everything read so far.
    void ParseScript(const QStringList& lines);
    // Throws ECorvanPlanException "File %s not found" before changing anything;
    // a file that cannot be read or is larger than MaxScriptFileSize leaves
    // the plan empty and throws too.
    void LoadFromFile(const QString& fileName);
    // Far above any page: a page's pictures are held in it as hex text.
    static constexpr qint64 MaxScriptFileSize = qint64{64} << 20;
    // A script file's bytes, or why they cannot be read (missing, unreadable,
    // larger than MaxScriptFileSize), in the words LoadFromFile throws.
    struct ScriptBytes {
        QByteArray Bytes;
        QString Failure;  // empty when the file was read
        bool Missing = false;  // the failure is that there is no such file
    };
    [[nodiscard]] static ScriptBytes ReadScriptBytes(const QString& fileName);
    // LoadFromFile with the file already read.
    void LoadScript(const ScriptBytes& script);
    // Splits 8-bit text into lines at CR LF, LF or CR; a NUL ends the text.
    static QStringList SplitScriptText(const QByteArray& bytes);
    // After the component was restored with its stored PlanStrings lines.
    void Loaded();

    // --- Writing scripts and copying ------------------------------------------
    // Replaces `lines` by the plan's canonical script, which reads back into
    // the same plan. Objects refresh their property lines on the way.
    void WriteScript(QStringList& lines);
    // Copies another plan into this one; every error of the copy is swallowed
    // and the plan keeps what was copied until then. A source that is not a
    // plan (or this plan itself) changes nothing; the plan repaints once.
    void Assign(QObject* source);

    // --- Timers -------------------------------------------------------------
    // Handles count up from 1 over the plan's lifetime, so 0 never is one.
    int AddTimerEvent(int interval, bool cycled, std::function<void()> handler) override;
    void DeleteTimerEvent(int handle) override;
    [[nodiscard]] TimerList& Timers() { return *FTimers; }
    // The event with this handle, or nullptr; the animated GIF object changes
    // its interval through it to follow the frame delays.
    [[nodiscard]] TimerList::Event* TimerEvent(int handle) const override;

    // --- Image libraries ----------------------------------------------------
    // Throws ECorvanPlanException when the name exists (ignoring case).
    int AddStandardPicture(const QString& name, const TPicture& source);
    int AddStandardAniGif(const QString& name, const TPlanStandardAniGif& source);
    [[nodiscard]] int IndexOfStandardPicture(QStringView name) const;
    [[nodiscard]] int IndexOfStandardAniGif(QStringView name) const;
    // nullptr when the index is not below the count.
    [[nodiscard]] TPlanStandardPicture* StandardPictures(int index) const;
    [[nodiscard]] TPlanStandardAniGif* StandardAniGifs(int index) const;
    [[nodiscard]] const TPlanStandardPicture* StandardPicture(QStringView name) const override;
    [[nodiscard]] const TPlanStandardAniGif* StandardAniGif(QStringView name) const override;
    [[nodiscard]] int StandardPictureCount() const { return static_cast<int>(FStandardPictures.size()); }
    [[nodiscard]] int StandardAniGifCount() const { return static_cast<int>(FStandardAniGifs.size()); }
    void DeleteStandardPicture(int index);
    void DeleteStandardAniGif(int index);
    void ClearStandardPictures();
    void ClearStandardAniGifs();
    // Ask the host for an image an object lacks. After the host answers True
    // to a library name, the object looks the name up again (once).
    void NeedStdPicture(const QString& name, TPlanPicture& object) override;
    void NeedPicture(TPlanPicture& object) override;
    void NeedStdAniGif(const QString& name, TPlanAniGif& object) override;
    void NeedAniGif(TPlanAniGif& object) override;

    // --- Events and their dispatchers ---------------------------------------
    TObjectClickEvent OnObjectClick;
    TPlanNotifyEvent OnObjectDblClick;
    TPlanNotifyEvent OnObjectMouseMove;
    TPlanNotifyEvent OnObjectMouseEnter;
    TPlanNotifyEvent OnObjectMouseLeave;
    TPlanNotifyEvent OnBeforeDrawNewObject;  // never fires: objects are not drawn by pointer
    TPlanNotifyEvent OnAfterDrawNewObject;  // never fires
    TParseProgressEvent OnParseProgress;
    // For checkers: without them reading is silent about what it skips.
    TReadProblemEvent OnReadProblem;
    TObjectReadEvent OnObjectRead;
    TPlanEvent OnAfterPaint;
    TNeedStdPictureEvent OnNeedStdPicture;
    TNeedPictureEvent OnNeedPicture;
    TNeedStdAniGifEvent OnNeedStdAniGif;
    TNeedAniGifEvent OnNeedAniGif;
    TPlanNotifyEvent OnObjectBlink;
    // The control's own pointer events, as any control has them; the button of
    // a move is Qt::NoButton. OnMouseUp fires for the release of every button.
    TPlanMouseEvent OnMouseDown;
    TPlanMouseEvent OnMouseMove;
    TPlanMouseEvent OnMouseUp;
    TPlanEvent OnDblClick;

    virtual void DoObjectClick(TPlanObject& object, Qt::MouseButton button, TShiftState shift, int x, int y);
    virtual void DoObjectDblClick(TPlanObject& object);
    virtual void DoObjectMouseMove(TPlanObject& object);
    virtual void DoObjectMouseEnter(TPlanObject& object);
    virtual void DoObjectMouseLeave(TPlanObject& object);
    virtual void DoParseProgress(int percent);
    virtual void DoAfterPaint();
    virtual bool DoNeedStdPicture(const QString& name);
    virtual void DoNeedPicture(TPlanPicture& picture);
    virtual bool DoNeedStdAniGif(const QString& name);
    virtual void DoNeedAniGif(TPlanAniGif& aniGif);
    void DoObjectBlink(TPlanObject& object) override;

protected:
    // The pointer handlers, in control pixels. Each fires the control's own
    // event (OnMouseDown first, OnMouseMove first, OnMouseUp last) and tracks
    // the object under the pointer, the selection and pointer editing.
    virtual void MouseDown(Qt::MouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void MouseUp(Qt::MouseButton button, TShiftState shift, int x, int y);
    // The current object's DoObjectDblClick, then OnDblClick.
    virtual void DblClick();

    void resizeEvent(QResizeEvent* event) override;
    // Paint: PaintTo the control itself, then DoAfterPaint.
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The second press of a left double click is a press, then DblClick.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    friend class TPlanLayers;
    // A layer is going away: the current layer must not be left dangling.
    void LayerRemoved(const TPlanLayer& layer);
    // The general handler for errors inside Qt's event loop: show and carry on.
    void ReportError(const QString& message);
    // Runs the body of a Qt entry point; an exception goes to ReportError.
    void RunGuarded(const std::function<void()>& body);
    // ReadOnly, or the current layer locked: no selection marks, no editing.
    [[nodiscard]] bool EditingBlocked() const;
    // Leave, enter and move notifications after ObjectUnderCursor changed.
    void NotifyObjectUnderCursor();
    void ShowCursorFor(const TPlanObject* object, SizingHandle handle);

    // Reader state, alive only inside ParseScript.
    struct ReaderState;
    void ReadLine(ReaderState& state, const QString& line);
    void ReadScale(QStringView arg);
    void ReadLineWidth(QStringView arg);
    void ReadFont(QStringView arg);
    void ReadBackgroundPicture(QStringView arg);
    void ReadStandardPicture(QStringView arg);
    void ReadStandardAniGif(QStringView arg);
    void ReadNewLayer(QStringView arg);
    void ReadObject(ReaderState& state, QStringView typeName);
    void ApplyLastObject(ReaderState& state);
    // The line a value problem belongs to: the property line holding `text`
    // while the last object takes its properties, else the line being read.
    [[nodiscard]] static int ProblemLine(const ReaderState& state, QStringView text);
    void ForgetReaderObject(const TPlanObject& object);
    // A library entry changed: every object showing it takes the new image.
    void RefreshStandardPictureUsers(const TPlanStandardPicture& entry);
    void RefreshStandardAniGifUsers(const TPlanStandardAniGif& entry);

    bool FDestroying = false;
    TPrintMargins FPrintMargins;
    std::unique_ptr<TPlanLayers> FLayers;
    TPlanLayer* FCurrentLayer = nullptr;
    std::unique_ptr<TPen> FPen;
    std::unique_ptr<TBrush> FBrush;
    std::unique_ptr<TFont> FFont;
    TColor FColor = 0;
    std::unique_ptr<TPicture> FBackgroundPicture;
    // The "BackgroundPicture" line's text when its data could not be decoded,
    // written back as it was.
    QString FBackgroundPictureText;
    QPoint FCursorPos;
    TPlanObject* FCurrentObject = nullptr;
    SizingHandle FGrabbedHandle = SizingHandle::None;
    bool FReadOnly = false;
    bool FRaisesCurrentObject = true;
    QStringList FPlanLines;
    TColor FSelectColor = 0;
    TPlanObject* FObjectUnderCursor = nullptr;
    TPlanObject* FLastObjectUnderCursor = nullptr;
    int FUpdateCount = 0;
    TimerList* FTimers = nullptr;  // owned by this control as its Qt parent
    std::vector<std::unique_ptr<TPlanStandardAniGif>> FStandardAniGifs;
    std::vector<std::unique_ptr<TPlanStandardPicture>> FStandardPictures;
    bool FDragging = false;
    bool FTransparent = false;
    TPlanOptions FOptions;
    std::unique_ptr<TSelectedObjectList> FSelectedObjects;
    bool FMoved = false;
    TPlanPrintMethod FPlanPrintMethod = TPlanPrintMethod::ppMetafile;
    QPoint FMouseDownPoint;
    int FScaleX = 0;
    int FScaleY = 0;
    // Reading in progress: the objects whose "End" has not come yet and the
    // object created last, so an object deleted meanwhile is forgotten there too.
    ReaderState* FReader = nullptr;
};
