#pragma once
// The copy and gunzip worker threads and the file-time routines.

#include <QString>

#include <cstdint>

// Expands the compressed entry `name` + ".ebp" of `workingFolder` (which ends in
// a separator) on a worker thread and waits for it. Errors are not reported:
// they show later as a missing or unusable expanded file.
void ExpandEntry(const QString& workingFolder, const QString& name);

bool FileOrFolderExists(const QString& path);
std::int64_t GetFileWriteTime(const QString& path);
int SetFileWriteTime(const QString& path, std::int64_t time);
