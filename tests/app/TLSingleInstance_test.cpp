/*
 * Checks that one instance at a time holds a data folder. The first claim takes a lock file and
 * listens on a local socket; a later claim finds the lock held, asks the holder through the socket
 * to reopen, and ends without a lock. Both sides run in this one process, so the holder reads its
 * messages only while a test runs the event loop. The destructor gives the folder back, which is
 * why several tests put an instance in an inner scope.
 */
#include "app/TLSingleInstance.h"
#include "platform/core/Paths.h"

#include "support/QtTestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>

// The tests share one folder below XDG_DATA_HOME and delete it with its contents, so that variable
// must point to a throwaway place.
class TLSingleInstanceTest : public QObject
{
    Q_OBJECT

    QString folder() const { return QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath("Tessaloom"); }

private slots:
    void aSecondLaunchAsksTheFirstToReopen()
    {
        TLSingleInstance first(folder());
        QCOMPARE(first.claim(), TLSingleInstance::Claim::First);
        QVERIFY(first.holdsLock());
        QVERIFY(QFileInfo::exists(TLSingleInstance::lockFilePathForFolder(folder())));
        QCOMPARE(QFileInfo(folder()).permissions() & (QFile::ReadGroup | QFile::ReadOther),
                 QFile::Permissions());
        // Attached before the second claim so that no signal can be missed.
        QSignalSpy reopened(&first, &TLSingleInstance::reopenRequested);

        TLSingleInstance second(folder());
        QCOMPARE(second.claim(), TLSingleInstance::Claim::OtherReopened);
        QVERIFY(!second.holdsLock());
        // wait() is true only for a signal that comes during the wait, so the second claim must
        // return without waiting for the first to handle the request.
        QVERIFY(reopened.wait(5000));
        QCOMPARE(reopened.count(), 1);
    }

    void theFolderIsFreeAgainWhenTheFirstEnds()
    {
        {
            TLSingleInstance first(folder());
            QCOMPARE(first.claim(), TLSingleInstance::Claim::First);
        }
        QVERIFY(!QFileInfo::exists(TLSingleInstance::lockFilePathForFolder(folder())));
        TLSingleInstance next(folder());
        QCOMPARE(next.claim(), TLSingleInstance::Claim::First);
    }

    void aHolderThatDoesNotAnswerBlocksTheLaunch()
    {
        // QLockFile does not create folders, so the path has to exist first.
        QDir().mkpath(folder());
        QLockFile held(TLSingleInstance::lockFilePathForFolder(folder()));
        QVERIFY(held.tryLock(0));
        TLSingleInstance launch(folder());
        // The lock is taken but nobody listens on the socket, which separates Blocked from
        // OtherReopened.
        QCOMPARE(launch.claim(), TLSingleInstance::Claim::Blocked);
        QVERIFY(!launch.holdsLock());
    }

    void aFileInTheWayOfTheFolderIsReported()
    {
        // A folder left by an earlier test would keep the file from being created under the same
        // name.
        QDir(folder()).removeRecursively();
        QFile blocker(folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        TLSingleInstance launch(folder());
        QCOMPARE(launch.claim(), TLSingleInstance::Claim::NoFolder);
        QCOMPARE(launch.folderResult(), Paths::FolderResult::NotAFolder);
        QVERIFY(!launch.holdsLock());
        // The claim may not delete or replace a file it finds in its way.
        QVERIFY(QFileInfo(folder()).isFile());
        QVERIFY(QFile::remove(folder()));
    }

    void aFolderMadeForARunThatStoredNothingGoesWithIt_data()
    {
        QTest::addColumn<bool>("existedBefore");
        QTest::addColumn<bool>("somethingStored");
        QTest::addColumn<bool>("folderStays");
        // The folder goes only if this run made it and nothing was stored in it.
        QTest::newRow("made and left empty") << false << false << false;
        QTest::newRow("made and a vault stored") << false << true << true;
        QTest::newRow("there before, empty") << true << false << true;
    }
    void aFolderMadeForARunThatStoredNothingGoesWithIt()
    {
        QFETCH(bool, existedBefore);
        QFETCH(bool, somethingStored);
        QFETCH(bool, folderStays);
        QDir(folder()).removeRecursively();
        if (existedBefore)
            QVERIFY(QDir().mkpath(folder()));
        {
            TLSingleInstance first(folder());
            QCOMPARE(first.claim(), TLSingleInstance::Claim::First);
            const QString lock = TLSingleInstance::lockFilePathForFolder(folder());
            // With the owner's read and write bits masked out nothing may remain; a mode of 0644
            // would leave the group and other read bits.
            QCOMPARE(QFileInfo(lock).permissions() & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
                     QFile::Permissions());
            // An empty file is enough to keep the folder. It is closed at the end of this block,
            // before the instance is destroyed.
            if (somethingStored) {
                QFile vault(folder() + "/Tessaloom.vaultdb");
                QVERIFY(vault.open(QIODevice::WriteOnly));
            }
        }
        QCOMPARE(QFileInfo(folder()).isDir(), folderStays);
        QVERIFY(!QFileInfo::exists(TLSingleInstance::lockFilePathForFolder(folder())));
        QDir(folder()).removeRecursively();
    }

    void otherMessagesAreIgnored()
    {
        TLSingleInstance first(folder());
        QCOMPARE(first.claim(), TLSingleInstance::Claim::First);
        QSignalSpy reopened(&first, &TLSingleInstance::reopenRequested);
        QLocalSocket socket;
        socket.connectToServer(TLSingleInstance::serverNameForFolder(folder()));
        QVERIFY(socket.waitForConnected(5000));
        QSignalSpy disconnected(&socket, &QLocalSocket::disconnected);
        socket.write("quit\n");
        QVERIFY(socket.waitForBytesWritten(5000));
        // The program drops the connection after reading the one line.
        QVERIFY(disconnected.wait(5000));
        // Meaningful only after the disconnect, which shows that the line has been read.
        QCOMPARE(reopened.count(), 0);
    }
};

TL_QTEST_MAIN(TLSingleInstanceTest)
#include "TLSingleInstance_test.moc"
