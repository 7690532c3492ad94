#pragma once
// A worker thread that copies one file to another through a fixed buffer; the
// base of the gunzip worker, which shares its buffer, counters, error codes and
// progress hook.

#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class QFile;

// Accepted for the callers' sake; the workers run at the system's normal
// priority.
enum class TThreadPriority { Idle, Lowest, Lower, Normal, Higher, Highest, TimeCritical };

// Codes left in ErrorCode, combined (bitwise or) with ErrorBase.
namespace CopyError {
inline constexpr std::int32_t CannotCreateDest = 1;
inline constexpr std::int32_t CannotOpenSource = 2;
inline constexpr std::int32_t CannotClose = 3;
inline constexpr std::int32_t CannotRead = 4;
inline constexpr std::int32_t TrailerOrWrite = 5;  // gunzip: trailer unreadable; copy: write failure
inline constexpr std::int32_t CannotSetAttributes = 6;
inline constexpr std::int32_t ShortWrite = 7;
inline constexpr std::int32_t NotGzip = 8;
inline constexpr std::int32_t Checksum = 9;
inline constexpr std::int32_t UnsafeName = 10;  // the stored name is not a plain file name
inline constexpr std::int32_t TooLarge = 11;  // gunzip: the data expands beyond MaxExpandedEntrySize
inline constexpr std::int32_t Cancelled = 20;
// Every base is a multiple of 0x1000 and every code is below it.
inline constexpr std::int32_t DefaultBase = 0x1000;
[[nodiscard]] constexpr std::int32_t CodeOf(std::int32_t errorCode)
{
    return errorCode & 0xFFF;
}
}  // namespace CopyError

class TCopyThread {
public:
    // Starts the worker at once unless `createSuspended` (then call Start).
    TCopyThread(const QString& source, const QString& dest, bool createSuspended, std::int32_t bufferSize,
        TThreadPriority priority);
    // Waits for the worker to end.
    virtual ~TCopyThread();
    TCopyThread(const TCopyThread&) = delete;
    TCopyThread& operator=(const TCopyThread&) = delete;

    // Runs Execute on the worker thread; only the first call starts it.
    void Start();
    // Joins the worker thread (when it was started).
    void WaitFor();
    // Raised by the worker as the last act of Execute on every path.
    [[nodiscard]] bool Terminated() const { return FTerminated.load(std::memory_order_acquire); }
    // Blocks until the terminated flag is raised; the thread must have been started.
    void WaitUntilTerminated() const;
    // Asks the worker to stop after the current chunk (code 20).
    void SetCancel(bool cancel) { FCancel.store(cancel, std::memory_order_relaxed); }
    [[nodiscard]] std::int64_t Total() const { return FTotal; }

    // 0 while all goes well, else a CopyError code | ErrorBase. Read it only
    // once Terminated() is true.
    std::int32_t ErrorCode = 0;
    std::int32_t ErrorBase = CopyError::DefaultBase;
    // Called on the worker thread after each chunk with the chunk's size.
    std::function<void(TCopyThread& sender, std::int32_t count)> OnProgress;

protected:
    struct TSuspendedTag { };
    // For derived workers, which finish their own set-up and then start.
    TCopyThread(TSuspendedTag, const QString& source, const QString& dest, std::int32_t bufferSize);

    virtual void Execute();
    virtual void DoProgress(std::int32_t count);

    // ErrorCode := code | ErrorBase; closes both streams, ignoring errors.
    void Fail(std::int32_t code);
    // Clears a read-only flag on an existing `path` and opens it into
    // FDestStream from empty; on failure answers false, having failed with
    // the code that says which step went wrong.
    bool OpenDestStream(const QString& path);
    // Closes both streams and gives `path` the source's write time and
    // attributes; on failure answers false, having failed with the code that
    // says which step went wrong.
    bool FinishDest(const QString& path, std::int64_t writeTime, unsigned attributes);
    void SetTerminated();
    [[nodiscard]] bool CancelRequested() const { return FCancel.load(std::memory_order_relaxed); }

    std::unique_ptr<char[]> FBuffer;
    QString FSource;
    QString FDest;
    std::unique_ptr<QFile> FSourceStream;
    std::unique_ptr<QFile> FDestStream;
    std::int32_t FBufferSize = 0;
    std::uint32_t FCrc = 0;
    std::int64_t FTotal = 0;

private:
    void Run();

    std::atomic<bool> FCancel = false;
    std::atomic<bool> FTerminated = false;
    std::jthread FThread;
};
