// Blinking: a plan timer alternates the object's pen or brush with its blink
// pen or brush; the animated pictures step their frames through the same calls.

#include "plan/objects/PlanObject.h"

#include <algorithm>
#include <limits>

void TPlanObject::StartBlink(unsigned interval)
{
    StopBlink();
    FSavedPen = FPen;
    FSavedBrush = FBrush;
    StartBlinkTimer(interval);
}

void TPlanObject::StartBlinkTimer(unsigned interval)
{
    const int milliseconds = static_cast<int>(std::min<unsigned>(interval, std::numeric_limits<int>::max()));
    FBlinkTimer = FOwner.AddTimerEvent(milliseconds, true, [this] { Blink(FOwner.TimerEvent(FBlinkTimer)); });
}

void TPlanObject::StopBlinkTimer()
{
    FOwner.DeleteTimerEvent(FBlinkTimer);
    FBlinkKind = TBlinkKind::bkNone;
    FBlinkTimer = 0;
}

void TPlanObject::Blink(TimerList::Event* /*sender*/)
{
    const int oldPhase = FBlinkPhase;
    FBlinkPhase = oldPhase == 0 ? 1 : 0;
    switch (FBlinkKind) {
    case TBlinkKind::bkNone:
        return;
    case TBlinkKind::bkPen:
        FPen = oldPhase == 1 ? FSavedPen : FBlinkPen;
        break;
    case TBlinkKind::bkBrush:
        FBrush = oldPhase == 1 ? FSavedBrush : FBlinkBrush;
        break;
    default:
        break;
    }
    // Whether the object lies on the current layer or not, it is repainted
    // through invalidation: a Qt control has no canvas to draw on outside its
    // paint event, and the repaint shows the new phase in the right stacking.
    Invalidate();
    // Last, so a handler may delete the object.
    FOwner.DoObjectBlink(*this);
}

void TPlanObject::StopBlink()
{
    if (FBlinkTimer == 0)
        return;
    StopBlinkTimer();
    FPen = FSavedPen;
    FBrush = FSavedBrush;
    Invalidate();
}
