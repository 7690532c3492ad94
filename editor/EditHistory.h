#pragma once

#include <QStringList>

#include <cstddef>
#include <optional>
#include <vector>

// The states of a script being edited, each the script writer's full text, so
// that undoing gives back exactly what was there. The state last saved tells
// whether the script is changed.
class EditHistory {
public:
    explicit EditHistory(QStringList initial);

    [[nodiscard]] const QStringList& Current() const { return FStates[FCurrent]; }
    // Adds `state` after the current one when it differs from it, dropping the
    // states that could have been redone; answers whether it was added.
    bool Record(const QStringList& state);
    [[nodiscard]] bool CanUndo() const { return FCurrent > 0; }
    [[nodiscard]] bool CanRedo() const { return FCurrent + 1 < FStates.size(); }
    // The state before (after) the current one, which becomes current; the
    // current one when there is none.
    const QStringList& Undo();
    const QStringList& Redo();

    void MarkSaved() { FSaved = FCurrent; }
    [[nodiscard]] bool Modified() const { return FSaved != FCurrent; }

    // The oldest states are forgotten beyond this many: a page holding large
    // pictures as hex text would otherwise fill memory in a long session.
    static constexpr std::size_t MaxStates = 200;

private:
    std::vector<QStringList> FStates;
    std::size_t FCurrent = 0;
    // Empty once the saved state was dropped: nothing returns to it then.
    std::optional<std::size_t> FSaved = 0;
};
