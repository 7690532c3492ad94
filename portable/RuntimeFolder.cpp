/*
 * Decides where an unpacked runtime lives and whether a copy already there may be used.
 * PrepareRuntime first tries a per-user cache folder named after the manifest's Id.
 * CheckRuntimeFolder accepts an existing copy only if its owner, modes, set of files, sizes and
 * hashes all match. Otherwise the runtime is unpacked into a hidden sibling folder and renamed
 * into place. Copies that fail the check are renamed aside and removed. When the cache cannot be
 * used for reasons other than damage, the runtime goes into a private folder under tempDir,
 * returned with its second field true.
 */
#include "portable/RuntimeFolder.h"

#include "portable/Hash64.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Owns one descriptor and closes it on destruction; a negative value holds none.
class Fd {
public:
    explicit Fd(int fd) : FFd(fd) { }
    ~Fd()
    {
        if (FFd >= 0)
            ::close(FFd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    [[nodiscard]] int Get() const { return FFd; }
    [[nodiscard]] bool Valid() const { return FFd >= 0; }

private:
    int FFd;
};

// Hashes the whole file through a read-only mapping. Size 0 skips mapping, since a zero-length
// mmap fails, and compares against the hash of no bytes.
bool HashMatches(int fd, std::uint64_t size, std::uint64_t expected)
{
    Hash64 hash;
    if (size > 0) {
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (map == MAP_FAILED)
            return false;
        hash.Add(map, size);
        ::munmap(map, size);
    }
    return hash.Digest() == expected;
}

// Walks the folder `dirFd` (whose path from the runtime's top is `prefix`),
// crossing off the files it finds from `expected`. False at the first thing
// that is not as the manifest says.
bool FolderMatches(
    int dirFd, const std::string& prefix, std::map<std::string, const RuntimeFile*>& expected, uid_t user)
{
    // fdopendir takes over the descriptor and closedir closes it, so a duplicate keeps the
    // caller's dirFd open. A failed dup makes fdopendir fail too.
    DIR* dir = ::fdopendir(::dup(dirFd));
    if (!dir)
        return false;
    bool ok = true;
    while (ok) {
        // Cleared so that a null readdir can be told apart: end of listing leaves errno 0, while
        // an error sets it.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            ok = errno == 0;
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == "..")
            continue;
        const std::string path = prefix + name;
        struct stat st { };
        // AT_SYMLINK_NOFOLLOW describes a symlink itself, so a link fails the S_ISREG test below
        // instead of being followed. Any entry owned by another user fails at once.
        if (::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != user) {
            ok = false;
        } else if (S_ISDIR(st.st_mode)) {
            const Fd sub(::openat(dirFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            // A subfolder must not be writable by group or others. The recursion crosses off
            // entries from the same map.
            ok = (st.st_mode & 022) == 0 && sub.Valid() && FolderMatches(sub.Get(), path + "/", expected, user);
        } else {
            // Extra files, non-regular entries, and wrong modes or sizes fail before any hashing.
            // Mode is compared with its permission and special bits only.
            const auto it = expected.find(path);
            if (!S_ISREG(st.st_mode) || it == expected.end() || (st.st_mode & 07777) != it->second->Mode
                || static_cast<std::uint64_t>(st.st_size) != it->second->Size) {
                ok = false;
            } else {
                const Fd file(::openat(dirFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
                ok = file.Valid() && HashMatches(file.Get(), it->second->Size, it->second->Hash);
                // Matched entries are removed, so whatever is left after the walk is a missing
                // file.
                expected.erase(it);
            }
        }
    }
    ::closedir(dir);
    return ok;
}

// "/c/quirn/abc" with ".unpack-" gives "/c/quirn/.abc.unpack-XXXXXX". With no slash, rfind's npos
// + 1 wraps to 0 and the whole name is used.
std::string UniqueBeside(const std::string& folder, const char* what)
{
    const auto slash = folder.rfind('/');
    return folder.substr(0, slash + 1) + "." + folder.substr(slash + 1) + what + "XXXXXX";
}

// Moves an untrusted folder out of the way (within its parent: a folder of
// someone else's may not move elsewhere) and removes what we may.
void Discard(const std::string& folder)
{
    struct stat st { };
    // Anything that is not a folder, including a symlink, is simply unlinked.
    if (::lstat(folder.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
        ::unlink(folder.c_str());
        return;
    }
    std::string aside = UniqueBeside(folder, ".untrusted-");
    // mkdtemp reserves a unique empty folder, which rename may replace with the untrusted one. If
    // the rename fails, the empty placeholder is removed again.
    if (::mkdtemp(aside.data()) == nullptr)
        return;
    if (::rename(folder.c_str(), aside.c_str()) != 0) {
        ::rmdir(aside.c_str());
        return;
    }
    RemoveTree(aside);
}

// Unpacks into a fresh private folder made from `pattern` (ending XXXXXX).
std::string UnpackInto(std::string pattern, int bookFd, const RuntimeLocation& location)
{
    // mkdtemp creates the folder with mode 0700, the mode CheckRuntimeFolder requires of a cached
    // copy.
    if (::mkdtemp(pattern.data()) == nullptr)
        throw ERuntime(ERuntime::Kind::CannotWrite, "cannot make " + pattern + ": " + std::strerror(errno));
    try {
        const Fd dir(::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!dir.Valid())
            throw ERuntime(ERuntime::Kind::CannotWrite, "cannot open " + pattern + ": " + std::strerror(errno));
        UnpackRuntime(bookFd, location, dir.Get());
    } catch (...) {
        // Any failure, including one thrown by UnpackRuntime, removes the partial tree before
        // rethrowing.
        RemoveTree(pattern);
        throw;
    }
    return pattern;
}

// The folder CACHEHOME/quirn, made when missing; empty unless it is the user's
// own and nobody else may write into it.
std::string CacheRoot(const std::string& cacheHome, uid_t user)
{
    // The mkdir results are ignored; the lstat check below decides whether the root is usable.
    if (cacheHome.empty())
        return {};
    ::mkdir(cacheHome.c_str(), 0700);
    const std::string root = cacheHome + "/quirn";
    ::mkdir(root.c_str(), 0700);
    struct stat st { };
    // lstat refuses a symlink in the root's place. The root must be the user's own folder,
    // writable by nobody else, and enterable and writable by this process.
    if (::lstat(root.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != user || (st.st_mode & 022) != 0
        || ::access(root.c_str(), W_OK | X_OK) != 0)
        return {};
    return root;
}

std::string CachedRuntime(const std::string& root, int bookFd, const RuntimeLocation& location, uid_t user)
{
    // Named by the manifest's Id, so runtimes with different manifests get different folders.
    const std::string folder = root + "/" + location.Manifest.Id();
    // Two passes: when the rename loses a race, the second pass checks the folder another start
    // put in place.
    for (int attempt = 0; attempt < 2; ++attempt) {
        switch (CheckRuntimeFolder(folder, location.Manifest, user)) {
        case FolderTrust::Trusted:
            return folder;
        case FolderTrust::Untrusted:
            Discard(folder);
            break;
        case FolderTrust::Missing:
            break;
        }
        const std::string fresh = UnpackInto(UniqueBeside(folder, ".unpack-"), bookFd, location);
        // rename onto an existing non-empty folder fails, so a copy already put in place by
        // another start is left as it is.
        if (::rename(fresh.c_str(), folder.c_str()) == 0)
            return folder;
        // Another start of a book put one there first: check that one.
        RemoveTree(fresh);
    }
    throw ERuntime(ERuntime::Kind::CannotWrite, "cannot put the runtime in place at " + folder);
}

}  // namespace

// Only absolute paths count: a relative XDG_CACHE_HOME falls back to HOME, so "/home/u" gives
// "/home/u/.cache"; neither usable gives an empty string.
std::string CacheHome(const char* xdgCacheHome, const char* home)
{
    if (xdgCacheHome && xdgCacheHome[0] == '/')
        return xdgCacheHome;
    if (home && home[0] == '/')
        return std::string(home) + "/.cache";
    return {};
}

FolderTrust CheckRuntimeFolder(const std::string& folder, const RuntimeManifest& manifest, uid_t user)
{
    // O_NOFOLLOW makes a symlink at the folder's name fail to open, so it is judged by the lstat
    // below.
    const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!dir.Valid()) {
        struct stat st { };
        // Missing only when nothing at all has that name; anything else that cannot be opened as a
        // folder is Untrusted.
        return ::lstat(folder.c_str(), &st) != 0 && errno == ENOENT ? FolderTrust::Missing : FolderTrust::Untrusted;
    }
    struct stat st { };
    // The mode must be exactly 0700, as mkdtemp made it.
    if (::fstat(dir.Get(), &st) != 0 || st.st_uid != user || (st.st_mode & 07777) != 0700)
        return FolderTrust::Untrusted;
    std::map<std::string, const RuntimeFile*> expected;
    for (const RuntimeFile& file : manifest.Files)
        expected.emplace(file.Path, &file);
    // Trusted needs both a clean walk and every listed file found.
    return FolderMatches(dir.Get(), "", expected, user) && expected.empty() ? FolderTrust::Trusted
                                                                            : FolderTrust::Untrusted;
}

PreparedRuntime PrepareRuntime(
    int bookFd, const RuntimeLocation& location, const std::string& cacheHome, const std::string& tempDir, uid_t user)
{
    // A Damaged error is rethrown because unpacking the same book elsewhere would fail the same
    // way.
    if (const std::string root = CacheRoot(cacheHome, user); !root.empty()) {
        try {
            return {CachedRuntime(root, bookFd, location, user), false};
        } catch (const ERuntime& e) {
            if (e.What() == ERuntime::Kind::Damaged)
                throw;
            // The cache cannot take it (full, read-only): try the private folder.
        }
    }
    return {UnpackInto(tempDir + "/quirn-runtime-XXXXXX", bookFd, location), true};
}

// Removes what it can and ignores failures. Names are collected before any unlinking so the
// listing is not changed while being read.
void RemoveTree(const std::string& folder)
{
    const Fd dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (dir.Valid()) {
        if (DIR* listing = ::fdopendir(::dup(dir.Get()))) {
            std::vector<std::string> names;
            while (const dirent* entry = ::readdir(listing)) {
                const std::string name = entry->d_name;
                if (name != "." && name != "..")
                    names.push_back(name);
            }
            ::closedir(listing);
            for (const std::string& name : names) {
                // unlinkat refuses folders with EISDIR on Linux (EPERM elsewhere), and those are
                // removed by recursing.
                if (::unlinkat(dir.Get(), name.c_str(), 0) != 0 && (errno == EISDIR || errno == EPERM))
                    RemoveTree(folder + "/" + name);
            }
        }
    }
    ::rmdir(folder.c_str());
}
