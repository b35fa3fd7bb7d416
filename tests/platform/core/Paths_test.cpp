#include "platform/core/Paths.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {
unsigned modeOf(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : ~0u;
}
} // namespace

TEST(PathsTest, DataFolderFollowsXdgDataHome)
{
    TempHome home;
    EXPECT_EQ(Paths::applicationDataFolder(), home.dataHome() + "/Tessaloom");
    EXPECT_FALSE(QFileInfo::exists(Paths::applicationDataFolder()));
}

TEST(PathsTest, PrivateFolderIsMadeWithParentsAndMode0700)
{
    TempHome home;
    const QString folder = home.path() + "/a/b/Tessaloom";
    ASSERT_TRUE(Paths::makePrivateFolder(folder));
    ASSERT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(modeOf(folder), 0700u);
    // An existing folder with wider rights is narrowed.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    ASSERT_TRUE(Paths::makePrivateFolder(folder));
    EXPECT_EQ(modeOf(folder), 0700u);
    EXPECT_FALSE(Paths::makePrivateFolder(QString()));
}
