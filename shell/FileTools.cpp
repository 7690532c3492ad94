#include "shell/FileTools.h"

#include "platform/Dialogs.h"
#include "platform/FileServices.h"
#include "shell/BookNames.h"

#include <QSet>

std::int32_t ExpandEntry(const QString& workingFolder, const QString& name,
                         const std::function<void(const QString&)>& message)
{
    const QString source = PathInFolder(workingFolder, name + QStringLiteral(".ebp"));
    TGUnZipThread worker(source, workingFolder, false, ExpandBufferSize, TThreadPriority::Normal);
    // The user-interface thread does nothing else meanwhile.
    worker.WaitUntilTerminated();
    worker.WaitFor();
    if (worker.ErrorCode == (CopyError::UnsafeName | worker.ErrorBase) && message) {
        message(QStringLiteral("The book entry \"%1.ebp\" was not expanded, because the name stored in it "
                               "(\"%2\") is not a plain file name.")
                    .arg(name, PrintableName(worker.StoredName())));
    }
    return worker.ErrorCode;
}

void ExpandEntry(const QString& workingFolder, const QString& name)
{
    // Pages are expanded again at every turn; one message per entry is enough.
    static QSet<QString> reported;
    const QString source = workingFolder + name;
    ExpandEntry(workingFolder, name, [&](const QString& text) {
        if (!reported.contains(source)) {
            reported.insert(source);
            ShowMessageBox(text);
        }
    });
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
