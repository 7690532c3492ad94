#pragma once
// Where a book's runtime is unpacked, and whether an unpacked runtime may be
// run. The cache folder CACHE/quirn/ID is trusted only when it is a real
// folder of the user's own, mode 0700, holding exactly the manifest's files,
// each owned by the user, with the manifest's mode, size and hash, in
// sub-folders nobody else may write.

#include "portable/RuntimeArchive.h"

#include <string>

#include <sys/types.h>

// $XDG_CACHE_HOME when it is an absolute path, else $HOME/.cache; empty when
// neither is known.
std::string CacheHome(const char* xdgCacheHome, const char* home);

enum class FolderTrust { Missing, Trusted, Untrusted };

FolderTrust CheckRuntimeFolder(const std::string& folder, const RuntimeManifest& manifest, uid_t user);

struct PreparedRuntime {
    std::string Folder;
    bool Temporary = false;  // a private folder to remove when the book ends
};

// The runtime of `location`, checked or freshly unpacked: in
// CACHEHOME/quirn/ID when that can be written (unpacked beside and renamed
// into place, an untrusted folder replaced), else in a private folder
// quirn-runtime-XXXXXX under `tempDir`. Throws ERuntime when neither works
// or the runtime is damaged.
PreparedRuntime PrepareRuntime(
    int bookFd, const RuntimeLocation& location, const std::string& cacheHome, const std::string& tempDir, uid_t user);

// Removes `folder` and everything in it, without following links.
void RemoveTree(const std::string& folder);
