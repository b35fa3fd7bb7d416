/*
 * Drives the application controller through wrong passwords, lockout, autolock, quitting and
 * reopening. Before each test init() builds a fresh world, installs a fake delegate and makes a
 * vault with a known password; cleanup() puts the shared fakes back and drops the world. Passwords
 * are typed into the controller's own Enter Password window, and results are read from the visible
 * windows, the alerts, the count of exits and the stored lockout end time. Timeouts are reached by
 * advancing the world's clock, so a test can stand one second before a limit and then step onto
 * it.
 */
#include "AppTestFixture.h"

#include "app/TLAppControllerDelegate.h"
#include "app/TLPreferencesSheetController.h"
#include "app/TLVaultLockoutWindowController.h"

#include "support/QtTestMain.h"

#include <QLabel>
#include <QScopeGuard>
#include <QSettings>

#include <sqlite3.h>

namespace {

// The password that init() makes the vault with. The other strings typed by the tests count as
// wrong.
const QString kRight = QStringLiteral("correct horse");

} // namespace

// Each function starts from a fresh application controller (see AppTestWorld).
class TLAppControllerLockTest : public QObject
{
    Q_OBJECT

    TLAppController &app = TLAppController::getInstance();
    UnlockDelegate delegate;
    // The main window belongs to the delegate; this is a reference to it, so both live exactly as
    // long as the test object.
    FakeMainWindowController &main = delegate.main;
    // Made anew by init() and destroyed by cleanup(), so clock, alerts and exit count start afresh
    // for each test.
    std::unique_ptr<AppTestWorld> world;

    QWidget *enterPasswordWindow() { return app.enterPasswordWindowController().window(); }
    bool vaultOpen() const { return VaultDatabase::getInstance()->isDatabaseOpen(); }
    // Types the password and clicks Unlock. The click is handled before this returns, so the
    // caller can check the vault and the alerts at once.
    void tryPassword(const QString &password)
    {
        typeAndClick(enterPasswordWindow(), "passwordTextField", password, "unlockButton");
    }
    // A QVERIFY that fails in here ends this helper and marks the test as failed, but the calling
    // test function runs on.
    void unlock()
    {
        app.openEnterPasswordWindow();
        tryPassword(kRight);
        QVERIFY(vaultOpen());
    }
    // The text of the countdown, or an empty string when there is no lockout controller or no such
    // label. The tests can then compare it without looking for the window first.
    QString lockoutText()
    {
        auto *lockout = app.vaultLockoutWindowController();
        if (!lockout)
            return QString();
        auto *label = lockout->window()->findChild<QLabel *>(QStringLiteral("timeRemainingTextField"));
        return label ? label->text() : QString();
    }

private slots:
    void init()
    {
        // The world comes first, since the rest works within it. No window may be left over from
        // the test before, and the recorded unlocks are cleared last, so that nothing from making
        // the vault is counted in a test.
        world = std::make_unique<AppTestWorld>();
        delegate.install();
        QCOMPARE(visibleWindows(), QStringList());
        QVERIFY(AppTestWorld::makeVault(kRight));
        delegate.unlocks.clear();
    }
    void cleanup()
    {
        // The fake inspector and the main window are not part of the world, so they are reset by
        // hand, and while the world still exists.
        fakeInspector().reset();
        main.hideWindow();
        world.reset();
    }

    void threeWrongPasswordsLockOutFor300Seconds()
    {
        app.openEnterPasswordWindow();
        for (int attempt = 1; attempt <= 3; ++attempt) {
            tryPassword(QStringLiteral("wrong %1").arg(attempt));
            // Each wrong attempt adds exactly one alert, which has to be answered before the next
            // password is typed.
            QCOMPARE(world->alerts.shown().size(), attempt);
            QCOMPARE(world->alerts.shown().last().message, QString("Incorrect Password"));
            QCOMPARE(world->alerts.shown().last().informativeText,
                     QString("The password you entered is not correct. Please verify the password and try again."));
            if (attempt == 3) {
                // Stored before the alert is dismissed: quitting now does not escape it.
                QCOMPARE(TLAppPrefs::defaultPrefs().vaultLockoutEndTime(), world->clock.now() + 300);
            } else {
                // The first two attempts leave no end time behind: 0 stands for no lockout.
                QCOMPARE(TLAppPrefs::defaultPrefs().vaultLockoutEndTime(), 0.0);
            }
            world->clock.advance(2); // the user reads the alert
            QVERIFY(world->alerts.answerSheet(0));
        }
        QVERIFY(!vaultOpen());
        QCOMPARE(visibleWindows(), QStringList{"VaultLockout"});
        // The end time is set again when the alert is dismissed. If the third attempt was made at
        // T, T + 300 was stored then; 2 seconds later it becomes T + 302, so the countdown starts
        // from the full 5 minutes however long the alert stood.
        QCOMPARE(TLAppPrefs::defaultPrefs().vaultLockoutEndTime(), world->clock.now() + 300);
        QCOMPARE(lockoutText(), QString("5 minutes 0 seconds"));
        QVERIFY(app.isVaultInLockoutMode());

        // The countdown runs out: Enter Password again, "le" cleared.
        world->clock.advance(299);
        // One second before the end the seconds are in the singular, while the minutes keep their
        // plural at 0.
        QCOMPARE(lockoutText(), QString("0 minutes 1 second"));
        world->clock.advance(1);
        // The step onto the end time itself is enough: the lockout is over when no time is left,
        // not one second later.
        QCOMPARE(visibleWindows(), QStringList{"EnterPassword"});
        QCOMPARE(TLAppPrefs::defaultPrefs().vaultLockoutEndTime(), 0.0);
        QVERIFY(!app.isVaultInLockoutMode());
        QCOMPARE(world->exits, 0);
    }

    void closingTheCountdownEarlyQuitsAndKeepsTheEndTime()
    {
        app.openEnterPasswordWindow();
        for (int attempt = 0; attempt < 3; ++attempt) {
            tryPassword(QStringLiteral("nope"));
            world->alerts.answerSheet(0);
        }
        const double end = TLAppPrefs::defaultPrefs().vaultLockoutEndTime();
        // Lets 10 seconds go by, so that an end time wrongly started anew on closing would differ
        // from the one saved above.
        world->clock.advance(10);
        QVERIFY(app.vaultLockoutWindowController());
        app.vaultLockoutWindowController()->cancel();
        // Exits are counted by the world, so the process lives on and the state after the quit can
        // be checked.
        QCOMPARE(world->exits, 1);
        QCOMPARE(TLAppPrefs::defaultPrefs().vaultLockoutEndTime(), end);
        // The end time reaches the disk with the store's own write.
        QCoreApplication::processEvents();
        // Looks the value up by its key in the settings file, where the next run of the program
        // has to find it for the lockout to outlast a quit.
        QSettings disk(TLAppPrefs::settingsFilePath(), QSettings::IniFormat);
        QCOMPARE(disk.value(TLAppPrefs::kVaultLockoutEndTime).toDouble(), end);
    }

    void twoWrongThenTheRightPasswordUnlock()
    {
        app.openEnterPasswordWindow();
        for (int attempt = 0; attempt < 2; ++attempt) {
            tryPassword(QStringLiteral("nope"));
            world->alerts.answerSheet(0);
        }
        // The third attempt is the one that would lock out if it were wrong, so this also shows
        // that the limit is not applied too early.
        tryPassword(kRight);
        QVERIFY(vaultOpen());
        QCOMPARE(visibleWindows(), QStringList{"MainWindow"});
        QCOMPARE(delegate.unlocks, QList<bool>{true}); // the run's first unlock
        QVERIFY(app.isAutolockTimerArmed());
        QCOMPARE(app.enterPasswordWindowController().numFailedAttempts(), 0u);
        // After a lock the count starts at 0: two more wrong ones do not lock out.
        app.lockVault();
        // Two wrong attempts before the unlock and two here make four. A count carried over the
        // unlock would have passed the limit of three.
        for (int attempt = 0; attempt < 2; ++attempt) {
            tryPassword(QStringLiteral("nope"));
            world->alerts.answerSheet(0);
        }
        QCOMPARE(TLAppPrefs::defaultPrefs().vaultLockoutEndTime(), 0.0);
        QCOMPARE(visibleWindows(), QStringList{"EnterPassword"});
    }

    void anUnlockClearsWhatAnInterruptedBoxOperationLeft()
    {
        const QString boxes = VaultDatabase::pathForSafeDepositBoxes();
        QVERIFY(QDir().mkpath(boxes));
        // A finished box file and two temporary names beside it. All three get the same contents,
        // so only the name can decide which of them stays.
        const QStringList names = {"00000001.safedepositbox", "00000001.safedepositbox.tmp",
                                   "00000001.safedepositbox.tmp2"};
        for (const QString &name : names) {
            QFile file(boxes + "/" + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("left over");
        }
        unlock();
        // The whole listing is compared: the temporary files must be gone and the finished one
        // must still be there.
        QCOMPARE(QDir(boxes).entryList(QDir::Files), QStringList{"00000001.safedepositbox"});
    }

    void cancelQuits()
    {
        app.openEnterPasswordWindow();
        auto *cancel = enterPasswordWindow()->findChild<QPushButton *>("cancelButton");
        QVERIFY(cancel);
        cancel->click();
        QCOMPARE(world->exits, 1);
        QVERIFY(!vaultOpen());
    }

    // A vault file that cannot be read, or whose password check is damaged, ends the program
    // with an alert that says so and where the file is; the file stays as it was. A password
    // check that the password does not turn back is a wrong password.
    void aVaultThatCannotBeOpenedIsFatal_data()
    {
        // Each row names a kind of damage, which the test function carries out on a good vault,
        // and the alert it expects. The last row has an empty title, and its text and error are
        // not looked at.
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("title"); // empty: "Incorrect Password" and no quit
        QTest::addColumn<QString>("says");
        QTest::addColumn<int>("error");
        const QString unreadable = "cannot be read as a Tessaloom vault";
        const QString damaged = "is damaged";
        QTest::newRow("random bytes") << "random" << "Tessaloom Cannot Read Its Vault" << unreadable
                                      << int(VaultDatabaseResultNotAVault);
        QTest::newRow("empty") << "empty" << "Tessaloom Cannot Read Its Vault" << unreadable
                               << int(VaultDatabaseResultNotAVault);
        QTest::newRow("cut short") << "cut" << "Tessaloom Cannot Read Its Vault" << unreadable
                                   << int(VaultDatabaseResultNotAVault);
        QTest::newRow("a folder") << "folder" << "Tessaloom Cannot Read Its Vault" << unreadable
                                  << int(VaultDatabaseResultNotAVault);
        QTest::newRow("check block of the wrong size") << "short check" << "The Vault Is Damaged" << damaged
                                                       << int(VaultDatabaseResultKeyCheckDamaged);
        QTest::newRow("check block that decrypts wrong") << "wrong check" << QString() << QString() << 0;
    }
    void aVaultThatCannotBeOpenedIsFatal()
    {
        QFETCH(QString, damage);
        QFETCH(QString, title);
        QFETCH(QString, says);
        QFETCH(int, error);
        const QString path = VaultDatabase::pathForDatabaseFile();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The good vault is read in full before anything is done to it, since the row that cuts it
        // short writes back its first half.
        const QByteArray vault = file.readAll();
        file.close();
        if (damage == "short check" || damage == "wrong check") {
            // Changes the check block through SQLite, so the file remains a sound database and
            // just this value is bad. One row keeps the first 200 bytes, which gives a wrong size;
            // the other puts 256 zero bytes in place, which cannot be turned back by the password.
            sqlite3 *raw = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &raw), SQLITE_OK);
            const char *sql = damage == "short check"
                ? "UPDATE tessaloom_general SET magic_encrypted=substr(magic_encrypted, 1, 200)"
                : "UPDATE tessaloom_general SET magic_encrypted=zeroblob(256)";
            QCOMPARE(sqlite3_exec(raw, sql, nullptr, nullptr, nullptr), SQLITE_OK);
            // The connection is closed before the application opens the vault, so that no second
            // connection holds the file.
            sqlite3_close(raw);
        } else if (damage == "folder") {
            // The file has to go first, because a folder cannot be made where a file of the same
            // name stands.
            QVERIFY(file.remove());
            QVERIFY(QDir().mkpath(path));
        } else {
            // Truncating empties the file. The "empty" row needs nothing more, while the other two
            // write their bytes into it.
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            if (damage == "random")
                file.write(QByteArray(4096, 'x'));
            else if (damage == "cut")
                file.write(vault.left(vault.size() / 2));
            file.close();
        }
        // A folder cannot be opened as a file and gives the marker text, both before and after.
        // That is why the test also checks separately that the path is still a folder.
        const auto contents = [&] {
            QFile now(path);
            return now.open(QIODevice::ReadOnly) ? now.readAll() : QByteArray("<no file>");
        };
        // Taken after the damage is done, because it is the damaged file that must stay untouched
        // by the attempt to open it.
        const QByteArray before = contents();

        app.openEnterPasswordWindow();
        tryPassword(kRight);
        QVERIFY(!vaultOpen());
        QCOMPARE(contents(), before);
        QVERIFY(QFileInfo(path).isDir() == (damage == "folder"));
        QCOMPARE(world->alerts.shown().size(), 1);
        const AlertSpec &alert = world->alerts.shown()[0];
        // The wrong password case: the alert is a sheet that still waits for its answer, and the
        // program goes on.
        if (title.isEmpty()) {
            QCOMPARE(alert.message, QString("Incorrect Password"));
            QCOMPARE(world->alerts.openSheetCount(), 1);
            QCOMPARE(world->exits, 0);
            return;
        }
        QCOMPARE(alert.message, title);
        QVERIFY2(alert.informativeText.contains(says), qPrintable(alert.informativeText));
        // The alert must give the full path between curly quotation marks, so that the user can
        // find the file.
        QVERIFY2(alert.informativeText.contains(QStringLiteral("\u201c%1\u201d").arg(path)),
                 qPrintable(alert.informativeText));
        QVERIFY2(alert.informativeText.contains("Tessaloom has changed nothing in it."),
                 qPrintable(alert.informativeText));
        // The result stays as the detail, in decimal.
        QVERIFY2(alert.informativeText.endsWith(QString("(Error: %1)").arg(error)),
                 qPrintable(alert.informativeText));
        QCOMPARE(world->exits, 1);
        // Nothing of the window's flow runs on: no "Incorrect Password" follows.
        QCOMPARE(world->alerts.openSheetCount(), 0);
    }

    void aMissingVaultFileCountsAsAWrongPassword()
    {
        QVERIFY(QFile::remove(VaultDatabase::pathForDatabaseFile()));
        app.openEnterPasswordWindow();
        tryPassword(kRight);
        QCOMPARE(world->alerts.openSheetCount(), 1);
        QCOMPARE(world->alerts.shown()[0].message, QString("Incorrect Password"));
        // SQLite by default creates a database that it is asked to open and does not find. An
        // empty file left that way would be taken for an unreadable vault at the next attempt.
        QVERIFY(!QFileInfo::exists(VaultDatabase::pathForDatabaseFile())); // nothing created
    }

    void lockOutEndTimes_data()
    {
        QTest::addColumn<double>("offset"); // from now; NaN: the absolute value 0.00005
        QTest::addColumn<double>("absolute");
        QTest::addColumn<bool>("lockedOut");
        QTest::addColumn<double>("storedOffset");
        // NaN marks a column that does not apply. In "offset" it means that "absolute" is stored
        // as it is; in "storedOffset" it means that the stored value has to stay unchanged.
        const double none = qQNaN();
        QTest::newRow("none") << none << 0.0 << false << none;
        QTest::newRow("tiny value is none") << none << 0.00005 << false << none;
        QTest::newRow("negative") << none << -50.0 << false << none;
        QTest::newRow("past") << -1.0 << 0.0 << false << -1.0;
        QTest::newRow("now") << 0.0 << 0.0 << false << 0.0;
        QTest::newRow("future") << 120.0 << 0.0 << true << 120.0;
        QTest::newRow("the full 300") << 300.0 << 0.0 << true << 300.0;
        // A clock set back, or a stray value: at most 300 seconds, stored back.
        QTest::newRow("too far ahead") << 86400.0 << 0.0 << true << 300.0;
    }
    void lockOutEndTimes()
    {
        QFETCH(double, offset);
        QFETCH(double, absolute);
        QFETCH(bool, lockedOut);
        QFETCH(double, storedOffset);
        // The clock stands still during the test, so the offsets can be compared with one reading
        // of it.
        const double now = world->clock.now();
        // An offset of 120 is stored as now + 120, while a row with NaN stores its absolute value,
        // such as -50.
        const double stored = qIsNaN(offset) ? absolute : now + offset;
        TLAppPrefs::defaultPrefs().setVaultLockoutEndTime(stored);
        // Asking comes before reading the value back, because a value too far ahead is expected to
        // be cut down by then: now + 86400 becomes now + 300.
        QCOMPARE(app.isVaultInLockoutMode(), lockedOut);
        // Values that mean no lockout are not tidied up: -50 and 0.00005 are still there
        // afterwards, and so is an end time that has passed.
        const double expected = qIsNaN(storedOffset) ? stored : now + storedOffset;
        QCOMPARE(TLAppPrefs::defaultPrefs().vaultLockoutEndTime(), expected);
        // Opening the lockout window has to be harmless when there is no lockout: no window
        // appears then.
        app.openVaultLockoutWindow();
        QCOMPARE(visibleWindows(), lockedOut ? QStringList{"VaultLockout"} : QStringList());
        if (lockedOut && storedOffset == 300.0)
            QCOMPARE(lockoutText(), QString("5 minutes 0 seconds"));
    }

    void theLockTimerLocksInTheOverviewsOrder()
    {
        // Three minutes are 180 seconds: the vault must be open at 179 and locked at 180.
        TLAppPrefs::defaultPrefs().setAutolockTimeoutInMinutes(3);
        unlock();
        fakeInspector().showHUDWindow();
        QStringList steps;
        FakeEditRecordController &inspector = fakeInspector();
        // The hooks write down what was open or visible at the moment of each call, which the
        // state after the lock could no longer tell.
        inspector.onSave = [&] {
            steps << QString("save open=%1 inspector=%2 main=%3")
                         .arg(vaultOpen())
                         .arg(inspector.isWindowVisible())
                         .arg(main.window()->isVisible());
        };
        inspector.onVisibilityChange = [&](bool visible) {
            steps << QString("inspector %1 open=%2").arg(visible).arg(vaultOpen());
        };
        inspector.onVaultDidLock = [&] { steps << QString("forget open=%1").arg(vaultOpen()); };
        world->clock.advance(179);
        QVERIFY(vaultOpen());
        QVERIFY(steps.isEmpty());
        world->clock.advance(1);
        // The hooks refer to local variables and the inspector outlives this function, so they are
        // taken off before the locals go away.
        inspector.onSave = nullptr;
        inspector.onVisibilityChange = nullptr;
        inspector.onVaultDidLock = nullptr;
        // The edit is saved while the vault is open and both windows are up, then the inspector is
        // hidden, then the vault closes, and the inspector forgets its record after that. Closing
        // the vault any earlier would leave the save nowhere to write.
        QCOMPARE(steps, (QStringList{"save open=1 inspector=1 main=1", "inspector 0 open=1", "forget open=0"}));
        QVERIFY(!vaultOpen());
        QVERIFY(!app.isAutolockTimerArmed());
        QCOMPARE(visibleWindows(), QStringList{"EnterPassword"});

        // The next unlock arms a fresh timer; exactly one runs.
        tryPassword(kRight);
        // Locking disarmed the timer, so an armed one here comes from the new unlock. The count of
        // active timers shows that none was left running beside it.
        QVERIFY(app.isAutolockTimerArmed());
        QCOMPARE(world->clock.activeTimerCount(), 1);
        // Only the run's first unlock counts as the first.
        QCOMPARE(delegate.unlocks, (QList<bool>{true, false}));
        app.lockVault();
        tryPassword(kRight);
        // A second round of locking and unlocking must not add a timer either; two of them would
        // lock the vault at the wrong time.
        QCOMPARE(world->clock.activeTimerCount(), 1);
    }

    void quittingSavesTheInspectorBeforeTheVaultCloses()
    {
        unlock();
        QStringList steps;
        // Records whether the vault is still open when the save is asked for. The list below must
        // hold one entry, so a second save on the way out would fail too.
        fakeInspector().onSave = [&] { steps << QString("save open=%1").arg(vaultOpen()); };
        app.appWillTerminate();
        // The hook refers to the local list of steps, so it has to be gone before the function
        // returns.
        fakeInspector().onSave = nullptr;
        QCOMPARE(steps, QStringList{"save open=1"});
        QVERIFY(!vaultOpen());
    }

    void aQuitWithAnEditThatCannotBeWrittenAsksFirst_data()
    {
        // The answer is the index of the button: 0 is Cancel and 1 is Quit Anyway. When the edit
        // can be written no question comes up, and the answer is not used.
        QTest::addColumn<bool>("unwritable");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("quits");
        QTest::newRow("edit written") << false << 0 << false << true;
        QTest::newRow("unwritable, cancel") << true << 0 << true << false;
        QTest::newRow("unwritable, quit anyway") << true << 1 << true << true;
    }
    void aQuitWithAnEditThatCannotBeWrittenAsksFirst()
    {
        QFETCH(bool, unwritable);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, quits);
        unlock();
        FakeEditRecordController &inspector = fakeInspector();
        inspector.holdsUnwritableEdit = unwritable;
        // A failed check returns early and the inspector is shared, so the flag is cleared by a
        // guard and not by a last line of the test.
        const auto writable = qScopeGuard([&inspector] { inspector.holdsUnwritableEdit = false; });
        // The answer is queued before the quit is requested, since the question comes up and is
        // answered within that call.
        world->alerts.queueAnswer(answer);
        world->coordinator.requestQuit();
        QCOMPARE(world->alerts.shown().size(), asked ? 1 : 0);
        if (asked) {
            const AlertSpec &question = world->alerts.shown().first();
            QCOMPARE(question.buttons, (QStringList{"Cancel", "Quit Anyway"}));
            // Button 0, Cancel, is the default, so pressing Return without reading does not lose
            // the edit.
            QCOMPARE(question.defaultButton, 0);
        }
        QCOMPARE(world->exits, quits ? 1 : 0);
        // The exit, the coordinator and the termination controller must agree. A flag left set
        // after Cancel would make the program behave as if it were still ending.
        QCOMPARE(world->coordinator.isQuitting(), quits);
        QCOMPARE(TLAppTerminationController::defaultController().appNeedsToTerminate(), quits);
        if (quits)
            return;
        // Cancelled: the program goes on, and a quit once the edit is written ends it.
        QVERIFY(vaultOpen());
        inspector.holdsUnwritableEdit = false;
        world->coordinator.requestQuit();
        QCOMPARE(world->exits, 1);
        // Still the one alert from the first request: the second quit finds a written edit and
        // does not ask.
        QCOMPARE(world->alerts.shown().size(), 1);
    }

    void aTimerRunningOutInModalModeOnlyRestarts()
    {
        TLAppPrefs::defaultPrefs().setAutolockTimeoutInMinutes(5);
        unlock();
        app.enterModalMode();
        // The timer set for 300 seconds runs out here, but modal mode keeps the vault open and a
        // new period starts.
        world->clock.advance(300);
        QVERIFY(vaultOpen());
        QVERIFY(app.isAutolockTimerArmed());
        // The lock command is refused the same way and restarts the period.
        world->clock.advance(200);
        app.lockVault();
        QVERIFY(vaultOpen());
        app.leaveModalMode();
        // Counted from the unlock: the timer ran out at 300 and the refused lock at 500 started
        // another 300 seconds. The vault is therefore still open at 799 and locks at 800. Without
        // the restart by the lock command it would have locked at 600.
        world->clock.advance(299);
        QVERIFY(vaultOpen());
        world->clock.advance(1);
        QVERIFY(!vaultOpen());
    }

    void zeroMeansNoTimer()
    {
        TLAppPrefs::defaultPrefs().setAutolockTimeoutInMinutes(0);
        unlock();
        QVERIFY(!app.isAutolockTimerArmed());
        // Restarting the timer must not arm it either while the setting is 0.
        app.resetAutolockTimer();
        QVERIFY(!app.isAutolockTimerArmed());
        // Ten million seconds are more than 115 days, far beyond the timeouts used in the other
        // tests.
        world->clock.advance(1e7);
        QVERIFY(vaultOpen());
        QCOMPARE(world->clock.activeTimerCount(), 0);
        app.lockVault();
    }

    void actionsRestartTheTimerWithTheCurrentSetting()
    {
        // Fifteen minutes are 900 seconds, so after 899 the old period has one second left. The
        // restart below has to replace it with 180 seconds.
        TLAppPrefs::defaultPrefs().setAutolockTimeoutInMinutes(15);
        unlock();
        world->clock.advance(899);
        // A user action in the main window: a full period again, with the setting read anew.
        TLAppPrefs::defaultPrefs().setAutolockTimeoutInMinutes(3);
        app.resetAutolockTimer();
        world->clock.advance(179);
        QVERIFY(vaultOpen());
        // Closing the Preferences sheet restarts it too.
        app.openPreferencesSheet();
        QVERIFY(app.inModalMode());
        // The 180 seconds run out one second into this step, and the open sheet only lets them
        // start again. Without a restart on closing, the vault would lock 81 seconds after the
        // sheet is gone, so the 179 seconds below tell the two apart.
        world->clock.advance(100);
        app.preferencesSheetController().closeButtonClick();
        // Closing the sheet with nothing edited must leave the setting of 3 minutes as it was.
        QCOMPARE(TLAppPrefs::defaultPrefs().autolockTimeoutInMinutes(), 3u);
        world->clock.advance(179);
        QVERIFY(vaultOpen());
        world->clock.advance(1);
        QVERIFY(!vaultOpen());
    }

    void lockingWhileLockedDoesNothing()
    {
        app.openEnterPasswordWindow();
        // The vault has not been opened yet, so there is nothing to lock: the password window
        // stays as it is and no timer starts.
        app.lockVault();
        QCOMPARE(visibleWindows(), QStringList{"EnterPassword"});
        QVERIFY(!app.isAutolockTimerArmed());
    }

    void reopeningBringsBackWhatBelongsInFront()
    {
        // Nothing has been opened at this point, so reopening has nothing to bring back and must
        // not show a window by itself.
        app.appWasReopened();
        QCOMPARE(visibleWindows(), QStringList());
        unlock();
        main.hideWindow();
        // With the vault open, the hidden main window is what comes back, without asking for the
        // password again.
        app.appWasReopened();
        QCOMPARE(visibleWindows(), QStringList{"MainWindow"});
        app.lockVault();
        // After a lock the password window is the one in front, and the main window must not be
        // visible behind it.
        QCOMPARE(visibleWindows(), QStringList{"EnterPassword"});
    }
};

TL_QTEST_MAIN(TLAppControllerLockTest)
#include "TLAppControllerLock_test.moc"
