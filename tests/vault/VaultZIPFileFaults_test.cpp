// The box archive's extraction against what the system can put in its way: a system without
// the no-replace rename, and the modes of the folders it makes.

#include "FileTestHelpers.h"
#include "vault/VaultZIPFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstddef>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace {

// Every item below `folder`, hidden ones too, by relative path.
QStringList itemsBelow(const QString &folder)
{
    QStringList items;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        items << QDir(folder).relativeFilePath(it.next());
    items.sort();
    return items;
}

class ZipFaultsTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString at(const QString &name) const { return dir.filePath(name); }

    // An archive at `name` holding the given files (name -> data).
    QString archiveWith(const QString &name, const std::vector<std::pair<QString, QByteArray>> &files)
    {
        const QString source = at(name + ".src");
        VaultZIPFile zip;
        EXPECT_EQ(zip.createNew(at(name)), 0);
        for (const auto &[file, data] : files) {
            writeFile(source + "/" + file, data);
            const QString folder = QFileInfo(file).path();
            EXPECT_EQ(zip.addFile(source + "/" + file, folder == "." ? "/" : folder, 0), 0) << file.toStdString();
        }
        EXPECT_EQ(zip.closeWithResult(), 0);
        return at(name);
    }
};

// Runs `work` where renameat2 does not exist (ENOSYS), as in some sandboxes, and where a plain
// rename fails too (EPERM): one taken in place of the no-replace rename, which could replace a
// file that arrived meanwhile, shows as a failure.
int runWithoutRenameat2(const std::function<int()> &work)
{
    return runInChildProcess([&] {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat2, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (ENOSYS & SECCOMP_RET_DATA)),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_renameat, 1, 0),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, SYS_rename, 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (EPERM & SECCOMP_RET_DATA)),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
        if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            return kChildDied;
        if (syscall(SYS_renameat2, AT_FDCWD, "/nothing/a", AT_FDCWD, "/nothing/b", 0) != -1 || errno != ENOSYS)
            return kChildDied;
        return work();
    });
}

TEST_F(ZipFaultsTest, WithoutTheNoReplaceRenameFilesStillArriveAndNeverReplaceOneThere)
{
    const QString archive = archiveWith("norename.zip", {{"new.txt", "new"}, {"taken.txt", "from the box"}});
    const QString out = at("out");
    writeFile(out + "/taken.txt", "already there");
    const int result = runWithoutRenameat2([&] {
        VaultZIPFile zip;
        return zip.openExisting(archive) == 0 ? zip.extractAllFilesTo(out, 0) : -1;
    });
    EXPECT_EQ(result, VaultFileDestinationExists);
    EXPECT_EQ(readFile(out + "/new.txt"), "new");
    EXPECT_EQ(readFile(out + "/taken.txt"), "already there");
    EXPECT_EQ(itemsBelow(out), (QStringList{"new.txt", "taken.txt"}));
}

TEST_F(ZipFaultsTest, FoldersAnExtractionMakesAreTheUsersAlone)
{
    const QString archive = archiveWith("modes.zip", {{"sub/deeper/f.txt", "f"}});
    {
        VaultZIPFile zip;
        ASSERT_EQ(zip.openExisting(archive), 0);
        ASSERT_EQ(zip.createDirectoryInPath("empty"), 0);
        ASSERT_EQ(zip.closeWithResult(), 0);
    }
    const mode_t previous = umask(022);
    VaultZIPFile zip;
    ASSERT_EQ(zip.openExisting(archive), 0);
    const QString out = at("out");
    ASSERT_TRUE(QDir().mkpath(out));
    EXPECT_EQ(zip.extractAllFilesTo(out, 0), 0);
    umask(previous);
    EXPECT_EQ(modeOf(out + "/sub"), 0700u);
    EXPECT_EQ(modeOf(out + "/sub/deeper"), 0700u);
    EXPECT_EQ(modeOf(out + "/empty"), 0700u);
    EXPECT_EQ(modeOf(out + "/sub/deeper/f.txt"), 0600u);
}

} // namespace
