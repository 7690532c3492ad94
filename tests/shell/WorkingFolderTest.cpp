#include "shell/WorkingFolder.h"

#include "tests/shell/BookFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

mode_t ModeOf(const QString& path)
{
    struct stat st {};
    EXPECT_EQ(::lstat(QFile::encodeName(path).constData(), &st), 0);
    return st.st_mode & 07777;
}

TEST(WorkingFolder, IsCreatedPrivateAndReusedWithATrailingSeparator)
{
    QTemporaryDir temp;
    const QString folder = PrepareWorkingFolder(temp.path());
    EXPECT_EQ(folder, temp.path() + "/quirn/");
    EXPECT_EQ(ModeOf(temp.path() + "/quirn"), mode_t(0700));
    BookFixtures::WriteFile(folder + "left.ebp", "from an earlier run");
    EXPECT_EQ(PrepareWorkingFolder(temp.path() + "/"), folder);
    EXPECT_TRUE(QFile::exists(folder + "left.ebp"));
}

TEST(WorkingFolder, SymbolicLinkIsRefused)
{
    QTemporaryDir temp;
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), temp.path() + "/quirn"));
    try {
        PrepareWorkingFolder(temp.path());
        FAIL() << "a symbolic link was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("symbolic link"), std::string::npos) << e.what();
    }
}

TEST(WorkingFolder, PlainFileIsRefused)
{
    QTemporaryDir temp;
    BookFixtures::WriteFile(temp.path() + "/quirn", "not a folder");
    EXPECT_THROW(PrepareWorkingFolder(temp.path()), std::runtime_error);
}

TEST(WorkingFolder, FolderOfAnotherUserIsRefused)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a folder to another user needs root";
    QTemporaryDir temp;
    const QByteArray folder = QFile::encodeName(temp.path() + "/quirn");
    ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
    ASSERT_EQ(::chown(folder.constData(), 65534, 65534), 0);
    try {
        PrepareWorkingFolder(temp.path());
        FAIL() << "another user's folder was accepted";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("another user"), std::string::npos) << e.what();
    }
}

} // namespace
