/*
 * Implements the file-copy worker: the constructor allocates the transfer buffer, Start launches
 * Run on a std::jthread, and Run calls the virtual Execute, which derived workers replace. Execute
 * opens source and destination, copies chunk by chunk, compares sizes, restores the write time and
 * attributes, then raises the terminated flag. Every failure goes through Fail, which records the
 * code, drops both streams and raises the flag, and Run raises it after an exception, so a started
 * worker releases WaitUntilTerminated on every path.
 */
#include "shell/CopyThread.h"

#include "platform/files/FileServices.h"

#include <QFile>

#include <stdexcept>

TCopyThread::TCopyThread(TSuspendedTag, const QString& source, const QString& dest, std::int32_t bufferSize)
    : FBuffer(std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(std::max(bufferSize, 1)))),
      FSource(source), FDest(dest), FBufferSize(std::max(bufferSize, 1))
{
}

TCopyThread::TCopyThread(const QString& source, const QString& dest, bool createSuspended, std::int32_t bufferSize,
    TThreadPriority /*priority*/)
    : TCopyThread(TSuspendedTag{}, source, dest, bufferSize)
{
    if (!createSuspended)
        Start();
}

TCopyThread::~TCopyThread()
{
    // Joining here keeps the worker from outliving the buffer, streams and flags it uses.
    WaitFor();
}

void TCopyThread::Start()
{
    // A second Start finds the thread joinable and does nothing, so only one worker ever runs
    // Execute.
    if (!FThread.joinable() && !Terminated())
        FThread = std::jthread([this] { Run(); });
}

void TCopyThread::WaitFor()
{
    if (FThread.joinable())
        FThread.join();
}

void TCopyThread::WaitUntilTerminated() const
{
    FTerminated.wait(false, std::memory_order_acquire);
}

void TCopyThread::Run()
{
    // Nothing may escape the worker: an exception from a file operation
    // becomes a read error.
    try {
        Execute();
    } catch (const std::exception&) {
        FSourceStream.reset();
        FDestStream.reset();
        // A code recorded before the exception is kept; only an exception with no code yet becomes
        // CannotRead.
        if (ErrorCode == 0)
            ErrorCode = CopyError::CannotRead | ErrorBase;
    }
    // After Fail or a finished Execute the flag is already up; otherwise, as after an exception
    // thrown before any Fail, it is raised here so waiters never hang.
    if (!Terminated())
        SetTerminated();
}

void TCopyThread::SetTerminated()
{
    FTerminated.store(true, std::memory_order_release);
    FTerminated.notify_all();
}

void TCopyThread::Fail(std::int32_t code)
{
    ErrorCode = code | ErrorBase;
    FSourceStream.reset();
    FDestStream.reset();
    SetTerminated();
}

bool TCopyThread::OpenDestStream(const QString& path)
{
    // FileAttributes answers a value only for an existing path, so the read-only flag is cleared
    // only on a file about to be overwritten.
    if (FileAttributes(path) && !SetReadOnly(path, false)) {
        Fail(CopyError::CannotSetAttributes);
        return false;
    }
    FDestStream = std::make_unique<QFile>(path);
    if (!FDestStream->open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
        Fail(CopyError::CannotCreateDest);
        return false;
    }
    return true;
}

bool TCopyThread::FinishDest(const QString& path, std::int64_t writeTime, unsigned attributes)
{
    FDestStream->close();
    if (FDestStream->error() != QFileDevice::NoError) {
        Fail(CopyError::CannotClose);
        return false;
    }
    FDestStream.reset();
    FSourceStream.reset();
    // The time and attributes are set only once the file is closed, so no pending write to it can
    // change them afterwards.
    if (SetFileWriteTimeNs(path, writeTime) != 0 || !SetFileAttributes(path, attributes)) {
        Fail(CopyError::CannotSetAttributes);
        return false;
    }
    return true;
}

void TCopyThread::DoProgress(std::int32_t count)
{
    if (OnProgress)
        OnProgress(*this, count);
}

void TCopyThread::Execute()
{
    if (FDest.isEmpty() || !FileAttributes(FSource)) {
        Fail(CopyError::CannotOpenSource);
        return;
    }
    const unsigned attributes = *FileAttributes(FSource);
    const std::int64_t writeTime = FileWriteTime(FSource);

    FSourceStream = std::make_unique<QFile>(FSource);
    if (!FSourceStream->open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        Fail(CopyError::CannotOpenSource);
        return;
    }
    if (!OpenDestStream(FDest))
        return;
    for (;;) {
        const qint64 n = FSourceStream->read(FBuffer.get(), FBufferSize);
        if (n < 0) {
            Fail(CopyError::CannotRead);
            return;
        }
        // Progress is reported with the count read, before the write, including the final read of
        // 0 bytes.
        FTotal += n;
        DoProgress(static_cast<std::int32_t>(n));
        const qint64 w = n == 0 ? 0 : FDestStream->write(FBuffer.get(), n);
        if (w < 0) {
            Fail(CopyError::TrailerOrWrite);
            return;
        }
        if (w < n) {
            Fail(CopyError::ShortWrite);
            return;
        }
        if (CancelRequested()) {
            Fail(CopyError::Cancelled);
            return;
        }
        // A chunk shorter than the buffer ends the copy: a 10-byte file with buffer 4 reads 4, 4,
        // 2 and stops after the third; an 8-byte file needs a fourth read that answers 0.
        if (n < FBufferSize)
            break;
    }
    // Compared while both files are still open, as a last check that every byte read was also
    // written.
    if (FSourceStream->size() != FDestStream->size()) {
        Fail(CopyError::CannotRead);
        return;
    }
    if (!FinishDest(FDest, writeTime, attributes))
        return;
    SetTerminated();
}
