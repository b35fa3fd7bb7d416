/*
 * Drives a master password change through the app's own windows, from unlocking and the
 * Preferences sheet to the reopened vault, and checks what the user sees at each stage. Most tests
 * install a SteppedOperation as the storage side; it blocks on a semaphore at each report, so the
 * test decides when the worker moves and can cancel, quit or try to lock at an exact point. A test
 * sets up the operation first, then calls startChange(), begun() and one step() per waiting point.
 * Other tests run the vault's own change, or check the sheet, the progress window or a bare
 * controller.
 */
#include "AppTestFixture.h"

#include "app/TLAppControllerDelegate.h"
#include "app/TLChangePasswordController.h"
#include "app/TLChangePasswordControllerDelegate.h"
#include "app/TLChangePasswordProgressWindowController.h"
#include "app/TLChangePasswordSheetController.h"
#include "app/TLPreferencesSheetController.h"
#include "app/TLSheetWindow.h"
#include "vault/VaultCategory.h"
#include "vault/VaultRecord.h"
#include "vault/VaultRecordType.h"

#include "support/QtTestMain.h"

#include <QLabel>
#include <QProgressBar>
#include <QSemaphore>

#include <sqlite3.h>

#include <atomic>

namespace {

// Typed one character at a time in one test, which converts the last character with toLatin1(), so
// that character has to be in Latin-1.
const QString kCurrent = QStringLiteral("old secret");
const QString kNew = QStringLiteral("new secret");

// A storage operation the test steps through: before each report and before returning it
// waits for the test to let it go. Its end can make the file take the new password (as a
// completed change does), leave it as it is, or fail.
struct SteppedOperation
{
    // Read only after the last report has been answered with go on, and only when realStorage is
    // false. CompleteWithoutChangingTheFile claims success while the file still has the old
    // password, which makes the reopen with the new one fail.
    enum class End { Complete, CompleteWithoutChangingTheFile, Fail };
    // Percentages sent in order, set before the change starts because the worker reads them. Each
    // one adds a waiting point and there is one more before the return, so {0, 50} gives three
    // waits. With realStorage the list is filled by the worker instead, with what the vault
    // reported.
    QList<float> reports;
    End end = End::Complete;
    // Returned as the result when end is Fail. A result other than 0 is what separates a failure
    // from a cancel, which returns 0 with false.
    int failure = VaultDatabaseResultBackupFailed;
    // Starts without permits, so the worker stops at its first waiting point until the test
    // releases one.
    QSemaphore go;
    std::atomic<int> arrivals{0}; // times the worker has come to a waiting point
    // Set once a report has been answered with stop. It stays false when a cancel or quit comes
    // after the last report.
    std::atomic<bool> stopped{false};

    // Called on the worker side; step() and cleanup() are the other half and release the permits.
    void waitForTurn()
    {
        // Counted before blocking, so once the test sees the new number, whatever the worker did
        // before this waiting point is done.
        ++arrivals;
        go.acquire();
    }

    // Runs the vault's own change, stepping through its reports.
    bool realStorage = false;

    // Ends in one of three outcomes: {0, true} for completed, {failure, false} for failed and {0,
    // false} for stopped by the user. The app shows an alert only for the second, as the cancel
    // and failure tests check.
    TLChangePasswordController::Outcome run(const QString &path, const BHSecureString &current,
                                            const BHSecureString &newPassword,
                                            const TLChangePasswordController::Progress &progress)
    {
        if (realStorage) {
            const auto outcome = TLChangePasswordController::changeDatabaseFile(
                path, current, newPassword, [&](float percent) {
                    // Waiting comes before the report is passed on, so a cancel clicked while the
                    // worker waits here is already known when progress() answers.
                    waitForTurn();
                    reports << percent;
                    const bool goOn = progress(percent);
                    // Keeps an earlier stop: a later report answered with go on cannot clear the
                    // flag.
                    stopped = stopped || !goOn;
                    return goOn;
                });
            // One more wait after the storage work has ended, also after a stop. It gives the test
            // a point where the file is finished but the app has not been told.
            waitForTurn();
            return outcome;
        }
        for (float percent : reports) {
            waitForTurn();
            if (!progress(percent)) {
                stopped = true;
                // Returns without the final wait, so arrivals does not grow after a stop; step()
                // notices the end through isChangingPassword() instead.
                return {0, false};
            }
        }
        // The point for a late cancel or quit: the reports are answered, but the outcome has not
        // been returned.
        waitForTurn();
        if (end == End::Fail)
            return {failure, false};
        if (end == End::Complete) {
            // The old file has to go first, since CreateIfMissing would otherwise find it and try
            // to open it with the new password. The result is a fresh vault, so only the password
            // can be checked afterwards, not the earlier content.
            QFile::remove(path);
            VaultDatabase database;
            database.openDatabase(path, newPassword.toQString(), VaultDatabase::OpenMode::CreateIfMissing);
            database.closeDatabase();
        }
        // Also reached for CompleteWithoutChangingTheFile, where the file was left alone.
        return {0, true};
    }

    // The returned function holds a plain pointer to this object, which therefore has to outlive
    // any change that uses it. cleanup() ensures that by waiting for the change to end before
    // init() replaces the object.
    TLChangePasswordController::Operation operation()
    {
        return [this](const QString &path, const BHSecureString &current, const BHSecureString &replacement,
                      const TLChangePasswordController::Progress &progress) {
            return run(path, current, replacement, progress);
        };
    }
};

} // namespace

// The test functions run on the main thread and the storage operation on a worker. The two meet
// through the semaphore and the atomic members of SteppedOperation, and the waits here keep the
// event loop running so that the app can react to the worker.
class TLChangePasswordTest : public QObject
{
    Q_OBJECT

    TLAppController &app = TLAppController::getInstance();
    // Declared before main, which is a reference to one of its members: members are initialised in
    // the order of declaration.
    UnlockDelegate delegate;
    FakeMainWindowController &main = delegate.main;
    // Made anew for each test, like the operation below, so alerts, exits, clock and semaphore
    // permits do not carry over.
    std::unique_ptr<AppTestWorld> world;
    std::unique_ptr<SteppedOperation> operation;

    bool vaultOpen() const { return VaultDatabase::getInstance()->isDatabaseOpen(); }
    // Asks the open database, so it tells which password the app reopened the vault with.
    bool openVaultHas(const QString &password) const
    {
        return VaultDatabase::getInstance()->isPasswordCorrectForOpenDatabase(password);
    }

    // Lets the worker take its next step and waits until it waits again or has ended.
    bool step()
    {
        // Read before the release; read afterwards, the worker might already have arrived and the
        // wait would be for one arrival too many.
        const int next = operation->arrivals + 1;
        operation->go.release();
        // The second condition covers the step after which the worker ends and never arrives
        // again. For reports {0, 50}, begun() sees arrival 1, two steps bring arrivals 2 and 3,
        // and the third step ends the change. False means the wait timed out.
        return QTest::qWaitFor([this, next] { return operation->arrivals >= next || !app.isChangingPassword(); });
    }
    // Waits until the worker has begun and waits at its first step.
    bool begun()
    {
        // No permit has been released yet, so the count stays at 1 until the first step().
        return QTest::qWaitFor([this] { return operation->arrivals >= 1; });
    }

    QWidget *progressWindow() { return app.changePasswordProgressWindowController()->window(); }
    QString progressText() { return progressWindow()->findChild<QLabel *>("statusTextField")->text(); }

    // Unlocks, opens Preferences and presses Change Password; whether the sheet opened.
    [[nodiscard]] bool openChangeSheet()
    {
        // Takes the user's route, because the sheet needs an open vault and is reached from
        // Preferences. It returns false early if unlocking failed, so the caller's QVERIFY fails
        // here and not at a later, less clear point.
        app.openEnterPasswordWindow();
        typeAndClick(app.enterPasswordWindowController().window(), "passwordTextField", kCurrent, "unlockButton");
        if (!vaultOpen())
            return false;
        app.openPreferencesSheet();
        app.preferencesSheetController().changeDBPasswordClick();
        return app.changePasswordSheetController() && app.changePasswordSheetController()->isSheetOpen();
    }
    QWidget *sheetWindow() { return app.changePasswordSheetController()->sheetWindow(); }
    QLineEdit *field(const char *name) { return sheetWindow()->findChild<QLineEdit *>(name); }

    // Collected before OK is pressed, so a test can look at the fields after the sheet has closed.
    // QPointer turns null if a field is destroyed, where a plain pointer would dangle.
    QList<QPointer<QLineEdit>> sheetFields;
    // Opens the sheet, fills it and presses OK; whether the sheet opened and OK could be pressed.
    [[nodiscard]] bool startChange(const QString &current, const QString &replacement)
    {
        if (!openChangeSheet())
            return false;
        // The lookups go through the open sheet, so they have to be done before the click closes
        // it.
        sheetFields = {field("currPasswordTextField"), field("newPasswordTextField"),
                       field("verifyNewPasswordTextField")};
        field("currPasswordTextField")->setText(current);
        field("newPasswordTextField")->setText(replacement);
        field("verifyNewPasswordTextField")->setText(replacement);
        // click() does nothing on a disabled button, so this is checked first; otherwise a wrong
        // password would show up only as a change that never begins.
        auto *ok = sheetWindow()->findChild<QPushButton *>("okButton");
        if (!ok || !ok->isEnabled())
            return false;
        ok->click();
        return true;
    }

private slots:
    // The vault is made with kCurrent, and the stepped operation becomes the default before any
    // test can start a change. A test that wants the vault's own change replaces it or sets
    // realStorage.
    void init()
    {
        world = std::make_unique<AppTestWorld>();
        delegate.install();
        QVERIFY(AppTestWorld::makeVault(kCurrent));
        operation = std::make_unique<SteppedOperation>();
        TLChangePasswordController::setDefaultOperation(operation->operation());
    }
    void cleanup()
    {
        // Let a worker that still waits run to its end.
        while (app.isChangingPassword()) {
            // Sixteen permits at a time get the worker past several waits at once, and qWait()
            // runs the event loop so that the app can take in the end of the change. Both are
            // repeated until the app says it is over, also when a test failed halfway.
            operation->go.release(16);
            QTest::qWait(1);
        }
        // An empty function brings back the vault's own change and drops the one that points into
        // the current operation.
        TLChangePasswordController::setDefaultOperation({});
        fakeInspector().reset();
        main.hideWindow();
        world.reset();
    }

    void progressTexts_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<unsigned>("percent");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << false << 0u << "0% Completed";
        QTest::newRow("cut, not rounded") << false << 37u << "37% Completed";
        QTest::newRow("end") << false << 100u << "100% Completed";
        QTest::newRow("cancelling") << true << 50u << "Canceling...";
    }
    // Uses the window alone, without a vault or a worker. Cancel mode replaces the text and
    // disables the button, but the bar keeps its value: 50 stays 50 under "Canceling...".
    void progressTexts()
    {
        QFETCH(bool, cancel);
        QFETCH(unsigned, percent);
        QFETCH(QString, text);
        TLChangePasswordProgressWindowController window;
        window.showWindow();
        QCOMPARE(window.window()->findChild<QLabel *>("statusTextField")->text(), QString("0% Completed"));
        window.setPercent(percent);
        window.setIsInCancelMode(cancel);
        QCOMPARE(window.window()->findChild<QLabel *>("statusTextField")->text(), text);
        QCOMPARE(window.window()->findChild<QProgressBar *>("progressIndicator")->value(), int(percent));
        QCOMPARE(window.window()->findChild<QPushButton *>("cancelButton")->isEnabled(), !cancel);
        window.hideWindow();
    }

    // Each refused row breaks a single condition: the current password must match exactly,
    // including case and length, and the new one must be non-empty and typed the same twice. A new
    // password equal to the current one is allowed.
    void theSheetEnablesOKForTheRightCurrentPasswordOnly_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("replacement");
        QTest::addColumn<QString>("verify");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("all right") << kCurrent << kNew << kNew << true;
        QTest::newRow("new equals current") << kCurrent << kCurrent << kCurrent << true;
        QTest::newRow("wrong current") << "old secreT" << kNew << kNew << false;
        QTest::newRow("current one short") << "old secre" << kNew << kNew << false;
        QTest::newRow("no current") << "" << kNew << kNew << false;
        QTest::newRow("new ones differ") << kCurrent << kNew << "new secreT" << false;
        QTest::newRow("new ones empty") << kCurrent << "" << "" << false;
    }
    void theSheetEnablesOKForTheRightCurrentPasswordOnly()
    {
        QFETCH(QString, current);
        QFETCH(QString, replacement);
        QFETCH(QString, verify);
        QFETCH(bool, enabled);
        QVERIFY(openChangeSheet());
        QVERIFY(app.inModalMode());
        auto *ok = sheetWindow()->findChild<QPushButton *>("okButton");
        // Nothing has been typed yet, so OK must start out disabled.
        QVERIFY(!ok->isEnabled());
        field("newPasswordTextField")->setText(replacement);
        field("verifyNewPasswordTextField")->setText(verify);
        field("currPasswordTextField")->setText(current);
        QCOMPARE(ok->isEnabled(), enabled);
        // Taken before Cancel, since the sheet can no longer be relied on for a lookup afterwards.
        // The check below fails both if the field was destroyed and if it still holds the text.
        QPointer<QLineEdit> currentField = field("currPasswordTextField");
        sheetWindow()->findChild<QPushButton *>("cancelButton")->click();
        QVERIFY(!app.inModalMode());
        QVERIFY(vaultOpen()); // Cancel changes nothing
        QVERIFY(!app.isChangingPassword());
        // The field was emptied when the sheet closed.
        QVERIFY(currentField && currentField->text().isEmpty());
    }

    // Starts from "old secre" and sends the final "t" as a real key press, so it checks that OK
    // follows each keystroke without the field losing focus first.
    void typingTheLastCharacterEnablesOKAtOnce()
    {
        QVERIFY(openChangeSheet());
        auto *ok = sheetWindow()->findChild<QPushButton *>("okButton");
        field("newPasswordTextField")->setText(kNew);
        field("verifyNewPasswordTextField")->setText(kNew);
        field("currPasswordTextField")->setText(kCurrent.chopped(1));
        QVERIFY(!ok->isEnabled());
        QTest::keyClick(field("currPasswordTextField"), kCurrent.back().toLatin1());
        QVERIFY(ok->isEnabled());
        sheetWindow()->findChild<QPushButton *>("cancelButton")->click();
    }

    void aCompletedChangeReopensWithTheNewPassword()
    {
        // 37.9 has to show as 37%, which proves the fraction is cut off and not rounded up to 38.
        operation->reports = {0.0f, 37.9f, 80.0f};
        // The inspector has to be visible, or its being hidden later would prove nothing.
        fakeInspector().showHUDWindow();
        QStringList saves;
        // Notes whether the vault was open at each save. A save after closing would add "open=0",
        // and a second save would add another entry; either one fails the comparison with a single
        // "open=1".
        fakeInspector().onSave = [&] { saves << QString("open=%1").arg(vaultOpen()); };
        QVERIFY(startChange(kCurrent, kNew));
        // Ends the recording, so only saves made while the change was being started are counted.
        fakeInspector().onSave = nullptr;
        // The inspector saved while the vault was open, and hid, before the change.
        QCOMPARE(saves, QStringList{"open=1"});
        QVERIFY(!fakeInspector().isWindowVisible());
        QVERIFY(!vaultOpen());
        QVERIFY(app.isChangingPassword());
        QVERIFY(!app.inModalMode());
        // The passwords left the sheet's fields.
        for (const QPointer<QLineEdit> &typed : sheetFields)
            QVERIFY(typed && typed->text().isEmpty());

        // The app closes the vault and the sheet during the click on OK, which is why the checks
        // above need no wait; from here on the worker is involved.
        QVERIFY(begun());
        QCOMPARE(visibleWindows(), QStringList{"ChangePasswordProgress"});
        QVERIFY(TLAppTerminationController::defaultController().inDelayedTerminateMode());
        QCOMPARE(progressText(), QString("0% Completed"));
        // Lets the first report, 0.0, through, so the text stays the same.
        QVERIFY(step());
        QCOMPARE(progressText(), QString("0% Completed"));
        QVERIFY(step());
        QCOMPARE(progressText(), QString("37% Completed"));
        QVERIFY(step());
        QCOMPARE(progressText(), QString("80% Completed"));
        // The fourth step for three reports: it lets the operation return. When it ends, the app
        // has also reopened the vault and put the main window back.
        QVERIFY(step());
        QVERIFY(!app.isChangingPassword());
        QVERIFY(vaultOpen());
        QVERIFY(openVaultHas(kNew));
        QVERIFY(!openVaultHas(kCurrent));
        QCOMPARE(visibleWindows(), QStringList{"MainWindow"});
        QVERIFY(!TLAppTerminationController::defaultController().inDelayedTerminateMode());
        QCOMPARE(world->alerts.shown().size(), 0);
    }

    // Begins with arrival 1; the first step passes report 0 and brings arrival 2. The cancel is
    // clicked there, so the second step sends 50 and gets stop as the answer.
    void cancelStopsAtTheNextReportAndKeepsTheCurrentPassword()
    {
        operation->reports = {0.0f, 50.0f};
        QVERIFY(startChange(kCurrent, kNew));
        QVERIFY(begun());
        QVERIFY(step()); // first report shown
        auto *cancel = progressWindow()->findChild<QPushButton *>("cancelButton");
        cancel->click();
        QCOMPARE(progressText(), QString("Canceling..."));
        QVERIFY(!cancel->isEnabled());
        QVERIFY(step()); // the next report is answered with stop
        QVERIFY(QTest::qWaitFor([this] { return !app.isChangingPassword(); }));
        QVERIFY(operation->stopped);
        QVERIFY(openVaultHas(kCurrent));
        QCOMPARE(visibleWindows(), QStringList{"MainWindow"});
        QCOMPARE(world->alerts.shown().size(), 0); // a cancel is not reported
    }

    // Two steps answer both reports and leave the worker at its final wait. The cancel clicked
    // there has no report left to reach, so the change completes and the new password counts.
    void aLateCancelStillCompletes()
    {
        operation->reports = {0.0f, 50.0f};
        QVERIFY(startChange(kCurrent, kNew));
        QVERIFY(begun());
        QVERIFY(step());
        QVERIFY(step()); // the last report has been answered
        progressWindow()->findChild<QPushButton *>("cancelButton")->click();
        QVERIFY(step());
        QVERIFY(!app.isChangingPassword());
        QVERIFY(openVaultHas(kNew));
        QVERIFY(AppTestWorld::vaultOpensWith(kNew));
        QCOMPARE(world->alerts.shown().size(), 0);
    }

    void aQuitAfterTheLastReportKeepsTheCompletedChange()
    {
        // The stop comes too late to be answered at a report: the storage side completes,
        // and its word, not the stop, names the password the vault has.
        operation->reports = {0.0f};
        QVERIFY(startChange(kCurrent, kNew));
        QVERIFY(begun());
        QVERIFY(step());
        QuitCoordinator::instance().requestQuit();
        // Lets the operation return as completed; the app then reopens with the new password and
        // carries out the quit.
        QVERIFY(step());
        QVERIFY(QTest::qWaitFor([this] { return !app.isChangingPassword(); }));
        QVERIFY(!operation->stopped);
        QVERIFY(openVaultHas(kNew));
        QCOMPARE(world->exits, 1);
    }

    void aFailedChangeIsReportedAfterTheReopen()
    {
        operation->reports = {0.0f};
        // Keeps the default failure code, the number the alert text ends with. The file is not
        // touched, so the vault must reopen with the current password.
        operation->end = SteppedOperation::End::Fail;
        QVERIFY(startChange(kCurrent, kNew));
        QVERIFY(begun());
        QVERIFY(step());
        QVERIFY(step());
        QVERIFY(!app.isChangingPassword());
        QVERIFY(openVaultHas(kCurrent));
        QCOMPARE(visibleWindows(), QStringList{"MainWindow"});
        QCOMPARE(world->alerts.shown().size(), 1);
        QCOMPARE(world->alerts.shown()[0].style, AlertSpec::Style::Informational);
        QCOMPARE(world->alerts.shown()[0].message, QString("Master Password Not Changed"));
        QVERIFY(world->alerts.shown()[0].informativeText.endsWith("(Error: 117440512)"));
        // The alert belongs to the main window, so that window has to be back before the failure
        // is shown.
        QCOMPARE(world->alerts.sheetWindow(), main.window());
    }

    void aFailedReopenAsksForThePassword()
    {
        // Without reports the only wait is the one before returning, so a single step ends the
        // change.
        operation->reports = {};
        operation->end = SteppedOperation::End::CompleteWithoutChangingTheFile;
        QVERIFY(startChange(kCurrent, kNew));
        QVERIFY(begun());
        QVERIFY(step());
        QVERIFY(!app.isChangingPassword());
        QVERIFY(!vaultOpen());
        QCOMPARE(visibleWindows(), QStringList{"EnterPassword"});
        // The file never changed, so the current password still unlocks it and the user is not
        // shut out.
        typeAndClick(app.enterPasswordWindowController().window(), "passwordTextField", kCurrent, "unlockButton");
        QVERIFY(vaultOpen());
    }

    void noLockWhileTheChangeRuns()
    {
        // Three minutes are the 180 seconds advanced below. The first advance reaches the end of
        // the period; the next 179 stop one second short of the second end, so the timer must have
        // started over in full.
        TLAppPrefs::defaultPrefs().setAutolockTimeoutInMinutes(3);
        operation->reports = {0.0f};
        QVERIFY(startChange(kCurrent, kNew));
        QVERIFY(begun());
        // The timer keeps running; when it runs out it only starts over.
        QVERIFY(app.isAutolockTimerArmed());
        world->clock.advance(180);
        QVERIFY(app.isAutolockTimerArmed());
        QCOMPARE(world->clock.activeTimerCount(), 1);
        world->clock.advance(179); // a fresh full period
        QVERIFY(app.isAutolockTimerArmed());
        // An explicit lock is ignored too while the change runs: the progress window stays and the
        // password window does not appear.
        app.lockVault();
        QVERIFY(app.isAutolockTimerArmed());
        QCOMPARE(visibleWindows(), QStringList{"ChangePasswordProgress"});
        QVERIFY(!vaultOpen());
        QVERIFY(step());
        QVERIFY(step());
        QVERIFY(openVaultHas(kNew));
        QCOMPARE(visibleWindows(), QStringList{"MainWindow"});
    }

    void aQuitDuringTheChangeStopsItAndQuitsAfterTheReopen()
    {
        operation->reports = {0.0f, 50.0f};
        QVERIFY(startChange(kCurrent, kNew));
        QVERIFY(begun());
        QVERIFY(step());
        QuitCoordinator::instance().requestQuit();
        // The quit is put off, not dropped: the next report is answered with stop, the vault
        // reopens with the current password, and only then does the exit count become 1.
        QCOMPARE(world->exits, 0); // later: the change runs
        QVERIFY(step());
        QVERIFY(QTest::qWaitFor([this] { return !app.isChangingPassword(); }));
        QVERIFY(operation->stopped);
        QVERIFY(openVaultHas(kCurrent));
        QCOMPARE(world->exits, 1);
    }

    void theVaultsOwnChange_data()
    {
        QTest::addColumn<QString>("cancelAt"); // "never", "first report", "after the last"
        QTest::addColumn<bool>("changed");
        QTest::newRow("completed") << "never" << true;
        QTest::newRow("cancelled") << "first report" << false;
        QTest::newRow("cancelled too late") << "after the last" << true;
    }
    void theVaultsOwnChange()
    {
        QFETCH(QString, cancelAt);
        QFETCH(bool, changed);
        operation->realStorage = true;
        QVERIFY(startChange(kCurrent, kNew));
        QVERIFY(begun()); // waits at the first report (the two default categories: 0 and 50)
        if (cancelAt == "first report")
            progressWindow()->findChild<QPushButton *>("cancelButton")->click();
        // In the cancelled row this step delivers the stop, the next one ends the change, and the
        // third returns at once because nothing is running any more. That lets the three rows
        // share the same steps.
        QVERIFY(step());
        QVERIFY(step()); // now waiting before returning, every report answered
        if (cancelAt == "after the last")
            progressWindow()->findChild<QPushButton *>("cancelButton")->click();
        QVERIFY(step());
        QVERIFY(QTest::qWaitFor([this] { return !app.isChangingPassword(); }));
        QCOMPARE(operation->stopped.load(), cancelAt == "first report");
        QVERIFY(vaultOpen());
        QCOMPARE(visibleWindows(), QStringList{"MainWindow"});
        QCOMPARE(world->alerts.shown().size(), 0);
        // Closes the app's own connection before the file is tried with each password.
        VaultDatabase::getInstance()->closeDatabase();
        // Exactly the right password opens the vault afterwards.
        QCOMPARE(AppTestWorld::vaultOpensWith(kNew), changed);
        QCOMPARE(AppTestWorld::vaultOpensWith(kCurrent), !changed);
        // Holds for the cancelled row as well as the completed ones: no backup file may stay
        // beside the vault.
        QVERIFY(!QFileInfo::exists(VaultDatabase::pathForDatabaseFile() + ".bak"));
    }

    void theVaultsOwnFailureIsReported()
    {
        // A backup left beside the vault blocks the change.
        QVERIFY(QFile::copy(VaultDatabase::pathForDatabaseFile(), VaultDatabase::pathForDatabaseFile() + ".bak"));
        // Replaces the stepped operation, so there is nothing to step through; the test only waits
        // for the change to end.
        TLChangePasswordController::setDefaultOperation({});
        QVERIFY(startChange(kCurrent, kNew));
        QVERIFY(QTest::qWaitFor([this] { return !app.isChangingPassword(); }));
        QVERIFY(openVaultHas(kCurrent));
        QCOMPARE(world->alerts.shown().size(), 1);
        QVERIFY(world->alerts.shown()[0].informativeText.endsWith("(Error: 117440512)"));
        VaultDatabase::getInstance()->closeDatabase();
        QVERIFY(!AppTestWorld::vaultOpensWith(kNew));
    }

    // Items and categories that cannot be read would make the change fail: it refuses before
    // it starts, says so in words, and leaves the vault open and its file as it was.
    void unreadableRowsMustBeRemovedFirst_data()
    {
        QTest::addColumn<int>("damagedItems");
        QTest::addColumn<int>("damagedCategories");
        QTest::addColumn<QString>("words");
        // Added to each expected text below. The + binds tighter than <<, so the joined literals
        // and this ending reach the row as one string.
        const QString unchanged = "\n\nNothing was changed: the vault still opens with its current password.";
        QTest::newRow("one item") << 1 << 0
                                  << "1 item in the vault cannot be read and must be deleted first. It shows in "
                                     "the list as an untitled item." + unchanged;
        QTest::newRow("three items") << 3 << 0
                                     << "3 items in the vault cannot be read and must be deleted first. They show "
                                        "in the list as untitled items." + unchanged;
        QTest::newRow("one category") << 0 << 1
                                      << "1 category in the vault cannot be read and must be removed first. It "
                                         "shows in the category list as an untitled category; removing it moves "
                                         "its items to Unfiled." + unchanged;
        // With both kinds damaged the items come first, and each sentence takes its own singular
        // or plural form from its own count.
        QTest::newRow("an item and two categories")
            << 1 << 2
            << "1 item in the vault cannot be read and must be deleted first. It shows in the list as an untitled "
               "item. 2 categories in the vault cannot be read and must be removed first. They show in the "
               "category list as untitled categories; removing them moves their items to Unfiled." + unchanged;
    }
    void unreadableRowsMustBeRemovedFirst()
    {
        QFETCH(int, damagedItems);
        QFETCH(int, damagedCategories);
        QFETCH(QString, words);
        TLChangePasswordController::setDefaultOperation({}); // the vault's own change
        // The sheet is opened before the rows are made, because unlocking provides the open
        // database they are written to.
        QVERIFY(openChangeSheet());
        VaultDatabase *database = VaultDatabase::getInstance();
        // Overwrites the stored content of one row with five bytes through the app's own
        // connection. The row and its id remain, so it is still found but can no longer be read.
        const auto garble = [database](const char *table, std::int64_t rowID) {
            return sqlite3_exec(database->sqlite3_db_handle(),
                                qPrintable(QStringLiteral("UPDATE %1 SET packed_data=x'0011223344' WHERE id=%2")
                                               .arg(table)
                                               .arg(rowID)),
                                nullptr, nullptr, nullptr);
        };
        // Each damaged category holds a readable item; one readable category and item stay.
        for (int i = 0; i < damagedCategories + 1; ++i) {
            auto category = VaultCategory::initNewCategoryWithDatabase(database);
            category->setName(QStringLiteral("category %1").arg(i));
            // Saved before its row id is used, both for filing the item and for the UPDATE, which
            // needs an existing row.
            QVERIFY(category->flush());
            auto record = VaultRecord::initNewRecordWithDatabase(database, VaultRecordTypeSecureNote);
            record->setTitle(QStringLiteral("filed %1").arg(i));
            record->setCategoryRowID(category->rowID());
            QVERIFY(record->flush());
            if (i < damagedCategories)
                QCOMPARE(garble("category", category->rowID()), SQLITE_OK);
        }
        // One more note than is damaged: with damagedItems 3, notes 0 to 2 are garbled and note 3
        // stays readable. The expected counts therefore also show that readable rows are not
        // counted.
        for (int i = 0; i < damagedItems + 1; ++i) {
            auto record = VaultRecord::initNewRecordWithDatabase(database, VaultRecordTypeSecureNote);
            record->setTitle(QStringLiteral("note %1").arg(i));
            QVERIFY(record->flush());
            if (i < damagedItems)
                QCOMPARE(garble("record", record->rowID()), SQLITE_OK);
        }
        const QString path = VaultDatabase::pathForDatabaseFile();
        const auto bytes = [&path] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        const QByteArray before = bytes();
        // bytes() returns an empty array when the file cannot be opened, so without this check two
        // failed reads would compare as equal.
        QVERIFY(!before.isEmpty());
        field("currPasswordTextField")->setText(kCurrent);
        field("newPasswordTextField")->setText(kNew);
        field("verifyNewPasswordTextField")->setText(kNew);
        // Pressed directly, since startChange() would open the sheet again. The checks that follow
        // do not wait: the refusal happens within the click and no worker starts.
        sheetWindow()->findChild<QPushButton *>("okButton")->click();

        QVERIFY(!app.isChangingPassword());
        QVERIFY(openVaultHas(kCurrent));
        QCOMPARE(visibleWindows(), QStringList{"MainWindow"});
        QCOMPARE(world->alerts.shown().size(), 1);
        QCOMPARE(world->alerts.shown()[0].message, QString("Master Password Not Changed"));
        QCOMPARE(world->alerts.shown()[0].informativeText, words);
        QCOMPARE(world->alerts.sheetWindow(), main.window());
        // Closed before the second read, so the comparison also covers anything that closing might
        // write to the file.
        database->closeDatabase();
        QCOMPARE(bytes(), before);
        QVERIFY(!QFileInfo::exists(path + ".bak"));
        QVERIFY(AppTestWorld::vaultOpensWith(kCurrent));
        QVERIFY(!AppTestWorld::vaultOpensWith(kNew));
    }

    void aControllerRunsOneChange()
    {
        // The operation completes at once and touches no file, so only the controller's own rules
        // are tested.
        auto controller = std::make_shared<TLChangePasswordController>(
            [](const QString &, const BHSecureString &, const BHSecureString &,
               const TLChangePasswordController::Progress &) {
                return TLChangePasswordController::Outcome{0, true};
            });
        const QString path = VaultDatabase::pathForDatabaseFile();
        // An empty current or new password is refused without using up the controller, which can
        // still be started afterwards.
        QVERIFY(!controller->startWithDatabase(path, BHSecureString(), BHSecureString(kNew)));
        QVERIFY(!controller->startWithDatabase(path, BHSecureString(kCurrent), BHSecureString()));
        QVERIFY(!controller->isRunning());
        QVERIFY(controller->startWithDatabase(path, BHSecureString(kCurrent), BHSecureString(kNew)));
        QVERIFY(controller->isRunning());
        // A second start is refused while the first is running, even with the same arguments.
        QVERIFY(!controller->startWithDatabase(path, BHSecureString(kCurrent), BHSecureString(kNew)));
        // Waits until the delayed quit mode has been released and the test holds the only
        // reference. After that nothing else uses the controller, and its outcome can be read.
        QVERIFY(QTest::qWaitFor([&] { return TLAppTerminationController::defaultController().delayedTerminateModeCounter() == 0 && controller.use_count() == 1; }));
        QVERIFY(controller->completed());
        QCOMPARE(controller->result(), 0);
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the generated .moc has to be included
// after it for its meta-object to be built.
TL_QTEST_MAIN(TLChangePasswordTest)
#include "TLChangePassword_test.moc"
