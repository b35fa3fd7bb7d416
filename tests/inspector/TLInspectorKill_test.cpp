// Typing in the inspector survives the program being killed (a crash, the power going)
// without a switch, lock or quit to save it: a moment after the typing stopped, and at the
// end of steady typing that never paused, which loses at most its last two seconds.
//
// The program runs in a child process (this test started again with --typing-child), which
// types into one field of the shown item, says so, and is killed with SIGKILL; the test then
// opens the vault and reads the item.

#include "InspectorTestSupport.h"

#include "support/QtTestMain.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <functional>

namespace {

const QString kTyped = QStringLiteral("typed before the kill");
// Steady typing: a key every 0.15 s for 6 s, never pausing long enough for the pause save.
const QString kSteadyTyped = QStringLiteral("steady typing that never pauses for long");
constexpr int kSteadyKeyMilliseconds = 150;
// The keys of two seconds of it, and one more for a key and a save falling due together.
constexpr int kSteadyKeysLostAtMost = 2000 / kSteadyKeyMilliseconds + 2;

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

// The child: shows the item and types into the control named `argv[3]`, all at once, or
// steadily when `argv[4]` is "steady"; then reports "typed" on its standard output and runs
// until it is killed.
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
    const auto sayTyped = [] {
        std::fputs("typed\n", stdout);
        std::fflush(stdout);
    };
    QTimer keys;
    int typed = 0;
    if (argc >= 5 && std::strcmp(argv[4], "steady") == 0) {
        keys.setTimerType(Qt::PreciseTimer);
        QObject::connect(&keys, &QTimer::timeout, [&] {
            QTest::keyClick(field, kSteadyTyped.at(typed).toLatin1());
            if (++typed == kSteadyTyped.size()) {
                keys.stop();
                sayTyped();
            }
        });
        keys.start(kSteadyKeyMilliseconds);
    } else {
        QTest::keyClicks(field, kTyped);
        sayTyped();
    }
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

    // A vault with one login, closed, and the child typing into `control` of it, waited for
    // until it has said it typed, for at most `seconds`; what went wrong, or nothing.
    QString startTypingChild(const QString &control, const QString &mode, int seconds)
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
                    {QStringLiteral("--typing-child"), QString::number(item), control, mode});
        if (!child.waitForStarted(10000))
            return QStringLiteral("the child program did not start within 10 s");
        if (readUntilTyped(child, seconds).contains("typed\n"))
            return QString();
        return QStringLiteral("the child did not report its typing within %1 s (%2, exit code %3)")
            .arg(seconds)
            .arg(child.state() == QProcess::Running ? "still running" : "ended")
            .arg(child.exitCode());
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
        const QString failure = startTypingChild(control, QStringLiteral("burst"), 20);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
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

    void steadyTypingLosesAtMostItsLastTwoSecondsToAKill_data() { addFields(); }
    void steadyTypingLosesAtMostItsLastTwoSecondsToAKill()
    {
        QFETCH(QString, control);
        QFETCH(int, field);
        // Six seconds of typing, and time for a loaded machine to start the child.
        const QString failure = startTypingChild(control, QStringLiteral("steady"), 30);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        // Killed while the last keys are still unsaved, as a crash in the middle of typing.
        QVERIFY2(killChildAndOpenVault(), "the child did not die of the kill within 10 s");
        const QString kept = stored(field);
        qInfo("%d of %d characters survived the kill", int(kept.size()), int(kSteadyTyped.size()));
        QVERIFY2(kSteadyTyped.startsWith(kept),
                 qPrintable(QStringLiteral("the vault holds \"%1\", which is not what was typed").arg(kept)));
        QVERIFY2(kSteadyTyped.size() - kept.size() <= kSteadyKeysLostAtMost,
                 qPrintable(QStringLiteral("the vault holds %1 of the %2 characters typed steadily: more than "
                                           "the last two seconds' were lost")
                                .arg(kept.size())
                                .arg(kSteadyTyped.size())));
    }
};

int main(int argc, char **argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--typing-child") == 0)
        return runChild(argc, argv);
    TL_QTEST_MAIN_BODY(TLInspectorKillTest)
}

#include "TLInspectorKill_test.moc"
