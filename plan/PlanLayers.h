#pragma once

// The layers of a plan and the objects each of them owns.

#include "plan/Forward.h"
#include "platform/drawing/Forward.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <vector>

// One layer of a plan. It owns its objects, children of composites included;
// later objects lie on top, hit tests go from the last to the first.
class TPlanLayer {
public:
    TPlanLayer(TCorvanPlan& owner, const QString& name, int number);
    ~TPlanLayer();
    TPlanLayer(const TPlanLayer&) = delete;
    TPlanLayer& operator=(const TPlanLayer&) = delete;

    [[nodiscard]] TCorvanPlan& Owner() const { return FOwner; }
    [[nodiscard]] const QString& Name() const { return FName; }
    // The number of layers the plan had when this one was added.
    [[nodiscard]] int Number() const { return FNumber; }

    [[nodiscard]] int Count() const { return static_cast<int>(FObjects.size()); }
    [[nodiscard]] TPlanObject& Objects(int index) const { return *FObjects[index]; }
    TPlanObject& AddObject(std::unique_ptr<TPlanObject> object);
    [[nodiscard]] int IndexOfObject(const TPlanObject* object) const;
    // Takes the object out of the list and hands over its ownership; nullptr
    // when it is not a member.
    std::unique_ptr<TPlanObject> ExtractObject(const TPlanObject& object);
    // Runs the object's Delete, which destroys it.
    void DeleteObject(int index);
    void ClearObjects();
    // Moves a member to the end of the list, and to the end of its parent's children.
    void BringToFront(TPlanObject* object);
    // Moves a member to `index` in the list (clamped to it); the others keep
    // their order. Its parent's children are left as they are.
    void MoveObject(const TPlanObject& object, int index);
    // Moves a member one place up (raise) or down among its siblings (the
    // members without a parent, or the children of its parent), in this list
    // and in its parent's children. Answers false when it is a non-member or
    // already the top (bottom) one.
    bool Restack(const TPlanObject& object, bool raise);
    // Paints the objects without a parent, in list order, for a width x height
    // target; children are drawn by their parents. Nothing while the layer is
    // hidden or the plan's updates are suspended.
    void Draw(TCanvas& canvas, int width, int height) const;
    // The topmost object at (x, y), control pixels, or nullptr: every member
    // from the last to the first, a sizing handle before the object's area,
    // and inside an object its topmost child. An object both hidden and
    // read-only is never hit; nothing on a hidden layer is.
    [[nodiscard]] TPlanObject* ObjectAt(int x, int y, SizingHandle& handle) const;

    [[nodiscard]] bool Visible() const { return FVisible; }
    void SetVisible(bool value);
    [[nodiscard]] bool Locked() const { return FLocked; }
    // Locking the layer of the plan's current object deselects that object.
    void SetLocked(bool value);

private:
    TCorvanPlan& FOwner;
    std::vector<std::unique_ptr<TPlanObject>> FObjects;
    bool FVisible = true;
    bool FLocked = false;
    QString FName;
    int FNumber = 0;
};

class TPlanLayers {
public:
    explicit TPlanLayers(TCorvanPlan& owner);
    ~TPlanLayers();
    TPlanLayers(const TPlanLayers&) = delete;
    TPlanLayers& operator=(const TPlanLayers&) = delete;

    [[nodiscard]] TCorvanPlan& Owner() const { return FOwner; }
    // Appends a visible, unlocked layer numbered by the current count; answers its index.
    int Add(const QString& name);
    [[nodiscard]] TPlanLayer& Layers(int index) const { return *FLayers[index]; }
    [[nodiscard]] TPlanLayer& operator[](int index) const { return *FLayers[index]; }
    [[nodiscard]] int Count() const { return static_cast<int>(FLayers.size()); }
    [[nodiscard]] int IndexOf(const TPlanLayer* layer) const;
    // Deletes the layer's objects, then the layer.
    void Delete(int index);
    void Clear();
    // The first layer whose name equals `name` ignoring case, or nullptr.
    [[nodiscard]] TPlanLayer* FindLayer(QStringView name) const;
    // Appends one "NewLayer name,visible,locked" line per layer, in order.
    void WriteScript(QStringList& lines) const;

private:
    TCorvanPlan& FOwner;
    std::vector<std::unique_ptr<TPlanLayer>> FLayers;
};
