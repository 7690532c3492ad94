#pragma once
// The copy and gunzip worker threads and the file-time routines.

#include "shell/CopyThread.h"
#include "shell/GUnZipThread.h"

#include <QSet>
#include <QString>

#include <cstdint>
#include <functional>

// Buffer of the worker that ExpandEntry runs.
inline constexpr std::int32_t ExpandBufferSize = 1'048'576;

// The entries whose unsafe stored name the user has been told about.
using TToldEntries = QSet<QString>;

// Expands the compressed entry `name` + ".ebp" of `workingFolder` (which ends in
// a separator) on a worker thread and waits for it. A missing entry is not
// reported: it shows later as a missing expanded file. A member whose stored
// name is not a plain file name writes nothing and the user is told, once per
// entry in `told`. Damaged compressed data throws std::runtime_error naming
// the entry.
void ExpandEntry(const QString& workingFolder, const QString& name, TToldEntries& told);
// The same for one expansion on its own: the user is told every time.
void ExpandEntry(const QString& workingFolder, const QString& name);

// The same, handing the message about an unsafe stored name to `message`;
// answers the worker's ErrorCode.
std::int32_t ExpandEntry(
    const QString& workingFolder, const QString& name, const std::function<void(const QString&)>& message);

bool FileOrFolderExists(const QString& path);
// Nanoseconds since the Unix epoch; 0 for a folder or a missing path.
std::int64_t GetFileWriteTime(const QString& path);
// Answers 0 or the system error code.
int SetFileWriteTime(const QString& path, std::int64_t time);
