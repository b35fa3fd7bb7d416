// The box archive against what the system can put in its way: items that are not files, a
// file that cannot be read, a full disk under an extraction, a system without the no-replace
// rename, and a stop asked for in the middle of a large file. Each failure names its item and
// the system's reason (lastFailure), for the words on screen.

#include "FileTestHelpers.h"
#include "support/SpecialFiles.h"
#include "vault/VaultZIPFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <zip.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <set>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <thread>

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

// Lets go of readers that opens of the pipe `path` hold, if any do after `seconds`: opens the
// pipe for writing, which ends a blocked open for reading, until it is finished. Records
// whether it had to.
class PipeWatchdog
{
public:
    PipeWatchdog(const QString &path, int seconds)
        : m_thread([this, name = QFile::encodeName(path), seconds] {
              for (int i = 0; !m_done; ++i) {
                  std::this_thread::sleep_for(std::chrono::milliseconds(100));
                  const int fd = i < seconds * 10 ? -1 : ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                  if (fd >= 0) { // someone was waiting in an open for reading
                      m_released = true;
                      ::close(fd);
                  }
              }
          })
    {
    }
    ~PipeWatchdog() { finish(); }
    // Whether the watchdog had to let a blocked reader go.
    bool finish()
    {
        m_done = true;
        if (m_thread.joinable())
            m_thread.join();
        return m_released;
    }

private:
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_released{false};
    std::thread m_thread;
};

// A delegate that answers a stop after `stopAtAsk` questions and counts them.
class StoppingDelegate : public VaultZIPFileDelegate,
                         public VaultZIPFileArchivingProgressDelegate,
                         public VaultZIPFileStopDelegate
{
public:
    int asks = 0;
    int stopAtAsk = 3;
    bool vaultZIPFileArchivingDidMakeProgress(uint32_t, uint32_t, VaultZIPFile *) override { return true; }
    bool vaultZIPFileShouldStop(VaultZIPFile *) override { return ++asks >= stopAtAsk; }
};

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

TEST_F(ZipFaultsTest, PipesSocketsAndDevicesAreRefusedWithoutBeingOpened)
{
    const QString fifo = at("pipe");
    ASSERT_EQ(SpecialFiles::make("pipe", fifo), 0);
    const QString socketFile = at("socket");
    ASSERT_GT(SpecialFiles::make("socket", socketFile), 0);
    const QString deviceLink = at("device"); // a link to one, followed as any added file's is
    ASSERT_EQ(SpecialFiles::make("device", deviceLink), 0);
    struct Case {
        QString path;
        unsigned type;
    };
    const std::vector<Case> cases = {{fifo, S_IFIFO}, {socketFile, S_IFSOCK}, {deviceLink, S_IFCHR}};
    VaultZIPFile zip;
    ASSERT_EQ(zip.createNew(at("special.zip")), 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        PipeWatchdog watchdog(fifo, 5);
        EXPECT_EQ(zip.addFile(c.path, "/", 0), VaultFileNotRegularFile);
        EXPECT_FALSE(watchdog.finish()) << "the add blocked in the open of the pipe";
        EXPECT_EQ(zip.lastFailure().result, VaultFileNotRegularFile);
        EXPECT_EQ(zip.lastFailure().path, c.path);
        EXPECT_EQ(zip.lastFailure().fileType, c.type);
        EXPECT_FALSE(zip.lastFailure().extracting);
        EXPECT_EQ(zip.fileSize(), 0u);
    }

    // Inside an added folder they are passed over, never opened, and the files beside them go in.
    const QString folder = at("folder");
    writeFile(folder + "/keep.txt", "kept");
    ASSERT_TRUE(QFile::rename(fifo, folder + "/pipe"));
    ASSERT_GT(SpecialFiles::make("socket", folder + "/socket"), 0);
    ASSERT_EQ(SpecialFiles::make("device", folder + "/device"), 0);
    {
        PipeWatchdog watchdog(folder + "/pipe", 5);
        EXPECT_EQ(zip.addFolder(folder, "/", 0), 0);
        EXPECT_FALSE(watchdog.finish()) << "the folder add blocked in the open of the pipe";
    }
    PipeWatchdog watchdog(folder + "/pipe", 5);
    ASSERT_EQ(zip.closeWithResult(), 0);
    EXPECT_FALSE(watchdog.finish()) << "the write blocked in the open of the pipe";
    EXPECT_EQ(archiveNames(at("special.zip")), (std::set<std::string>{"keep.txt"}));
}

TEST_F(ZipFaultsTest, AFileThatCannotBeReadIsNamedWithItsReason)
{
    VaultZIPFile zip;
    ASSERT_EQ(zip.createNew(at("unread.zip")), 0);
    EXPECT_EQ(zip.addFile(at("gone.txt"), "/", 0), VaultFileReadError);
    EXPECT_EQ(zip.lastFailure().path, at("gone.txt"));
    EXPECT_EQ(zip.lastFailure().systemError, ENOENT);

    // A file its owner alone may read, added by another user (permissions do not stop root).
    writeFile(at("private/secret.txt"), "secret");
    ASSERT_EQ(chmod(QFile::encodeName(at("private/secret.txt")).constData(), 0600), 0);
    ASSERT_EQ(chmod(QFile::encodeName(at("private")).constData(), 0755), 0);
    ASSERT_EQ(chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const int seen = runInChildProcess([&] {
        if (getuid() == 0 && setresuid(65534, 65534, 65534) != 0)
            return -1;
        const int result = zip.addFile(at("private/secret.txt"), "/", 0);
        return result == VaultFileReadError && zip.lastFailure().path == at("private/secret.txt")
                   ? zip.lastFailure().systemError
                   : 1000 + result;
    });
    EXPECT_EQ(seen, EACCES);
    EXPECT_EQ(zip.fileSize(), 0u);

    // One that fails only when its data is read, at the write, is named all the same.
    ASSERT_EQ(zip.addFile("/proc/self/mem", "/", 0), 0);
    EXPECT_EQ(zip.closeWithResult(), VaultFileReadError);
    EXPECT_EQ(zip.lastFailure().path, "/proc/self/mem");
    EXPECT_EQ(zip.lastFailure().systemError, EIO);
    EXPECT_FALSE(QFileInfo::exists(at("unread.zip")));
}

TEST_F(ZipFaultsTest, AnExtractionOntoAFullDiskSaysSoAndKeepsWhatWasWhole)
{
    const QString archive = archiveWith("full.zip", {{"a.txt", "first, small"}, {"b.bin", bytesOf(1 << 20, 7)}});
    const QString disk = at("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    const QString report = at("report.txt");
    // A small disk of its own in a mount namespace of the child's.
    const int mounted = runInChildProcess([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || mount("tmpfs", QFile::encodeName(disk).constData(), "tmpfs", 0, "size=256k") != 0)
            return 0;
        VaultZIPFile zip;
        if (zip.openExisting(archive) != 0)
            return -1;
        const int result = zip.extractAllFilesTo(disk, 0);
        const VaultFileFailure &failure = zip.lastFailure();
        QFile out(report);
        if (!out.open(QIODevice::WriteOnly))
            return -1;
        out.write(QStringLiteral("result %1, errno %2, %3, extracting %4, left: %5")
                      .arg(result)
                      .arg(failure.systemError)
                      .arg(QDir(disk).relativeFilePath(failure.path))
                      .arg(failure.extracting)
                      .arg(itemsBelow(disk).join(", "))
                      .toUtf8());
        return 1;
    });
    if (mounted == 0)
        GTEST_SKIP() << "this machine does not let the test mount a small disk";
    ASSERT_EQ(mounted, 1);
    EXPECT_EQ(readFile(report), QByteArray("result 10, errno 28, b.bin, extracting 1, left: a.txt"));
}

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

TEST_F(ZipFaultsTest, AStopIsHeardWithinALargeFile)
{
    // Extracting: asked between the pieces of the one file; the unfinished file goes.
    const QString archive = archiveWith("large.zip", {{"large.bin", bytesOf(4 << 20, 8)}});
    StoppingDelegate extracting;
    VaultZIPFile reader;
    reader.setDelegate(&extracting);
    ASSERT_EQ(reader.openExisting(archive), 0);
    const QString out = at("out");
    ASSERT_TRUE(QDir().mkpath(out));
    EXPECT_EQ(reader.extractAllFilesTo(out, 0), VaultFileCancelled);
    EXPECT_EQ(extracting.asks, extracting.stopAtAsk);
    EXPECT_EQ(itemsBelow(out), QStringList());

    // Writing at close, with progress reports on: asked within the one entry's data, and the
    // archive is left as it was.
    writeFile(at("big.txt"), QByteArray(8 << 20, 'x'));
    StoppingDelegate writing;
    VaultZIPFile writer;
    writer.setDelegate(&writing);
    writer.setNotifyDelegateOfArchivalProgress(true);
    ASSERT_EQ(writer.createNew(at("written.zip")), 0);
    ASSERT_EQ(writer.addFile(at("big.txt"), "/", 0), 0);
    EXPECT_EQ(writer.closeWithResult(), VaultFileCancelled);
    EXPECT_EQ(writing.asks, writing.stopAtAsk);
    EXPECT_FALSE(QFileInfo::exists(at("written.zip")));

    // Walking a folder of many items: asked between them.
    for (int i = 0; i < 10; ++i)
        writeFile(at("many/%1.txt").arg(i), "x");
    StoppingDelegate walking;
    VaultZIPFile walker;
    walker.setDelegate(&walking);
    ASSERT_EQ(walker.createNew(at("walked.zip")), 0);
    EXPECT_EQ(walker.addFolder(at("many"), "/", 0), VaultFileCancelled);
    EXPECT_EQ(walking.asks, walking.stopAtAsk);
    walker.discard();
}

} // namespace
