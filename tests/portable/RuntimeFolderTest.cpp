/*
 * Tests the preparation of an unpacked runtime. The fixture writes a book holding the sample
 * runtime, opens it, locates the runtime, and derives the cached folder cache/quirn/<manifest id>.
 * The tests check four things: Prepare unpacks once with 0700 folders and reuses the result; any
 * tampering makes CheckRuntimeFolder answer Untrusted, and the next Prepare replaces the folder;
 * without a usable cache a private folder under FTmp is used; damaged compressed data throws
 * ERuntime and leaves no folder. Separate tests cover the cache-home choice, reading glibc version
 * tags, and choosing the loader and library path.
 */
#include "portable/RuntimeFolder.h"
#include "portable/HostSystem.h"
#include "portable/LaunchCommand.h"
#include "tests/portable/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A book with the sample runtime, its location read, and a cache home.
class RuntimeFolder : public ::testing::Test {
protected:
    // Members are built in declaration order, so FTemp exists before its path is used, FBook is
    // open before LocateRuntime reads it, and FLocation is filled before FCached takes its id;
    // reordering the fields would break this chain.
    RuntimeFolder()
        : FBook(OpenForReading(WriteBook(FTemp.Path(), SampleRuntime(FTemp.Path())))), FLocation(LocateRuntime(FBook)),
          FCache(FTemp.Path() + "/cache"), FTmp(FTemp.Path() + "/tmp"),
          FCached(FCache + "/quirn/" + FLocation.Manifest.Id())
    {
        // Only the temporary parent is made here; the cache folders are left for PrepareRuntime to
        // create.
        fs::create_directories(FTmp);
    }
    // The descriptor is closed in the destructor body, before FTemp is destroyed and its folder
    // removed.
    ~RuntimeFolder() override { ::close(FBook); }

    // The effective user id is the owner that the unpacked folder must belong to.
    PreparedRuntime Prepare() { return PrepareRuntime(FBook, FLocation, FCache, FTmp, ::geteuid()); }
    FolderTrust Trust(const std::string& folder) { return CheckRuntimeFolder(folder, FLocation.Manifest, ::geteuid()); }

    TempFolder FTemp;
    int FBook;
    RuntimeLocation FLocation;
    std::string FCache;
    std::string FTmp;
    std::string FCached;
};

// A path that cannot be stat'ed gives 0, so a missing file never matches a real inode.
ino_t InodeOf(const std::string& path)
{
    struct stat st { };
    return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

TEST_F(RuntimeFolder, IsUnpackedOnceIntoTheCacheAndReused)
{
    EXPECT_EQ(Trust(FCached), FolderTrust::Missing);
    const PreparedRuntime first = Prepare();
    EXPECT_EQ(first.Folder, FCached);
    EXPECT_FALSE(first.Temporary);
    EXPECT_EQ(Trust(FCached), FolderTrust::Trusted);
    struct stat st { };
    ASSERT_EQ(::stat(FCached.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);
    ASSERT_EQ(::stat((FCache + "/quirn").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0700u);

    const ino_t unpacked = InodeOf(FCached + "/bin/quirn");
    const PreparedRuntime second = Prepare();
    EXPECT_EQ(second.Folder, FCached);
    // An unchanged inode shows that the second call reused the folder rather than unpacking it
    // again.
    EXPECT_EQ(InodeOf(FCached + "/bin/quirn"), unpacked) << "unpacked again";
    // Nothing is left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(FCache + "/quirn"), fs::directory_iterator()), 1);
}

struct Tampering {
    const char* Label;
    std::function<void(const std::string& folder)> Change;
};

// Each change makes the folder untrusted, and the next start replaces it with
// a fresh, trusted unpack.
TEST_F(RuntimeFolder, ChangedFolderIsNotTrustedAndIsReplaced)
{
    // Each change is applied to a trusted folder, and each one must be caught on its own.
    const std::vector<Tampering> changes{
        {"ChangedByte",
            [](const std::string& f) {
                std::string bytes = ReadFile(f + "/lib/libone.so.1");
                // Flipping the low bit of the fifth byte keeps the size the same, so only the
                // contents differ; "the first library" is long enough for index 4.
                bytes[4] ^= 1;
                WriteFile(f + "/lib/libone.so.1", bytes);
            }},
        {"ExtraFile", [](const std::string& f) { WriteFile(f + "/lib/libextra.so", "planted"); }},
        {"ExtraFolder", [](const std::string& f) { WriteFile(f + "/plugins/platforms/libplanted.so", "planted"); }},
        {"MissingFile", [](const std::string& f) { fs::remove(f + "/lib/empty"); }},
        {"FolderMode", [](const std::string& f) { ::chmod(f.c_str(), 0755); }},
        {"FileMode", [](const std::string& f) { ::chmod((f + "/lib/libone.so.1").c_str(), 0666); }},
        {"SubfolderWritable", [](const std::string& f) { ::chmod((f + "/lib/sub").c_str(), 0777); }},
        {"FileIsLink",
            [](const std::string& f) {
                fs::rename(f + "/lib/libone.so.1", f + "/lib/real");
                // The link target is relative, so it resolves to the moved file inside lib.
                fs::create_symlink("real", f + "/lib/libone.so.1");
            }},
        {"FolderIsLink",
            [](const std::string& f) {
                fs::rename(f, f + ".real");
                // The folder is moved aside and its path becomes a symlink to it; the ".real" copy
                // is removed at the end of the loop.
                fs::create_directory_symlink(f + ".real", f);
            }},
        {"NotAFolder",
            [](const std::string& f) {
                RemoveTree(f);
                WriteFile(f, "a file");
            }},
    };
    // Each pass starts with a Prepare, so the folder left behind by the previous pass is trusted
    // again before the next change.
    for (const Tampering& change : changes) {
        ASSERT_EQ(Prepare().Folder, FCached);
        change.Change(FCached);
        EXPECT_EQ(Trust(FCached), FolderTrust::Untrusted) << change.Label;
        EXPECT_EQ(Prepare().Folder, FCached) << change.Label;
        EXPECT_EQ(Trust(FCached), FolderTrust::Trusted) << change.Label;
        RemoveTree(FCached + ".real");
    }
}

// Only root can give a folder away; elsewhere the ownership check is covered
// by the end-to-end tests, which run as an ordinary user.
TEST_F(RuntimeFolder, FolderOfAnotherUserIsNotTrusted)
{
    // Only root may chown a folder to another user.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a folder to another user";
    ASSERT_EQ(Prepare().Folder, FCached);
    ASSERT_EQ(::chown(FCached.c_str(), 65534, 65534), 0);
    EXPECT_EQ(Trust(FCached), FolderTrust::Untrusted);
    // The folder goes back to root so that, in the second check, only the file's owner is wrong.
    ASSERT_EQ(::chown(FCached.c_str(), 0, 0), 0);
    ASSERT_EQ(::chown((FCached + "/lib/libone.so.1").c_str(), 65534, 65534), 0);
    EXPECT_EQ(Trust(FCached), FolderTrust::Untrusted);
}

// No cache to write: a private folder under the temporary folder, of its own
// each time.
TEST_F(RuntimeFolder, WithoutCacheUnpacksIntoAPrivateFolder)
{
    WriteFile(FTemp.Path() + "/file", "not a folder");
    // The first cache path lies under a regular file and so cannot be made; the second is empty.
    // Both must fall back to a folder under FTmp.
    for (const std::string& cache : {FTemp.Path() + "/file/cache", std::string()}) {
        const PreparedRuntime prepared = PrepareRuntime(FBook, FLocation, cache, FTmp, ::geteuid());
        EXPECT_TRUE(prepared.Temporary);
        EXPECT_EQ(fs::path(prepared.Folder).parent_path(), fs::path(FTmp));
        EXPECT_EQ(Trust(prepared.Folder), FolderTrust::Trusted);
        RemoveTree(prepared.Folder);
        EXPECT_FALSE(fs::exists(prepared.Folder));
    }
    // A cache folder that is not the user's own is not written into.
    fs::create_directories(FCache + "/quirn");
    ::chmod((FCache + "/quirn").c_str(), 0777);
    // A quirn folder with mode 0777 is not trusted for writing, so Prepare unpacks into a
    // temporary folder and never creates the cached path.
    EXPECT_TRUE(Prepare().Temporary);
    EXPECT_FALSE(fs::exists(FCached));
}

TEST(RuntimeCache, FollowsXdgCacheHomeElseHome)
{
    // An absolute XDG value is used as it stands; a relative or null value falls back to HOME plus
    // "/.cache"; an empty value with no HOME gives an empty result.
    EXPECT_EQ(CacheHome("/x/cache", "/home/r"), "/x/cache");
    EXPECT_EQ(CacheHome("relative", "/home/r"), "/home/r/.cache");
    EXPECT_EQ(CacheHome(nullptr, "/home/r"), "/home/r/.cache");
    EXPECT_EQ(CacheHome("", nullptr), "");
}

// A damaged runtime leaves nothing behind in the cache.
TEST(RuntimeCache, DamagedRuntimeLeavesNoFolder)
{
    const TempFolder temp;
    std::string runtime = SampleRuntime(temp.Path());
    // Flipping bit 0x40 of one byte inside the compressed contents is expected to make unpacking
    // fail.
    runtime[CompressedByte(runtime)] ^= 0x40;
    const int fd = OpenForReading(WriteBook(temp.Path(), runtime));
    const std::string cache = temp.Path() + "/cache";
    EXPECT_THROW(PrepareRuntime(fd, LocateRuntime(fd), cache, temp.Path(), ::geteuid()), ERuntime);
    ::close(fd);
    // The quirn folder exists but is empty, so any partial unpack was removed.
    EXPECT_TRUE(fs::is_empty(cache + "/quirn"));
}

TEST(HostSystem, ReadsTheHighestVersionTag)
{
    const TempFolder temp;
    const std::string library = temp.Path() + "/libc.so.6";
    // The explicit length keeps the embedded null bytes, so the file holds several separate tags
    // behind the ELF magic.
    WriteFile(library,
        std::string("\x7f"
                    "ELF GLIBC_2.2.5\0GLIBC_2.36\0GLIBC_2.4\0GLIBC_2.99x\0GLIBC_PRIVATE\0",
            60));
    EXPECT_EQ(HighestVersionTag(library, "GLIBC_2."), 36);
    EXPECT_EQ(HighestVersionTag(library, "GLIBCXX_3.4."), -1);
    EXPECT_EQ(HighestVersionTag(temp.Path() + "/none", "GLIBC_2."), -1);
    EXPECT_EQ(MinorVersion("2.36"), 36);
    // "2" has no minor part, so the result is -1.
    EXPECT_EQ(MinorVersion("2"), -1);
}

struct HostCase {
    const char* Label;
    HostLibraries Host;
    const char* Loader;
    const char* Libraries;
};

TEST(LaunchCommand, PicksTheLoaderAndLibrariesForTheHost)
{
    RuntimeManifest manifest;
    manifest.Glibc = "2.36";
    // With a manifest glibc of 2.36, the expected rows follow a pattern. A host minor of 36 or
    // above with a loader keeps the host loader. A second value of 28 or -1, below the 30 passed
    // in, adds lib-cxx. An older glibc or no loader switches to the bundled loader with all four
    // folders.
    const std::vector<HostCase> cases{
        {"NewerHost", {41, 33, true}, HostLoader, "/r/lib"},
        {"SameHost", {36, 30, true}, HostLoader, "/r/lib"},
        {"OlderCxx", {36, 28, true}, HostLoader, "/r/lib:/r/lib-cxx"},
        {"NoCxx", {36, -1, true}, HostLoader, "/r/lib:/r/lib-cxx"},
        {"OlderGlibc", {31, 28, true}, "/r/glibc/ld-linux-x86-64.so.2", "/r/glibc:/r/lib:/r/lib-cxx:/r/lib-old-host"},
        {"NoLoader", {41, 33, false}, "/r/glibc/ld-linux-x86-64.so.2", "/r/glibc:/r/lib:/r/lib-cxx:/r/lib-old-host"},
    };
    for (const HostCase& c : cases) {
        // The argument vector is the loader, --library-path with the joined folders, the runtime's
        // bin/quirn, the passed arguments, then the book path.
        const LaunchCommand command = MakeLaunchCommand("/r", manifest, c.Host, 30, {"-x"}, "/books/b");
        EXPECT_EQ(command.Loader, c.Loader) << c.Label;
        EXPECT_EQ(command.Arguments,
            (std::vector<std::string>{c.Loader, "--library-path", c.Libraries, "/r/bin/quirn", "-x", "/books/b"}))
            << c.Label;
    }
}

}  // namespace
