/*
 * Tests the file helpers against a real temporary folder. It covers the temp folder taken from
 * TMPDIR, the running program's path, case-insensitive name lookup, the owner write bit as the
 * read-only flag, and nanosecond write times. Each test makes its own QTemporaryDir, so the files
 * it creates go away with it. The TMPDIR test restores the environment before it checks anything.
 */
#include "platform/files/FileServices.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

namespace {

void Touch(const QString& path)
{
    QFile file(path);
    // ASSERT in a void helper only returns from Touch, so the calling test goes on after a
    // failure. The file is created empty and closed when file goes out of scope.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(FileServices, TempFolderFollowsTmpdirAndEndsWithASeparator)
{
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("TMPDIR");
    const bool hadTmpdir = qEnvironmentVariableIsSet("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(dir.path()));
    // TempFolder is read while TMPDIR points at dir. The variable is restored before any
    // expectation can stop the test.
    const QString folder = TempFolder();
    if (hadTmpdir)
        qputenv("TMPDIR", saved);
    else
        qunsetenv("TMPDIR");
    EXPECT_EQ(folder, dir.path() + "/");
}

TEST(FileServices, OwnProgramPathIsTheRunningProgram)
{
    EXPECT_EQ(QFileInfo(OwnProgramPath()).canonicalFilePath(),
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
}

struct LookupCase {
    const char* Asked;
    const char* Found;  // "" when nothing matches
};

class CaseInsensitiveLookup : public ::testing::TestWithParam<LookupCase> { };

TEST_P(CaseInsensitiveLookup, FindsTheFileWhateverTheCaseAndPrefersAnExactMatch)
{
    QTemporaryDir dir;
    // Page.seb and page.seb both exist, so a lookup for either one shows that an exact match wins
    // over a case-insensitive one.
    for (const char* name : {"BookTurn.wav", "click.wav", "Page.seb", "page.seb"})
        Touch(dir.filePath(name));
    const QString asked = QString::fromLatin1(GetParam().Asked);
    const QString found = FindFileIgnoringCase(dir.path(), asked);
    // An empty Found means no match, which is expected as a null QString.
    const QString expected = *GetParam().Found ? dir.filePath(GetParam().Found) : QString();
    EXPECT_EQ(found, expected);
    // A name nobody has yet is made as asked.
    EXPECT_EQ(PathInFolder(dir.path(), asked), *GetParam().Found ? expected : dir.filePath(asked));
}

INSTANTIATE_TEST_SUITE_P(Names, CaseInsensitiveLookup,
    ::testing::Values(LookupCase{"bookturn.wav", "BookTurn.wav"}, LookupCase{"CLICK.WAV", "click.wav"},
        LookupCase{"page.seb", "page.seb"}, LookupCase{"Page.seb", "Page.seb"}, LookupCase{"missing.wav", ""}));

TEST(FileServices, ReadOnlyIsTheOwnerWriteBit)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("f");
    Touch(file);
    // The modes are octal. Setting read-only clears only the owner write bit, turning 0664 into
    // 0464 while group write stays.
    ASSERT_TRUE(SetFileAttributes(file, 0664));
    EXPECT_FALSE(IsReadOnly(file));
    ASSERT_TRUE(SetReadOnly(file, true));
    EXPECT_TRUE(IsReadOnly(file));
    EXPECT_EQ(FileAttributes(file), 0464u);
    ASSERT_TRUE(SetReadOnly(file, false));
    EXPECT_EQ(FileAttributes(file), 0664u);
    EXPECT_FALSE(SetReadOnly(dir.filePath("none"), true));
    EXPECT_EQ(FileAttributes(dir.filePath("none")), std::nullopt);
}

TEST(FileServices, WriteTimeKeepsNanosecondsAndIsZeroForFoldersAndMissingPaths)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("f");
    Touch(file);
    // Both times end in nonzero nanosecond digits, so rounding to microseconds or seconds would
    // change them.
    for (const std::int64_t time : {std::int64_t(1'600'000'000'123'456'789), std::int64_t(86'400'000'000'001)}) {
        ASSERT_EQ(SetFileWriteTimeNs(file, time), 0);
        EXPECT_EQ(FileWriteTime(file), time);
    }
    // A folder and a missing path both read as 0. Setting the time on a missing path returns the
    // errno value ENOENT.
    EXPECT_EQ(FileWriteTime(dir.path()), 0);
    EXPECT_EQ(FileWriteTime(dir.filePath("none")), 0);
    EXPECT_EQ(SetFileWriteTimeNs(dir.filePath("none"), 1), ENOENT);
}

}  // namespace
