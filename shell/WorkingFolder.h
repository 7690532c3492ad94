#pragma once
// The working folder that receives the book's files.

#include <QString>

// The folder name below the temporary folder.
inline constexpr char WorkingFolderName[] = "quirn";

// Answers `tempFolder` + "quirn" + "/", creating the folder with mode 0700 when
// it is missing. The temporary folder is shared with other users, so a folder
// of that name that is a symbolic link, not a folder, or owned by someone
// else is refused with std::runtime_error.
QString PrepareWorkingFolder(const QString& tempFolder);
// The same below TempFolder().
QString PrepareWorkingFolder();

class QByteArray;

// True when `name` may be written into the working folder: not empty, not
// "." or "..", and holding no "/", "\" or NUL byte. Names stored in a book
// (payload entries, gzip FNAME fields) come from outside and pass this first.
bool IsPlainFileName(const QByteArray& name);

// `name` for a message: printable ASCII as is, every other byte as \xNN.
QString PrintableName(const QByteArray& name);
