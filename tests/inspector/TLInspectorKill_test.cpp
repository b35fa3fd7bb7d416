// Typing in the inspector survives the program being killed (a crash, the power going) a
// moment after the typing stopped, without a switch, lock or quit to save it.
//
// The program runs in a child process (this test started again with --typing-child), which
// types into one field of the shown item, says so, and is killed with SIGKILL once the typing
// has reached the vault (two seconds later on a quiet machine); the test then opens the vault
// and reads the item.

#include "InspectorTestSupport.h"

#include "support/QtTestMain.h"

#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstring>

namespace {

const QString kTyped = QStringLiteral("typed before the kill");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The child: shows the item, types into the control named `argv[3]`, reports "typed" on its
// standard output and runs until it is killed.
int runChild(int argc, char **argv)
{
    QApplication app(argc, argv);
    const qint64 rowID = QByteArray(argv[2]).toLongLong();
    VaultDatabase *db = VaultDatabase::getInstance();
    if (db->openDatabase(VaultDatabase::pathForDatabaseFile(), QStringLiteral("test password")) != 0)
        return 90;
    TLEditRecordController &inspector = TLEditRecordController::defaultController();
    inspector.loadRecordWithDatabase(db, rowID);
    inspector.showHUDWindow();
    QWidget *field = inspector.window()->findChild<QWidget *>(QString::fromLatin1(argv[3]));
    if (!field)
        return 91;
    QTest::keyClicks(field, kTyped);
    std::fputs("typed\n", stdout);
    std::fflush(stdout);
    return app.exec();
}

} // namespace

class TLInspectorKillTest : public QObject
{
    Q_OBJECT

private slots:
    void typingPausedForTwoSecondsOutlivesAKill_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("field"); // -1: the note
        QTest::newRow("note") << "noteScrollView" << -1;
        QTest::newRow("user name") << "usernameTextField" << int(VaultRecordField::PasswdUsername);
        QTest::newRow("password") << "passwordTextField" << int(VaultRecordField::PasswdPassword);
    }
    void typingPausedForTwoSecondsOutlivesAKill()
    {
        QFETCH(QString, control);
        QFETCH(int, field);
        VaultDatabase &db = openFreshVault();
        const qint64 item = addRecord(db, VaultRecordTypePassword, QStringLiteral("Mail"));
        db.closeDatabase();

        // Opening the vault and showing the item write nothing: the next change is the save.
        const QString vaultFile = VaultDatabase::pathForDatabaseFile();
        const QByteArray before = fileBytes(vaultFile);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--typing-child"), QString::number(item), control});
        QVERIFY(child.waitForStarted(10000));
        QByteArray said;
        while (!said.contains("typed\n") && child.state() == QProcess::Running && child.waitForReadyRead(30000))
            said += child.readAllStandardOutput();
        QVERIFY2(said.contains("typed\n"), qPrintable(QStringLiteral("the child ended with %1").arg(child.exitCode())));
        const auto stored = [&db, item, field] {
            const VaultRecord record(&db, item);
            return field < 0 ? record.note() : record.stringField(VaultRecordField(field));
        };
        // The typing reaches the vault while the program runs on untouched (no switch, lock or
        // quit): the file changes and its journal is gone, so the write is whole. A loaded
        // machine may run the child's timer late, so this waits until then. The file is only
        // read, never opened as a database, so the child's write is never kept waiting.
        QTest::qWait(2000);
        QTRY_VERIFY_WITH_TIMEOUT(fileBytes(vaultFile) != before && !QFile::exists(vaultFile + "-journal"), 30000);
        QCOMPARE(child.state(), QProcess::Running);
        child.kill(); // SIGKILL: nothing of the program runs after it
        QVERIFY(child.waitForFinished(10000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);

        lockAndUnlock(db);
        QCOMPARE(stored(), kTyped);
        db.closeDatabase();
    }
};

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--typing-child") == 0)
        return runChild(argc, argv);
    TL_QTEST_MAIN_BODY(TLInspectorKillTest)
}

#include "TLInspectorKill_test.moc"
