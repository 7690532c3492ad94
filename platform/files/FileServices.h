#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// File services of the operating system as the reader needs them.

// The user's temporary folder (QDir::tempPath, so TMPDIR is honoured), always
// ending in a path separator.
QString TempFolder();

// Full path of the running program's own file.
QString OwnProgramPath();

// Read-only is the owner's write bit being clear.
bool IsReadOnly(const QString& path);
bool SetReadOnly(const QString& path, bool readOnly);

// A file's attributes are its permission bits here; nullopt when the path
// does not exist.
std::optional<unsigned> FileAttributes(const QString& path);
bool SetFileAttributes(const QString& path, unsigned attributes);

// Last-write time as nanoseconds since the Unix epoch; 0 for a folder or a
// missing path.
std::int64_t FileWriteTime(const QString& path);
// Opens the file for writing and sets its last-write time. Answers 0 on
// success or the errno of the failure (the open's errno when it cannot be
// opened).
int SetFileWriteTimeNs(const QString& path, std::int64_t time);

// Linux names are case-sensitive but book files are named without regard to
// case: answers the path of the entry of `folder` whose name equals `name`
// ignoring case (an exact match wins), or the empty text when there is none.
QString FindFileIgnoringCase(const QString& folder, const QString& name);
// The path to open or write for `name` in `folder`: the entry that
// FindFileIgnoringCase finds, or `folder` + "/" + `name` when there is none.
QString PathInFolder(const QString& folder, const QString& name);
