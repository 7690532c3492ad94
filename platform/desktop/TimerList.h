#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTimer;

// Message-driven timer events, each found by a handle that counts up from 1
// over the list's lifetime (0 is never a handle, so callers can use it for
// "no timer"). Events fire on the thread that owns the list, the
// user-interface thread, so handlers never run concurrently with painting or
// pointer handling.
class TimerList : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    class Event {
    public:
        [[nodiscard]] int Handle() const { return FHandle; }
        [[nodiscard]] bool Cycled() const;
        // The interval asked for; the event fires at most every 10 ms
        // however short it is.
        [[nodiscard]] int Interval() const;
        // Changes the period; the next tick comes one new interval from now.
        void SetInterval(int milliseconds);

    private:
        friend class TimerList;
        int FHandle = 0;
        int FInterval = 0;
        QTimer* FTimer = nullptr;  // owned by the list as its Qt parent
        Handler FHandler;
    };

    explicit TimerList(QObject* parent = nullptr);
    ~TimerList() override;

    // Adds an event that calls `handler` every `interval` milliseconds (once
    // when `cycled` is false) and answers its handle.
    int Add(int interval, bool cycled, Handler handler);
    // Removes the event; an unknown handle is ignored. Safe from inside the
    // event's own handler.
    void Delete(int handle);
    // The event with this handle, or nullptr.
    [[nodiscard]] Event* Find(int handle) const;
    [[nodiscard]] int Count() const { return static_cast<int>(FEvents.size()); }

    // Receives the message of an exception a handler threw: handlers are
    // called from Qt's event loop, where no exception may pass.
    std::function<void(const QString&)> OnError;

private:
    void Fire(int handle);

    std::vector<std::unique_ptr<Event>> FEvents;
    int FLastHandle = 0;
};
