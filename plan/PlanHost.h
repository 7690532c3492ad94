#pragma once

// What a plan object needs of the plan it belongs to, and nothing more. The
// object classes know their plan only through this interface, so they depend
// on none of the plan's parts (layers, reader, painter, libraries); the plan
// component TCorvanPlan implements it. Layers appear here only as identities:
// an object asks its plan about its layer instead of reaching into it.

#include "plan/Forward.h"
#include "platform/desktop/TimerList.h"
#include "platform/drawing/Forward.h"

#include <QFlags>
#include <QPoint>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>

// Value n is bit n of the stored set.
enum class TPlanOption : unsigned {
    poAutoAnimate = 0x01,  // animated pictures start as soon as their properties are applied
    poSavePictures = 0x02,  // picture objects write their own picture data
    poSaveStandardPictures = 0x04,  // the writer emits the two image libraries
    poSaveBackgroundPicture = 0x08,  // the writer emits the background picture
    poChildrenClipping = 0x10,  // children are clipped to their parent's region
    poPrintProportional = 0x20,  // stored only
};
Q_DECLARE_FLAGS(TPlanOptions, TPlanOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPlanOptions)

class TPlanHost {
public:
    // --- Geometry: control pixels and plan units --------------------------------
    [[nodiscard]] virtual int Width() const = 0;
    [[nodiscard]] virtual int Height() const = 0;
    [[nodiscard]] virtual int ScaleX() const = 0;
    [[nodiscard]] virtual int ScaleY() const = 0;

    // --- Defaults a new object copies -----------------------------------------------
    [[nodiscard]] virtual const TPen& Pen() const = 0;
    [[nodiscard]] virtual const TBrush& Brush() const = 0;
    [[nodiscard]] virtual const TFont& Font() const = 0;

    // --- Settings and state -----------------------------------------------------------
    [[nodiscard]] virtual bool ReadOnly() const = 0;
    [[nodiscard]] virtual TColor SelectColor() const = 0;
    [[nodiscard]] virtual TPlanOptions Options() const = 0;
    // Greater than 0: nothing is drawn.
    [[nodiscard]] virtual int UpdateCount() const = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // True from the start of the plan's destruction on.
    [[nodiscard]] virtual bool Destroying() const = 0;

    // --- Layers, known to objects by identity only ----------------------------------------
    // The layer a new object sits on: the current one, made first if need be.
    virtual TPlanLayer& EnsureCurrentLayer() = 0;
    // The layer at `index` in the plan's list, or nullptr.
    [[nodiscard]] virtual TPlanLayer* LayerAt(int index) const = 0;
    // The layer's place in the list, -1 when it is not the plan's.
    [[nodiscard]] virtual int IndexOfLayer(const TPlanLayer& layer) const = 0;
    [[nodiscard]] virtual bool LayerVisible(const TPlanLayer& layer) const = 0;
    [[nodiscard]] virtual bool LayerLocked(const TPlanLayer& layer) const = 0;
    // Places the object on its Layer, which owns it from now on.
    virtual TPlanObject& AdoptObject(std::unique_ptr<TPlanObject> object) = 0;
    // Takes the object off its Layer and hands its ownership back; nullptr
    // when the layer does not hold it.
    virtual std::unique_ptr<TPlanObject> ReleaseObject(const TPlanObject& object) = 0;

    // --- Current object and selection -------------------------------------------------------
    [[nodiscard]] virtual TPlanObject* CurrentObject() const = 0;
    virtual void SetCurrentObject(TPlanObject* object) = 0;
    // Joins the selection when absent; leaves it without being deselected again.
    virtual void AddSelected(TPlanObject& object) = 0;
    virtual void RemoveSelected(const TPlanObject& object) = 0;
    // Clears every reference the plan keeps to an object that is going away.
    virtual void ForgetObject(const TPlanObject& object) = 0;

    // --- Pointer editing ------------------------------------------------------------------------
    [[nodiscard]] virtual QPoint MouseDownPoint() const = 0;
    [[nodiscard]] virtual SizingHandle GrabbedHandle() const = 0;

    // --- Repainting -------------------------------------------------------------------------------
    // Whether invalidating can lead to a repaint at all.
    [[nodiscard]] virtual bool CanInvalidate() const = 0;
    // Marks control pixels for repainting, without erasing the background.
    virtual void InvalidateRect(const TRect& r) = 0;
    virtual void InvalidateRegion(const TRegion& region) = 0;

    // --- Timers and blinking ------------------------------------------------------------------------
    // Handles count up from 1, so 0 never is one.
    virtual int AddTimerEvent(int interval, bool cycled, std::function<void()> handler) = 0;
    virtual void DeleteTimerEvent(int handle) = 0;
    // The event with this handle, or nullptr.
    [[nodiscard]] virtual TimerList::Event* TimerEvent(int handle) const = 0;
    // An object blinked: the plan tells its host.
    virtual void DoObjectBlink(TPlanObject& object) = 0;

    // --- Image libraries ------------------------------------------------------------------------------
    // The entry of that name (ignoring case), or nullptr.
    [[nodiscard]] virtual const TPlanStandardPicture* StandardPicture(QStringView name) const = 0;
    [[nodiscard]] virtual const TPlanStandardAniGif* StandardAniGif(QStringView name) const = 0;
    // Ask the host for an image an object lacks. After the host answers True
    // to a library name, the object looks the name up again (once).
    virtual void NeedStdPicture(const QString& name, TPlanPicture& object) = 0;
    virtual void NeedPicture(TPlanPicture& object) = 0;
    virtual void NeedStdAniGif(const QString& name, TPlanAniGif& object) = 0;
    virtual void NeedAniGif(TPlanAniGif& object) = 0;

protected:
    TPlanHost() = default;
    ~TPlanHost() = default;
    TPlanHost(const TPlanHost&) = delete;
    TPlanHost& operator=(const TPlanHost&) = delete;
};

// Suspends the plan's drawing for the scope's lifetime; drawing resumes (and
// the plan repaints) when the scope ends, an exception included.
class TPlanUpdateScope {
public:
    explicit TPlanUpdateScope(TPlanHost& plan) : FPlan(plan) { FPlan.BeginUpdate(); }
    ~TPlanUpdateScope() { FPlan.EndUpdate(); }
    TPlanUpdateScope(const TPlanUpdateScope&) = delete;
    TPlanUpdateScope& operator=(const TPlanUpdateScope&) = delete;

private:
    TPlanHost& FPlan;
};
