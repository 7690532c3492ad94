#pragma once

#include "plan/PlanHost.h"
#include "plan/SizingHandle.h"
#include "plan/objects/PropertyList.h"
#include "platform/desktop/TimerList.h"
#include "platform/drawing/GraphicsObjects.h"
#include "platform/drawing/Rect.h"
#include "platform/drawing/Region.h"

#include <QPoint>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

// What a blinking object alternates on every tick of its timer.
enum class TBlinkKind : std::uint8_t { bkNone = 0, bkPen = 1, bkBrush = 2, bkPicture = 3, bkFont = 4, bkCaption = 5 };

// Gradient fill settings of an object, passed as they are to GradientFill.
struct TGradientRecord {
    TColor StartColor = 0;
    TColor EndColor = 0;
    std::uint8_t Direction = 0;
    std::uint8_t Colors = 255;
    bool Active = false;
};

// The base of every drawable plan object. An object keeps its settings twice:
// as typed fields that drawing and hit testing use, and as property lines
// ("key=value") that the script reader fills and the writer emits. Keys no
// class reads stay in the list untouched.
//
// Geometry is stored in plan units; a target of W x H pixels maps a point to
// (Trunc(W / ScaleX * x), Trunc(H / ScaleY * y)). "Control pixels" is that
// mapping for the owner control's own size.
//
// Lifetime: the layer the object sits on owns it (children of composites are
// members of their layer too). Delete detaches the object from its parent,
// children, selection, timer and the plan's remembered references, and lets
// the layer destroy it as its very last step.
class TPlanObject {
public:
    explicit TPlanObject(TPlanHost& owner);
    virtual ~TPlanObject();
    TPlanObject(const TPlanObject&) = delete;
    TPlanObject& operator=(const TPlanObject&) = delete;

    // The virtual operations, in their fixed slot order: every class fills the
    // same table in the same order, so keep new ones out of this list.
    virtual void SetPen(const TPen& pen);  //  1 also clears SelectColor
    virtual void SetBrush(const TBrush& brush);  //  2
    virtual void SetLayer(TPlanLayer* toLayer);  //  3
    virtual void SetSelected(bool value);  //  4
    [[nodiscard]] virtual QString GetTypeName() const;  //  5 the word after "Object "
    virtual void StoreOrigin();  //  6 start of a drag
    [[nodiscard]] virtual TRect GetBounds() const = 0;  //  7 control pixels
    virtual void DrawChildren(TCanvas& canvas, int width, int height);  //  8
    virtual void Blink(TimerList::Event* sender);  //  9 timer tick
    [[nodiscard]] virtual TRegion GetRegion() const;  // 10 control pixels
    virtual void WriteBlock(int indent, QStringList& lines);  // 11
    [[nodiscard]] virtual bool AcceptsChildren() const = 0;  // 12
    virtual TPlanObject& Clone(TPlanObject* newParent) = 0;  // 13
    // The virtual constructor: a new object of the same class, not yet placed.
    [[nodiscard]] virtual std::unique_ptr<TPlanObject> Create(TPlanHost& owner) const = 0;  // 14
    virtual void Draw(TCanvas& canvas, int width, int height) = 0;  // 15
    virtual void DragTo(QPoint p);  // 16
    virtual void ResizeTo(QPoint p) = 0;  // 17
    virtual void StoreProperties();  // 18
    virtual void Delete();  // 19 destroys the object
    [[nodiscard]] virtual bool ContainsPoint(int x, int y) const = 0;  // 20
    [[nodiscard]] virtual bool IsPropertyName(QStringView key) const;  // 21
    [[nodiscard]] virtual bool HandleAt(int x, int y, SizingHandle& handle) const = 0;  // 22
    virtual void MoveBy(int dx, int dy);  // 23 plan units
    virtual void ResizeBy(int dx, int dy) = 0;  // 24
    virtual void Invalidate() = 0;  // 25
    [[nodiscard]] virtual TPlanObject* ChildAt(int x, int y, SizingHandle& handle) const;  // 26
    virtual void UpdateScreenPoints();  // 27 after a resize
    virtual void Select();  // 28
    virtual void SetSelectColor(TColor color);  // 29
    virtual void StartBlink(unsigned interval);  // 30 milliseconds
    virtual void StopBlink();  // 31
    virtual void Deselect();  // 32
    virtual void ResetSelectColor();  // 33
    virtual void ApplyProperties();  // 34

    // --- Family ---------------------------------------------------------------
    [[nodiscard]] TPlanHost& Owner() const { return FOwner; }
    [[nodiscard]] TPlanObject* Parent() const { return FParent; }
    [[nodiscard]] TPlanObject* GetChild(int index) const { return FChildren[index]; }
    [[nodiscard]] int ChildCount() const { return static_cast<int>(FChildren.size()); }
    // Leaves the old parent's children and joins the new parent's (nullptr: none).
    void SetParent(TPlanObject* newParent);
    void BringChildToFront(TPlanObject* child);
    // Moves a child one place toward the end of Children (raise) or the
    // start; answers the sibling it changed places with, or nullptr when it
    // is not a child or has no sibling that way.
    TPlanObject* StepChild(const TPlanObject& child, bool raise);
    [[nodiscard]] TPlanLayer* Layer() const { return FLayer; }

    // --- Fields -----------------------------------------------------------------
    [[nodiscard]] std::int32_t ID() const { return FID; }
    [[nodiscard]] const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    [[nodiscard]] bool Selected() const { return FSelected; }
    [[nodiscard]] const TPen& Pen() const { return FPen; }
    [[nodiscard]] const TBrush& Brush() const { return FBrush; }
    [[nodiscard]] TColor SelectColor() const { return FSelectColor; }
    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    [[nodiscard]] bool Resizable() const { return FResizable; }
    [[nodiscard]] bool ReadOnly() const { return FReadOnly; }
    // Locking the plan's current object deselects it.
    void SetReadOnly(bool value);
    [[nodiscard]] PropertyList& Properties() { return FProperties; }
    [[nodiscard]] const PropertyList& Properties() const { return FProperties; }
    [[nodiscard]] std::int16_t Cursor() const { return FCursor; }
    [[nodiscard]] const TGradientRecord& Gradient() const { return FGradient; }
    [[nodiscard]] TGradientRecord& Gradient() { return FGradient; }

    // --- Blinking ---------------------------------------------------------------
    [[nodiscard]] bool IsBlinking() const { return FBlinkTimer != 0; }
    [[nodiscard]] int BlinkTimer() const { return FBlinkTimer; }
    [[nodiscard]] TBlinkKind BlinkKind() const { return FBlinkKind; }
    void SetBlinkKind(TBlinkKind kind) { FBlinkKind = kind; }
    [[nodiscard]] const TPen& BlinkPen() const { return FBlinkPen; }
    void SetBlinkPen(const TPen& pen) { FBlinkPen = pen; }
    [[nodiscard]] const TBrush& BlinkBrush() const { return FBlinkBrush; }
    void SetBlinkBrush(const TBrush& brush) { FBlinkBrush = brush; }
    [[nodiscard]] int BlinkPhase() const { return FBlinkPhase; }

protected:
    // --- Pixel mapping ----------------------------------------------------------
    // Plan units to pixels of a width x height target, truncated toward zero.
    [[nodiscard]] QPoint ToPixels(int x, int y, int width, int height) const;
    // Plan units to control pixels.
    [[nodiscard]] QPoint ToControl(int x, int y) const;
    // Stores a control-pixel point into plan coordinates; a coordinate whose
    // pixel value did not change, or whose control extent is 0, keeps its value.
    void StoreControlPoint(QPoint p, std::int32_t& x, std::int32_t& y) const;
    // Control pixels to plan units along x, truncated toward zero; the control
    // must have a width.
    [[nodiscard]] std::int32_t ControlToPlanX(int pixels) const;

    // --- Shared drawing rules -----------------------------------------------------
    // False while updates are suspended, on a hidden layer, or when the object is
    // hidden on a read-only plan (an editable plan still shows it).
    [[nodiscard]] bool CanDraw() const;
    // Copies pen and brush into the canvas; a select colour replaces the pen colour.
    void PrepareCanvas(TCanvas& canvas) const;
    // While the gradient is active: fills it into `r`, or into the object's own
    // region within its bounds, then clears the canvas brush so the outline
    // drawn next leaves the gradient showing. Nothing while it is inactive.
    void FillGradient(TCanvas& canvas, const TRect& r) const;
    void FillGradientInRegion(TCanvas& canvas) const;
    // Selected, on an editable plan, an unlocked layer, and not read-only itself.
    [[nodiscard]] bool ShowsSelectionMarks() const;
    // Sets the canvas up for marks in the plan's SelectColor: width 1, solid
    // brush; `copyMode` also resets the pen mode to copy.
    void PrepareMarks(TCanvas& canvas, bool copyMode) const;
    // One HandleSize square around each point.
    static void DrawMarks(TCanvas& canvas, std::span<const QPoint> points);
    // Whether (x, y) lies in the handle square around p, edges included.
    [[nodiscard]] static bool InHandleSquare(int x, int y, QPoint p);
    // A handle's square, by its centre in control pixels.
    struct HandleSquare {
        QPoint Centre;
        SizingHandle Handle;
    };
    // The handle of the first square in `squares` that holds (x, y); None when none does.
    [[nodiscard]] static SizingHandle HandleSquareAt(int x, int y, std::span<const HandleSquare> squares);
    // The four edge handles at the midpoints of the top, right, bottom and left
    // sides, in that order, as round shapes place them.
    [[nodiscard]] static std::array<HandleSquare, 4> EdgeSquares(const std::array<QPoint, 4>& topRightBottomLeft);
    // False while deleting, or when the control cannot show a repaint anyway;
    // classes check it before working out a costly area.
    [[nodiscard]] bool InvalidationWanted() const;
    // Invalidates control pixels of the owner; nothing while deleting.
    void InvalidateArea(const TRect& r) const;
    void InvalidateArea(const TRegion& region) const;

    // Assigns a stored coordinate, repainting the area the object leaves and
    // the one it takes; an unchanged value repaints nothing.
    void SetCoordinate(std::int32_t& field, std::int32_t value);
    // The first steps of Clone: store, create the same class, take over the
    // property lines without "Name" and with "ID" 0, apply them. The class then
    // shifts the copy through its coordinate setters.
    TPlanObject& CloneProperties(TPlanObject* newParent);

    // The blink timer alone, for classes that blink without saving pen and
    // brush: a cycled plan timer event calling Blink, and its removal (which
    // also resets BlinkKind). StopBlinkTimer needs a running timer.
    void StartBlinkTimer(unsigned interval);
    void StopBlinkTimer();

    // Lets the pen be set without clearing SelectColor (blinking does this).
    void AssignPen(const TPen& pen) { FPen = pen; }
    void AssignBrush(const TBrush& brush) { FBrush = brush; }
    // Sets Selected alone, for classes that select without joining the
    // plan's selection (a composite lets its children join instead).
    void MarkSelected(bool value) { FSelected = value; }

private:
    void ApplyPenAndBrush();
    void ApplyGradient();

    TPlanHost& FOwner;
    TPlanObject* FParent = nullptr;
    std::vector<TPlanObject*> FChildren;
    TPlanLayer* FLayer = nullptr;
    std::int32_t FID = 0;
    QString FName;
    bool FSelected = false;
    TPen FPen;
    TBrush FBrush;
    TColor FSelectColor = -1;
    bool FVisible = true;
    bool FResizable = true;
    bool FDeleting = false;
    bool FReadOnly = false;
    PropertyList FProperties;
    std::int16_t FCursor = 0;
    TGradientRecord FGradient;
    int FBlinkTimer = 0;
    TBlinkKind FBlinkKind = TBlinkKind::bkNone;
    TPen FBlinkPen;
    TPen FSavedPen;
    TBrush FBlinkBrush;
    TBrush FSavedBrush;
    int FBlinkPhase = 0;
};

// Creates an object of class T on the plan's current layer, which owns it.
template <class T>
T& CreatePlanObject(TPlanHost& owner)
{
    auto object = std::make_unique<T>(owner);
    T& result = *object;
    owner.AdoptObject(std::move(object));
    return result;
}

// The registry's factory for class T.
template <class T>
std::unique_ptr<TPlanObject> MakePlanObject(TPlanHost& owner)
{
    return std::make_unique<T>(owner);
}
