#pragma once
// The working folder that receives the book's files.

#include <QString>

// How the name of every book's folder below the temporary folder begins.
inline constexpr char WorkingFolderPrefix[] = "quirn-";

// Creates a fresh folder for one running book below `tempFolder`: its name is
// "quirn-" and six random characters, it is made in one step with mode 0700
// (so no other user, and no other book, can have made or planted it), and
// its path is answered with a trailing separator. Throws std::runtime_error
// when no folder can be made there.
QString PrepareWorkingFolder(const QString& tempFolder);
// The same below TempFolder().
QString PrepareWorkingFolder();

// Deletes the files of `Dir` (a deletion that fails stops it) and then the
// folder; answers whether the folder is gone. Links are removed, never
// followed.
bool RemoveFolder(const QString& Dir);
