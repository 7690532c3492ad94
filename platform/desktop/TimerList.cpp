#include "platform/desktop/TimerList.h"

#include <QTimer>

#include <algorithm>
#include <exception>

bool TimerList::Event::Cycled() const
{
    return !FTimer->isSingleShot();
}

namespace {

// The shortest period a timer fires at: a shorter or zero interval would
// spin the processor (an animated GIF of one frame asks for 0).
constexpr int ShortestPeriod = 10;

int PeriodOf(int interval)
{
    return std::max(ShortestPeriod, interval);
}

}  // namespace

int TimerList::Event::Interval() const
{
    return FInterval;
}

void TimerList::Event::SetInterval(int milliseconds)
{
    FInterval = std::max(0, milliseconds);
    FTimer->start(PeriodOf(FInterval));
}

TimerList::TimerList(QObject* parent) : QObject(parent)
{
}

TimerList::~TimerList() = default;

int TimerList::Add(int interval, bool cycled, Handler handler)
{
    auto event = std::make_unique<Event>();
    event->FHandle = ++FLastHandle;
    event->FHandler = std::move(handler);
    event->FTimer = new QTimer(this);
    event->FTimer->setSingleShot(!cycled);
    event->FInterval = std::max(0, interval);
    event->FTimer->setInterval(PeriodOf(event->FInterval));
    const int handle = event->FHandle;
    connect(event->FTimer, &QTimer::timeout, this, [this, handle] { Fire(handle); });
    event->FTimer->start();
    FEvents.push_back(std::move(event));
    return handle;
}

void TimerList::Delete(int handle)
{
    const auto it
        = std::find_if(FEvents.begin(), FEvents.end(), [handle](const auto& e) { return e->FHandle == handle; });
    if (it == FEvents.end())
        return;
    QTimer* timer = (*it)->FTimer;
    FEvents.erase(it);
    timer->stop();
    timer->disconnect(this);
    // The handler may be running right now (an object stopping its own timer
    // from its tick), so the QTimer goes once control is back in the loop.
    timer->deleteLater();
}

TimerList::Event* TimerList::Find(int handle) const
{
    const auto it
        = std::find_if(FEvents.begin(), FEvents.end(), [handle](const auto& e) { return e->FHandle == handle; });
    return it == FEvents.end() ? nullptr : it->get();
}

void TimerList::Fire(int handle)
{
    const Event* event = Find(handle);
    if (!event)
        return;
    // A copy, because the handler may delete its own event.
    const Handler callback = event->FHandler;
    try {
        callback();
    } catch (const std::exception& ex) {
        if (OnError)
            OnError(QString::fromUtf8(ex.what()));
    }
}
