/*
 * Keeps whole script texts in a vector with a current index and an optional saved index; Record
 * cuts the redo tail and appends, while Undo and Redo only move the index.
 */
#include "editor/EditHistory.h"

#include <utility>

EditHistory::EditHistory(QStringList initial)
{
    FStates.push_back(std::move(initial));
}

bool EditHistory::Record(const QStringList& state)
{
    if (state == Current())
        return false;
    FStates.erase(FStates.begin() + static_cast<std::ptrdiff_t>(FCurrent) + 1, FStates.end());
    // A saved state inside the dropped redo tail can never come back, so Modified stays true until
    // the next save.
    if (FSaved && *FSaved > FCurrent)
        FSaved.reset();
    FStates.push_back(state);
    ++FCurrent;
    if (FStates.size() > MaxStates) {
        FStates.erase(FStates.begin());
        --FCurrent;
        if (FSaved)
            FSaved = *FSaved == 0 ? std::nullopt : std::optional<std::size_t>(*FSaved - 1);
    }
    return true;
}

const QStringList& EditHistory::Undo()
{
    if (CanUndo())
        --FCurrent;
    return Current();
}

const QStringList& EditHistory::Redo()
{
    if (CanRedo())
        ++FCurrent;
    return Current();
}
