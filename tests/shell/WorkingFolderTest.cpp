/*
 * Checks that PrepareWorkingFolder makes a new folder under a base path, named with the prefix
 * quirn-, with mode 0700 and returned with a trailing slash, and that it throws when the base is
 * missing. Also checks that RemoveFolder deletes a planted symbolic link without touching its
 * target.
 */
#include "shell/WorkingFolder.h"

#include "tests/shell/BookFixtures.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// lstat reports a link itself rather than following it. The mask keeps the permission and special
// bits and drops the file-type bits. If lstat fails, the zeroed stat gives mode 0.
mode_t ModeOf(const QString& path)
{
    struct stat st { };
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 07777;
}

TEST(WorkingFolder, EachBookGetsAFreshPrivateFolder)
{
    QTemporaryDir temp;
    const QString first = PrepareWorkingFolder(temp.path());
    // A base with a trailing slash must still give a single slash before quirn-, and two calls on
    // one base must give different folders.
    const QString second = PrepareWorkingFolder(temp.path() + "/");
    for (const QString& folder : {first, second}) {
        EXPECT_TRUE(folder.startsWith(temp.path() + "/quirn-")) << folder.toStdString();
        EXPECT_TRUE(folder.endsWith('/')) << folder.toStdString();
        // chopped(1) drops the trailing slash before the mode is read.
        EXPECT_EQ(ModeOf(folder.chopped(1)), mode_t(0700)) << folder.toStdString();
    }
    EXPECT_NE(first, second);
}

TEST(WorkingFolder, AFolderThatCannotBeMadeIsReported)
{
    QTemporaryDir temp;
    try {
        PrepareWorkingFolder(temp.path() + "/missing");
        FAIL() << "a folder was made below a missing one";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot be made"), std::string::npos) << e.what();
    }
}

// Removal deletes a link planted in the folder, never what it points at.
TEST(WorkingFolder, RemovalDeletesLinksNotTheirTargets)
{
    QTemporaryDir temp;
    QTemporaryDir elsewhere;
    const QString outside = elsewhere.path() + "/keep.txt";
    BookFixtures::WriteFile(outside, "not the book's");
    const QString folder = PrepareWorkingFolder(temp.path());
    BookFixtures::WriteFile(folder + "cover.seb", "a page");
    ASSERT_TRUE(QFile::link(outside, folder + "link.seb"));
    EXPECT_TRUE(RemoveFolder(folder));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QFile::exists(outside));
}

}  // namespace
