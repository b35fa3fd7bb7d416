#include "app/TLSingleInstance.h"

#include "support/QtTestMain.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>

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
        QSignalSpy reopened(&first, &TLSingleInstance::reopenRequested);

        TLSingleInstance second(folder());
        QCOMPARE(second.claim(), TLSingleInstance::Claim::OtherReopened);
        QVERIFY(!second.holdsLock());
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
        QDir().mkpath(folder());
        QLockFile held(TLSingleInstance::lockFilePathForFolder(folder()));
        QVERIFY(held.tryLock(0));
        TLSingleInstance launch(folder());
        QCOMPARE(launch.claim(), TLSingleInstance::Claim::Blocked);
        QVERIFY(!launch.holdsLock());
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
        QCOMPARE(reopened.count(), 0);
    }
};

TL_QTEST_MAIN(TLSingleInstanceTest)
#include "TLSingleInstance_test.moc"
