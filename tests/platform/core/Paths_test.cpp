/*
 * Checks where application data goes and how a private folder is created, using a TempHome in each
 * test so that paths are built under a temporary home. The folder tests compare both the returned
 * result and the state on disk, including permission bits read through stat.
 */
#include "platform/core/Paths.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace {
unsigned modeOf(const QString &path)
{
    // The mask keeps the permission bits plus setuid, setgid and sticky. A failed stat gives ~0u,
    // which no masked value can equal, so a missing path never passes a mode comparison.
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : ~0u;
}
} // namespace

TEST(PathsTest, DataFolderFollowsXdgDataHome)
{
    TempHome home;
    EXPECT_EQ(Paths::applicationDataFolder(), home.dataHome() + "/Tessaloom");
    // Asking for the folder's path must not create it.
    EXPECT_FALSE(QFileInfo::exists(Paths::applicationDataFolder()));
}

TEST(PathsTest, PrivateFolderIsMadeWithParentsAndMode0700)
{
    TempHome home;
    const QString folder = home.path() + "/a/b/Tessaloom";
    ASSERT_EQ(Paths::makePrivateFolder(folder), Paths::FolderResult::Ready);
    ASSERT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(modeOf(folder), 0700u);
    // An existing folder with wider rights is narrowed.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_EQ(Paths::makePrivateFolder(folder), Paths::FolderResult::Ready);
    EXPECT_EQ(modeOf(folder), 0700u);
}

TEST(PathsTest, APrivateFolderThatCannotBeMadeSaysWhy)
{
    TempHome home;
    // ASSERT_TRUE returns from the enclosing function without a value, so this lambda has to
    // return void.
    const auto plainFile = [&](const QString &name) {
        QFile file(home.path() + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    plainFile("file");
    ASSERT_TRUE(QDir().mkpath(home.path() + "/real"));
    ASSERT_EQ(::symlink(QFile::encodeName(home.path() + "/file").constData(),
                        QFile::encodeName(home.path() + "/linkToFile").constData()),
              0);
    ASSERT_EQ(::symlink(QFile::encodeName(home.path() + "/real").constData(),
                        QFile::encodeName(home.path() + "/linkToFolder").constData()),
              0);
    struct Case {
        QString path;
        Paths::FolderResult result;
    };
    // A plain file anywhere among the parents, even behind a symbolic link, gives NotAFolder,
    // whereas a link to a folder is followed. The 300-character name exceeds the usual 255-byte
    // limit for one path component, so creation itself fails.
    const std::vector<Case> cases = {
        {home.path() + "/file", Paths::FolderResult::NotAFolder},
        {home.path() + "/file/Tessaloom", Paths::FolderResult::NotAFolder},
        {home.path() + "/file/deeper/Tessaloom", Paths::FolderResult::NotAFolder},
        {home.path() + "/linkToFile/Tessaloom", Paths::FolderResult::NotAFolder},
        {home.path() + "/linkToFolder/Tessaloom", Paths::FolderResult::Ready},
        {home.path() + "/real/" + QString(300, 'x'), Paths::FolderResult::CannotCreate},
        {QString(), Paths::FolderResult::CannotCreate},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        EXPECT_EQ(Paths::makePrivateFolder(c.path), c.result);
    }
    // The failed attempts must leave the file in the way untouched.
    EXPECT_TRUE(QFileInfo(home.path() + "/file").isFile());
}
