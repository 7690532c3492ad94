/*
 * Adds, deletes and looks up the plan's timer events by handle, passing each call on to FTimers.
 */
#include "plan/CorvanPlan.h"

// The int returned is the handle that DeleteTimerEvent and TimerEvent later take.
int TCorvanPlan::AddTimerEvent(int interval, bool cycled, std::function<void()> handler)
{
    return FTimers->Add(interval, cycled, std::move(handler));
}

void TCorvanPlan::DeleteTimerEvent(int handle)
{
    FTimers->Delete(handle);
}

TimerList::Event* TCorvanPlan::TimerEvent(int handle) const
{
    return FTimers->Find(handle);
}
