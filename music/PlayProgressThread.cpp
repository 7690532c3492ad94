#include "music/PlayProgressThread.h"

#include <QMetaObject>
#include <QObject>

#include <chrono>
#include <semaphore>
#include <thread>

TPlayProgressThread::TPlayProgressThread(QObject& context, std::function<void()> handler)
    : FContext(&context), FHandler(std::move(handler))
{
}

std::shared_ptr<TPlayProgressThread> TPlayProgressThread::Start(QObject& context, std::function<void()> handler)
{
    std::shared_ptr<TPlayProgressThread> thread(new TPlayProgressThread(context, std::move(handler)));
    // The running thread holds its own reference: it frees itself when it ends.
    std::thread([self = thread] { self->Execute(); }).detach();
    return thread;
}

void TPlayProgressThread::Terminate()
{
    const std::lock_guard lock(FLock);
    FContext = nullptr;
}

bool TPlayProgressThread::RunHandlerOnce()
{
    auto ran = std::make_shared<std::binary_semaphore>(0);
    {
        const std::lock_guard lock(FLock);
        if (!FContext)
            return false;
        // The token's deleter signals when the queued call is gone: run, or
        // dropped because its context went first.
        std::shared_ptr<void> token(nullptr, [ran](void*) { ran->release(); });
        QMetaObject::invokeMethod(
            FContext,
            [this, token] {
                bool live = false;
                {
                    const std::lock_guard lock(FLock);
                    live = FContext != nullptr;
                }
                if (live)
                    FHandler();
            },
            Qt::QueuedConnection);
    }
    ran->acquire();
    return true;
}

void TPlayProgressThread::Execute()
{
    try {
        while (RunHandlerOnce())
            std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    } catch (...) {
        // Any failure ends the thread quietly.
    }
    FFinished = true;
}
