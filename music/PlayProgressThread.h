#pragma once
// Runs a handler on the user-interface thread once a second, from a thread of
// its own that waits each time until the handler has run. The thread keeps
// itself alive and ends within about a second of Terminate.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QObject;

class TPlayProgressThread {
public:
    // Starts the thread. The handler runs through `context`, which lives on
    // the user-interface thread and must outlive the call of Terminate.
    static std::shared_ptr<TPlayProgressThread> Start(QObject& context, std::function<void()> handler);

    // After this no handler call starts, and the context may go.
    void Terminate();
    [[nodiscard]] bool Finished() const { return FFinished; }

private:
    TPlayProgressThread(QObject& context, std::function<void()> handler);
    void Execute();
    // Queues one handler call and waits until it ran or was dropped; false
    // once terminated.
    bool RunHandlerOnce();

    std::mutex FLock;  // guards FContext against Terminate
    QObject* FContext;
    std::function<void()> FHandler;
    std::atomic<bool> FFinished{false};
};
