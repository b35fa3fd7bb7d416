// A vault folder in which nothing can be written at start-up: a full disk, or a disk mounted
// read-only. The program says in a real window what is wrong and where, then ends with
// status 1, and the vault stays as it was.
//
// The disks are small tmpfs mounts in a mount namespace of this test's own, so they need
// root and vanish with the test.

#include "app/TLAppDelegate.h"
#include "app/TLSingleInstance.h"
#include "vault/VaultDatabase.h"

#include "support/QtTestMain.h"
#include "support/Screenshots.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

// Before any thread exists: a namespace of our own, whose mounts nobody else sees.
const bool kPrivateMounts = [] {
    return ::geteuid() == 0 && ::unshare(CLONE_NEWNS) == 0
        && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}();

const QByteArray kVaultBytes = QByteArray("a vault as it was before the start ").repeated(40);

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// What the first alert window said, once it showed.
struct ShownAlert
{
    bool shown = false;
    QString text;
};

} // namespace

class TLStartupFolderAlertTest : public QObject
{
    Q_OBJECT

private slots:
    void aFolderThatCannotBeWrittenIsNamedInAWindow_data()
    {
        QTest::addColumn<bool>("full");
        QTest::addColumn<bool>("vaultThere"); // else a first run: not even the folder is there
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("says");
        QTest::newRow("full disk") << true << true << "The Disk Is Full" << "is full";
        QTest::newRow("full disk, first run") << true << false << "The Disk Is Full" << "is full";
        QTest::newRow("read-only disk") << false << true << "Tessaloom Cannot Write Its Folder"
                                        << "cannot be written";
    }
    void aFolderThatCannotBeWrittenIsNamedInAWindow()
    {
        QFETCH(bool, full);
        QFETCH(bool, vaultThere);
        QFETCH(QString, title);
        QFETCH(QString, says);
        if (!kPrivateMounts)
            QSKIP("mounting a small disk needs root");

        QTemporaryDir disk;
        const QByteArray mountPoint = QFile::encodeName(disk.path());
        QVERIFY(::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=64k,nr_inodes=16,mode=0700") == 0);
        const QByteArray oldDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", mountPoint);
        const auto unmount = qScopeGuard([&] {
            qputenv("XDG_DATA_HOME", oldDataHome);
            ::umount2(mountPoint.constData(), MNT_DETACH);
        });
        const QString folder = VaultDatabase::pathForDatabase();
        QCOMPARE(folder, disk.path() + "/Tessaloom");
        const QString vaultFile = VaultDatabase::pathForDatabaseFile();
        if (vaultThere) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner));
            QFile vault(vaultFile);
            QVERIFY(vault.open(QIODevice::WriteOnly));
            QCOMPARE(vault.write(kVaultBytes), kVaultBytes.size());
        }
        if (full) {
            // No room for another file, nor for another byte.
            int files = 0;
            for (;; ++files) {
                QFile filler(disk.path() + QStringLiteral("/filler%1").arg(files));
                if (!filler.open(QIODevice::WriteOnly))
                    break;
            }
            QVERIFY(files > 0);
            QFile filler(disk.path() + "/filler0");
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'f');
            while (filler.write(block) == block.size()) {
            }
        } else {
            QVERIFY(::mount(nullptr, mountPoint.constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0);
        }

        // The first alert that shows on screen is read, pictured and answered; one that does
        // not show within 5 seconds is closed unread.
        ShownAlert alert;
        QTimer watch;
        watch.setInterval(50);
        connect(&watch, &QTimer::timeout, this, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(window);
                if (alert.shown || !box || !box->isVisible() || !box->windowHandle()
                    || !box->windowHandle()->isExposed())
                    continue;
                alert = {true, box->text() + "\n" + box->informativeText()};
                Screenshots::grab(box, QString("startup-") + QTest::currentDataTag());
                box->buttons().first()->click();
            }
        });
        watch.start();
        QTimer giveUp;
        giveUp.setSingleShot(true);
        connect(&giveUp, &QTimer::timeout, this, [] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QDialog *>(window); dialog && dialog->isVisible())
                    dialog->reject();
        });
        giveUp.start(5000);

        std::optional<int> status;
        {
            TLSingleInstance instance(folder);
            status = TLAppDelegate::claimVaultFolder(instance);
            QVERIFY(!instance.holdsLock());
        }
        watch.stop();
        giveUp.stop();

        QVERIFY2(status.has_value(), "the program went on starting");
        QCOMPARE(*status, 1);
        QVERIFY2(alert.shown, "no alert window showed on screen within 5 seconds");
        QVERIFY2(alert.text.startsWith(title), qPrintable(alert.text));
        QVERIFY2(alert.text.contains(says), qPrintable(alert.text));
        QVERIFY2(alert.text.contains(QStringLiteral("\u201c%1\u201d").arg(folder)), qPrintable(alert.text));
        if (vaultThere) {
            QCOMPARE(fileBytes(vaultFile), kVaultBytes);
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{"Tessaloom.vaultdb"});
        } else {
            QVERIFY(!QFileInfo::exists(folder));
        }
    }
};

TL_QTEST_XMAIN(TLStartupFolderAlertTest)
#include "TLStartupFolderAlert_xtest.moc"
