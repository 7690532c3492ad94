/*
 * Expands a book's compressed entries with the gunzip worker and wraps a few file-service calls.
 * The ExpandEntry taking a message callback runs the worker to its end and answers its error code;
 * the overload taking TToldEntries turns that code into at most one message per entry and an
 * exception for damaged data; the two-argument form uses a fresh set, so it may report on each
 * call.
 */
#include "shell/FileTools.h"

#include "platform/desktop/Dialogs.h"
#include "platform/files/FileServices.h"
#include "shell/BookNames.h"

#include <QFile>

#include <stdexcept>

std::int32_t ExpandEntry(
    const QString& workingFolder, const QString& name, const std::function<void(const QString&)>& message)
{
    const QString source = PathInFolder(workingFolder, name + QStringLiteral(".ebp"));
    // createSuspended is false, so the worker starts inside the constructor; the wait below blocks
    // the calling thread until the flag is raised, and WaitFor then joins the thread.
    TGUnZipThread worker(source, workingFolder, false, ExpandBufferSize, TThreadPriority::Normal);
    // The user-interface thread does nothing else meanwhile.
    worker.WaitUntilTerminated();
    worker.WaitFor();
    // Only the unsafe-name code produces a message here; every other code reaches the caller
    // through the return value.
    if (worker.ErrorCode == (CopyError::UnsafeName | worker.ErrorBase) && message) {
        message(QStringLiteral("The book entry \"%1.ebp\" was not expanded, because the name stored in it "
                               "(\"%2\") is not a plain file name.")
                    .arg(name, PrintableName(worker.StoredName())));
    }
    // What came out before the limit is no use and takes the disk.
    if (worker.ErrorCode == (CopyError::TooLarge | worker.ErrorBase))
        QFile::remove(worker.TargetPath());
    return worker.ErrorCode;
}

namespace {

QString DamagedEntryText(std::int32_t code)
{
    switch (code) {
    case CopyError::NotGzip:
        return QStringLiteral("it is not compressed data");
    case CopyError::CannotRead:
        return QStringLiteral("its compressed data is cut short or broken");
    case CopyError::TrailerOrWrite:
        return QStringLiteral("its compressed data ends without its checksum");
    case CopyError::Checksum:
        return QStringLiteral("its data does not match its checksum");
    case CopyError::TooLarge:
        // Shifting by 20 divides by 1,048,576, giving the limit in whole MiB.
        return QStringLiteral("it expands beyond %1 MiB").arg(MaxExpandedEntrySize >> 20);
    default:
        return {};
    }
}

}  // namespace

void ExpandEntry(const QString& workingFolder, const QString& name, TToldEntries& told)
{
    // Pages are expanded again at every turn; one message per entry is enough.
    const QString source = workingFolder + name;
    // `told` is keyed by folder plus entry name, so the message box appears only the first time a
    // given entry reports.
    const std::int32_t result = ExpandEntry(workingFolder, name, [&](const QString& text) {
        if (!told.contains(source)) {
            told.insert(source);
            ShowMessageBox(text);
        }
    });
    // A damaged page would otherwise show as whatever part of it came out.
    const QString damage = result == 0 ? QString() : DamagedEntryText(CopyError::CodeOf(result));
    if (!damage.isEmpty())
        throw std::runtime_error(
            QStringLiteral("The book entry \"%1.ebp\" is damaged: %2.").arg(name, damage).toStdString());
}

void ExpandEntry(const QString& workingFolder, const QString& name)
{
    // A fresh set on each call, so every failing call may show its message.
    TToldEntries told;
    ExpandEntry(workingFolder, name, told);
}

bool FileOrFolderExists(const QString& path)
{
    return FileAttributes(path).has_value();
}

std::int64_t GetFileWriteTime(const QString& path)
{
    return FileWriteTime(path);
}

int SetFileWriteTime(const QString& path, std::int64_t time)
{
    return SetFileWriteTimeNs(path, time);
}
