/*
 * Checks EditHistory, which keeps plan states as string lists. Record adds a state only when it
 * differs from the current one, Undo and Redo walk the list and answer the state they reach,
 * MarkSaved marks the current state, and Modified answers whether the current state is other than
 * the marked one. Beyond MaxStates the oldest states are dropped.
 */
#include "editor/EditHistory.h"

#include <gtest/gtest.h>

namespace {

// Two plan lines that differ only in X1, so equal n give equal states and different n give
// different ones.
QStringList State(int n)
{
    return {QStringLiteral("Scale 100,100"), QStringLiteral("X1=%1").arg(n)};
}

}  // namespace

TEST(EditHistory, UndoAndRedoWalkTheStatesAndSavingMarksOne)
{
    EditHistory history(State(0));
    EXPECT_FALSE(history.Modified());
    EXPECT_FALSE(history.Record(State(0))) << "an unchanged plan is no step";
    EXPECT_TRUE(history.Record(State(1)));
    EXPECT_TRUE(history.Record(State(2)));
    EXPECT_TRUE(history.Modified());

    EXPECT_EQ(history.Undo(), State(1));
    EXPECT_EQ(history.Undo(), State(0));
    EXPECT_FALSE(history.Modified()) << "back at the state that was read";
    EXPECT_FALSE(history.CanUndo());
    // At the oldest state Undo answers that same state again and does not fail.
    EXPECT_EQ(history.Undo(), State(0));

    EXPECT_EQ(history.Redo(), State(1));
    history.MarkSaved();
    EXPECT_FALSE(history.Modified());
    EXPECT_EQ(history.Redo(), State(2));
    EXPECT_TRUE(history.Modified());
    EXPECT_FALSE(history.CanRedo());
}

TEST(EditHistory, AnEditAfterUndoDropsTheRedoStatesAndASavedOneAmongThem)
{
    EditHistory history(State(0));
    history.Record(State(1));
    history.MarkSaved();
    history.Undo();
    // Recording here drops State(1), the saved state, so afterwards no state in the history counts
    // as saved.
    history.Record(State(5));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.Undo(), State(0));
    EXPECT_TRUE(history.Modified()) << "the saved state is gone; nothing here was saved";
}

TEST(EditHistory, TheOldestStatesAreForgottenBeyondTheLimit)
{
    EditHistory history(State(0));
    const int steps = static_cast<int>(EditHistory::MaxStates) + 10;
    for (int i = 1; i <= steps; ++i)
        history.Record(State(i));
    int undos = 0;
    while (history.CanUndo()) {
        history.Undo();
        ++undos;
    }
    // After State(0) and MaxStates + 10 records only MaxStates states remain, so MaxStates - 1
    // undos reach the oldest one, State(steps - undos), which is State(11).
    EXPECT_EQ(undos, static_cast<int>(EditHistory::MaxStates) - 1);
    EXPECT_EQ(history.Current(), State(steps - undos));
    EXPECT_TRUE(history.Modified()) << "the state read from the file was forgotten";
}
