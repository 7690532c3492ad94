#pragma once

#include <QString>

#include <cstdint>

// File services of the operating system as the reader needs them.

// The user's temporary folder (QDir::tempPath, so TMPDIR is honoured), always
// ending in a path separator.
QString TempFolder();

// Full path of the running program's own file.
QString OwnProgramPath();

// Read-only is the owner's write bit being clear.
bool IsReadOnly(const QString& path);
bool SetReadOnly(const QString& path, bool readOnly);

// Last-write time as nanoseconds since the Unix epoch; 0 for a folder or a
// missing path.
std::int64_t FileWriteTime(const QString& path);
// Answers 0 on success or the errno of the failure.
int SetFileWriteTimeNs(const QString& path, std::int64_t time);

// Linux names are case-sensitive but book files are named without regard to
// case: answers the path of the entry of `folder` whose name equals `name`
// ignoring case (an exact match wins), or the empty text when there is none.
QString FindFileIgnoringCase(const QString& folder, const QString& name);
