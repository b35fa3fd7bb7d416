// Typing in the inspector survives the program being killed (a crash, the power going) a
// moment after the typing stopped, without a switch, lock or quit to save it.
//
// The program runs in a child process (this test started again with --typing-child), which
// types into one field of the shown item, says so, and is killed with SIGKILL; the test then
// opens the vault and reads the item.

#include "InspectorTestSupport.h"

#include "support/QtTestMain.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

const QString kTyped = QStringLiteral("typed before the kill");

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lets events run until `done` holds or `seconds` have passed; whether it came to hold.
bool waitUntil(const std::function<bool()> &done, int seconds)
{
    const QDeadlineTimer deadline(seconds * 1000);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

// Reads the child's standard output until it says "typed", it ends, or `seconds` have passed.
QByteArray readUntilTyped(QProcess &child, int seconds)
{
    const QDeadlineTimer deadline(seconds * 1000);
    QByteArray said;
    while (!said.contains("typed\n") && child.state() == QProcess::Running && !deadline.hasExpired()) {
        child.waitForReadyRead(int(qBound(qint64(1), deadline.remainingTime(), qint64(1000))));
        said += child.readAllStandardOutput();
    }
    return said + child.readAllStandardOutput();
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

    VaultDatabase *db = nullptr;
    qint64 item = 0;
    QString vaultFile;
    QByteArray vaultBefore;
    QProcess child;

    // A vault with one login, closed, and the child typing into `control` of it.
    void startTypingChild(const QString &control)
    {
        db = &openFreshVault();
        item = addRecord(*db, VaultRecordTypePassword, QStringLiteral("Mail"));
        db->closeDatabase();
        // Opening the vault and showing the item write nothing: the next change is a save.
        vaultFile = VaultDatabase::pathForDatabaseFile();
        vaultBefore = fileBytes(vaultFile);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--typing-child"), QString::number(item), control});
    }

    // Kills the child (SIGKILL: nothing of the program runs after it) and opens the vault.
    bool killChildAndOpenVault()
    {
        child.kill();
        if (!child.waitForFinished(10000) || child.exitStatus() != QProcess::CrashExit)
            return false;
        lockAndUnlock(*db);
        return true;
    }

    QString stored(int field) const
    {
        const VaultRecord record(db, item);
        return field < 0 ? record.note() : record.stringField(VaultRecordField(field));
    }

    static void addFields()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("field"); // -1: the note
        QTest::newRow("note") << "noteScrollView" << -1;
        QTest::newRow("user name") << "usernameTextField" << int(VaultRecordField::PasswdUsername);
        QTest::newRow("password") << "passwordTextField" << int(VaultRecordField::PasswdPassword);
    }

private slots:
    void cleanup()
    {
        // A case that failed early leaves no child running into the next.
        if (child.state() != QProcess::NotRunning) {
            child.kill();
            child.waitForFinished(10000);
        }
        if (db)
            db->closeDatabase();
    }

    void typingPausedForTwoSecondsOutlivesAKill_data() { addFields(); }
    void typingPausedForTwoSecondsOutlivesAKill()
    {
        QFETCH(QString, control);
        QFETCH(int, field);
        startTypingChild(control);
        QVERIFY2(child.waitForStarted(10000), "the child program did not start within 10 s");
        const QByteArray said = readUntilTyped(child, 20);
        QVERIFY2(said.contains("typed\n"),
                 qPrintable(QStringLiteral("the child did not report its typing within 20 s (%1, exit code %2)")
                                .arg(child.state() == QProcess::Running ? "still running" : "ended")
                                .arg(child.exitCode())));
        // The typing reaches the vault while the program runs on untouched (no switch, lock or
        // quit): the file changes and its journal is gone, so the write is whole. A loaded
        // machine may run the child's timer late, so this waits a while for it. The file is
        // only read, never opened as a database, so the child's write is never kept waiting.
        QTest::qWait(2000);
        QVERIFY2(waitUntil([&] { return fileBytes(vaultFile) != vaultBefore && !QFile::exists(vaultFile + "-journal"); },
                           15),
                 "the typing did not reach the vault file within 17 s of the child typing it");
        QVERIFY2(child.state() == QProcess::Running, "the child ended before it was killed");
        QVERIFY2(killChildAndOpenVault(), "the child did not die of the kill within 10 s");
        QCOMPARE(stored(field), kTyped);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--typing-child") == 0)
        return runChild(argc, argv);
    TL_QTEST_MAIN_BODY(TLInspectorKillTest)
}

#include "TLInspectorKill_test.moc"
