/*
 * Drives start-up, unlocking, menu state and quitting through the application delegate and the
 * process-wide controller, inside a world of files, clock, alerts and recorded exits that is
 * rebuilt for each test. A typical test puts vault files or preferences in place, calls start(),
 * and works the windows as a user would. It then judges the outcome by which windows are visible,
 * what lies on disk and how many exits were counted. Preparation has to come before start(), since
 * the start-up path picks the first window from what it finds.
 */
#include "AppTestFixture.h"

#include "app/TLAppDelegate.h"
#include "app/TLPreferencesSheetController.h"
#include "app/TLVaultLockoutWindowController.h"
#include "app/UpdateChecker.h"
#include "vault/BHSecureString.h"
#include "vault/VaultRecord.h"
#include "vault/VaultRecordType.h"

#include "support/QtTestMain.h"

#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>

#include <sqlite3.h>

namespace {

const QString kPassword = QStringLiteral("first password");

// Counts the requests and does no checking itself, so a test can tell whether an unlock asked for
// an update check. init() sets the count back to 0 because the object serves every test function.
class CountingUpdateChecker final : public UpdateChecker
{
public:
    int checks = 0;
    void checkForUpdatesInBackground() override { ++checks; }
};

// Reads the schema over a connection of its own, so the answer comes from the file and not from
// the open VaultDatabase. Sorting by name makes the list independent of the order in which the
// tables were created. A file that cannot be read gives an empty list, which then fails the
// caller's comparison.
QStringList tablesOf(const QString &path)
{
    QStringList names;
    sqlite3 *db = nullptr;
    // Without the create flag a missing file is an error here; a plain open would make a new empty
    // database and disturb the test.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        sqlite3_prepare_v2(db, "SELECT name FROM sqlite_master WHERE type='table' ORDER BY name", -1,
                           &statement, nullptr);
        // A failed prepare leaves the statement null, and sqlite3_finalize() accepts null, so that
        // case falls through with no names.
        while (statement && sqlite3_step(statement) == SQLITE_ROW)
            names << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
    }
    // Also needed after a failed open, because SQLite usually hands out a handle even then.
    // Closing null does nothing.
    sqlite3_close(db);
    return names;
}

// Answers -1 when the file or the table cannot be read, which keeps a failure apart from an empty
// table's 0.
int rowCount(const QString &path, const char *table)
{
    sqlite3 *db = nullptr;
    int count = -1;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        // SQL parameters cannot name a table, so the name is joined into the text; the callers
        // pass literals.
        const QByteArray sql = QByteArray("SELECT COUNT(*) FROM ") + table;
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        if (statement && sqlite3_step(statement) == SQLITE_ROW)
            count = sqlite3_column_int(statement, 0);
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return count;
}

} // namespace

// The start-up paths, driven through the real application delegate and controller. The
// delegate is made anew for each function; the controller is the process's one.
class TLAppDelegateTest : public QObject
{
    Q_OBJECT

    TLAppController &app = TLAppController::getInstance();
    std::unique_ptr<AppTestWorld> world;
    // Lives through all the test functions while the delegates come and go, so its backupNotices
    // count carries over from one test to the next. A test that reads the count sets it to 0
    // first.
    FakeMainWindowController mainWindowController;
    std::unique_ptr<TLAppDelegate> delegate;
    CountingUpdateChecker updater;

    bool vaultOpen() const { return VaultDatabase::getInstance()->isDatabaseOpen(); }
    QWidget *setPasswordWindow() { return delegate->setPasswordWindowController()->window(); }
    QWidget *mainWindow() { return delegate->mainWindowController()->window(); }
    // Goes through the Enter Password window's own field and button, so that window should be the
    // one in front. It reports nothing about success; callers look at vaultOpen() or the visible
    // windows.
    void unlockWith(const QString &password)
    {
        typeAndClick(app.enterPasswordWindowController().window(), "passwordTextField", password,
                     "unlockButton");
    }
    // Plays one launch. awakeFromNib() connects the delegate, controller and inspector without
    // showing a window, as theWiring() checks; applicationDidFinishLaunching() then opens the
    // first one. Swapping the two would open windows before they are connected.
    void start()
    {
        delegate = std::make_unique<TLAppDelegate>(mainWindowController, fakeInspector(), &updater);
        delegate->awakeFromNib();
        delegate->applicationDidFinishLaunching();
    }
    QAction *action(TLAppDelegate::MenuAction which) { return delegate->action(which); }

private slots:
    void init()
    {
        world = std::make_unique<AppTestWorld>();
        updater.checks = 0;
    }
    void cleanup()
    {
        // The delegate goes first, while the world it ran in still exists. The main window does
        // not belong to the delegate and would stay visible, so it is hidden to keep it out of the
        // next test's visibleWindows().
        delegate.reset();
        mainWindowController.hideWindow();
        world.reset();
    }

    void theWiring()
    {
        delegate = std::make_unique<TLAppDelegate>(mainWindowController, fakeInspector(), &updater);
        delegate->awakeFromNib();
        QCOMPARE(app.delegate(), delegate.get());
        QCOMPARE(app.mainWindowController(), delegate->mainWindowController());
        // QCOMPARE wants both operands of one type, so the controller is cast to the interface
        // pointer that the inspector returns.
        QCOMPARE(fakeInspector().delegate(), static_cast<TLEditRecordDelegate *>(&app));
        QCOMPARE(app.preferencesSheetController().parent(), mainWindow());
        QCOMPARE(mainWindow()->windowTitle(), QString("Tessaloom"));
        QCOMPARE(visibleWindows(), QStringList()); // nothing shows before start-up
        delegate.reset();
        // The controller and the inspector outlive the delegate, so its destructor has to undo the
        // wiring or both would keep pointers to destroyed objects.
        QCOMPARE(app.delegate(), nullptr);
        QCOMPARE(fakeInspector().delegate(), static_cast<TLEditRecordDelegate *>(nullptr));
    }

    void firstRunCreatesTheVault()
    {
        start();
        QCOMPARE(visibleWindows(), QStringList{"SetPassword"});
        auto *ok = setPasswordWindow()->findChild<QPushButton *>("okButton");
        auto *password = setPasswordWindow()->findChild<QLineEdit *>("passwordTextField");
        auto *verify = setPasswordWindow()->findChild<QLineEdit *>("verifyPasswordTextField");
        QVERIFY(!ok->isEnabled());
        password->setText("abc");
        // The same letters in another case do not match, so OK stays off until both fields agree
        // exactly.
        verify->setText("ABC");
        QVERIFY(!ok->isEnabled());
        verify->setText("abc");
        QVERIFY(ok->isEnabled());
        password->setText(kPassword);
        verify->setText(kPassword);
        ok->click();

        const QString file = VaultDatabase::pathForDatabaseFile();
        QVERIFY(QFileInfo::exists(file));
        // The mask keeps just the two read bits of other users: mode 0600 leaves nothing and
        // passes, while 0644 would leave both and fail.
        QCOMPARE(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
        QCOMPARE(tablesOf(file), (QStringList{"category", "record", "tessaloom_general"}));
        QCOMPARE(rowCount(file, "category"), 2); // Personal and Work
        QCOMPARE(rowCount(file, "tessaloom_general"), 1);
        QVERIFY(vaultOpen());
        QCOMPARE(visibleWindows(), QStringList{"MainWindow"});
        QCOMPARE(updater.checks, 1);
        QVERIFY(TLAppPrefs::defaultPrefs().isTimeMachineNoticeAlreadyDisplayed());
        QVERIFY(!app.isAutolockTimerArmed()); // none until the first action in the main window
        QCOMPARE(world->exits, 0);

        // The next unlock still counts as the first of the run: the check runs again.
        app.lockVault();
        QCOMPARE(visibleWindows(), QStringList{"EnterPassword"});
        unlockWith(kPassword);
        QVERIFY(vaultOpen());
        // Creating the vault made check 1 and this unlock makes check 2, so creation does not use
        // up the run's first unlock. The unlock after it adds none.
        QCOMPARE(updater.checks, 2);
        QVERIFY(app.isAutolockTimerArmed());
        app.lockVault();
        unlockWith(kPassword);
        QCOMPARE(updater.checks, 2);
    }

    void theBackupNoticeShowsOncePerUser()
    {
        mainWindowController.backupNotices = 0;
        start();
        typeAndClick(setPasswordWindow(), "passwordTextField", kPassword, "okButton");
        // typeAndClick() fills one field, and OK stays disabled until the verify field matches, so
        // the click above creates no vault. The one below does.
        setPasswordWindow()->findChild<QLineEdit *>("verifyPasswordTextField")->setText(kPassword);
        typeAndClick(setPasswordWindow(), "passwordTextField", kPassword, "okButton");
        QVERIFY(vaultOpen());
        QCOMPARE(mainWindowController.backupNotices, 1); // after the first-run creation
        app.lockVault();
        unlockWith(kPassword);
        QCOMPARE(mainWindowController.backupNotices, 1); // not after a later unlock

        // A relaunch remembers it; removing the key brings it back at the next unlock.
        app.lockVault();
        // Dropped before start() on purpose: make_unique builds the new delegate before the
        // assignment destroys the old one, so two would exist for a moment and a relaunch would
        // not be what is tested.
        delegate.reset();
        start();
        unlockWith(kPassword);
        QCOMPARE(mainWindowController.backupNotices, 1);
        app.lockVault();
        // The flag is looked up at the unlock, so no relaunch is needed: the count goes from 1 to
        // 2, and showing the notice sets the flag again.
        TLAppPrefs::defaultPrefs().setTimeMachineNoticeAlreadyDisplayed(false);
        unlockWith(kPassword);
        QCOMPARE(mainWindowController.backupNotices, 2);
        QVERIFY(TLAppPrefs::defaultPrefs().isTimeMachineNoticeAlreadyDisplayed());
    }

    void theUpdateCheckFollowsThePreference()
    {
        TLAppPrefs::defaultPrefs().setNotifyOnNewVersion(false);
        TLAppPrefs::defaultPrefs().setTimeMachineNoticeAlreadyDisplayed(true);
        start();
        typeAndClick(setPasswordWindow(), "passwordTextField", kPassword, "okButton");
        // OK needs both fields; the verify field is still empty.
        QVERIFY(!vaultOpen());
        setPasswordWindow()->findChild<QLineEdit *>("verifyPasswordTextField")->setText(kPassword);
        typeAndClick(setPasswordWindow(), "passwordTextField", kPassword, "okButton");
        QVERIFY(vaultOpen());
        // The same path counts one check in firstRunCreatesTheVault(), where the preference keeps
        // its default of true.
        QCOMPARE(updater.checks, 0);
    }

    void cancellingTheFirstRunQuitsAndCreatesNothing()
    {
        start();
        setPasswordWindow()->findChild<QPushButton *>("cancelButton")->click();
        // Exits are recorded and the process goes on, which is why the test can still look at the
        // disk afterwards.
        QCOMPARE(world->exits, 1);
        QVERIFY(!QFileInfo::exists(VaultDatabase::pathForDatabaseFile()));
        QVERIFY(!vaultOpen());
    }

    void aVaultThatCannotBeCreatedIsFatal_data()
    {
        QTest::addColumn<QString>("blocker"); // made below the data home before start-up
        QTest::addColumn<bool>("blockerIsLink"); // a link to nothing, else a plain file
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("textStart");
        // Qt calls a _data function before init(), so the paths in these rows are worked out while
        // no world exists. They have to come out the same once one does, or the expected texts
        // would name another folder.
        QTest::newRow("a file in the way of the vault folder")
            << "Tessaloom" << false << "Tessaloom Cannot Create Its Folder"
            << "Tessaloom keeps its vault in the folder \u201c" + VaultDatabase::pathForDatabase() + "\u201d, but a file";
        QTest::newRow("a file in the way of the box folder")
            << "Tessaloom/SafeDepositBoxes" << false << "Tessaloom Cannot Create Its Folder"
            << "Tessaloom keeps its vault in the folder \u201c" + VaultDatabase::pathForSafeDepositBoxes() + "\u201d, but a file";
        QTest::newRow("a dangling link where the vault file belongs")
            << "Tessaloom/Tessaloom.vaultdb" << true << "Error Creating Database"
            << "Tessaloom cannot create its database.";
    }
    void aVaultThatCannotBeCreatedIsFatal()
    {
        QFETCH(QString, blocker);
        QFETCH(bool, blockerIsLink);
        QFETCH(QString, message);
        QFETCH(QString, textStart);
        // The blocker is given relative to the folder that holds the vault folder. For the first
        // row it takes the vault folder's own name, so the mkpath below makes only the level above
        // it.
        const QString path = QFileInfo(VaultDatabase::pathForDatabase()).path() + "/" + blocker;
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
        if (blockerIsLink) {
            // The link's target does not exist, so start-up finds no vault and asks for a new
            // password; the failure comes only when the file is to be created.
            QVERIFY(QFile::link(path + ".nowhere", path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        start();
        QCOMPARE(visibleWindows(), QStringList{"SetPassword"});
        setPasswordWindow()->findChild<QLineEdit *>("verifyPasswordTextField")->setText(kPassword);
        typeAndClick(setPasswordWindow(), "passwordTextField", kPassword, "okButton");
        QCOMPARE(world->alerts.shown().size(), 1);
        QCOMPARE(world->alerts.shown()[0].message, message);
        QVERIFY2(world->alerts.shown()[0].informativeText.startsWith(textStart),
                 qPrintable(world->alerts.shown()[0].informativeText));
        QCOMPARE(world->exits, 1);
        QVERIFY(!vaultOpen());
        QCOMPARE(visibleWindows(), QStringList());
        // The refusal must leave the blocker as it was. For the link, isSymLink() is true and
        // isFile() false, since isFile() follows the link to nothing; for the plain file it is the
        // other way round.
        QVERIFY(QFileInfo(path).isSymLink() == blockerIsLink && QFileInfo(path).isFile() == !blockerIsLink);
        QFile::remove(path);
    }

    void aStoredLockOutOpensTheCountdown()
    {
        QVERIFY(AppTestWorld::makeVault(kPassword));
        // The end time is an absolute moment in seconds on the world's clock. 200 seconds ahead is
        // 3 times 60 plus 20, the text expected below.
        TLAppPrefs::defaultPrefs().setVaultLockoutEndTime(world->clock.now() + 200);
        start();
        QCOMPARE(visibleWindows(), QStringList{"VaultLockout"});
        auto *label = app.vaultLockoutWindowController()->window()->findChild<QLabel *>("timeRemainingTextField");
        QCOMPARE(label->text(), QString("3 minutes 20 seconds"));
        // Lands exactly on the end time, so the lock-out is over at that moment and not one tick
        // later. The stored time then reads 0, the same as in a fresh profile.
        world->clock.advance(200);
        QCOMPARE(visibleWindows(), QStringList{"EnterPassword"});
        QCOMPARE(TLAppPrefs::defaultPrefs().vaultLockoutEndTime(), 0.0);
    }

    void aStaleLockOutIsClearedAtStartUp_data()
    {
        QTest::addColumn<double>("offset");
        QTest::newRow("past") << -10.0;
        // A million seconds is about eleven and a half days: how long ago the lock-out ended makes
        // no difference.
        QTest::newRow("long past") << -1e6;
    }
    void aStaleLockOutIsClearedAtStartUp()
    {
        QFETCH(double, offset);
        QVERIFY(AppTestWorld::makeVault(kPassword));
        TLAppPrefs::defaultPrefs().setVaultLockoutEndTime(world->clock.now() + offset);
        start();
        QCOMPARE(visibleWindows(), QStringList{"EnterPassword"});
        QCOMPARE(TLAppPrefs::defaultPrefs().vaultLockoutEndTime(), 0.0);
    }

    void anInterruptedPasswordChangeIsPutBackFirst()
    {
        // A change killed halfway: the backup of the old vault beside a vault that already
        // has the new password.
        QVERIFY(AppTestWorld::makeVault(kPassword));
        const QString file = VaultDatabase::pathForDatabaseFile();
        QVERIFY(QFile::copy(file, file + ".bak"));
        QVERIFY(QFile::remove(file));
        QVERIFY(AppTestWorld::makeVault(QStringLiteral("half changed")));
        start();
        QVERIFY(!QFileInfo::exists(file + ".bak"));
        QCOMPARE(visibleWindows(), QStringList{"EnterPassword"});
        // The vault made last has another password, so opening with the old one shows that the
        // backup really replaced it and was not merely deleted.
        unlockWith(kPassword);
        QVERIFY(vaultOpen());
    }

    void theLeftoversOfAKilledBoxWriteGoAtStartUp()
    {
        // A vault with one box, and what a kill while its archive was written leaves beside
        // it: the plain archive, the archive library's own temporaries, a half new container.
        QString container;
        {
            QVERIFY(AppTestWorld::makeVault(kPassword));
            // A database object of its own, apart from the shared one that vaultOpen() asks. The
            // block ends its life before start() works on the same files.
            VaultDatabase database;
            QCOMPARE(database.openDatabase(VaultDatabase::pathForDatabaseFile(), kPassword), 0);
            const QString name = database.createNewSafeDepositBoxFile();
            QVERIFY(!name.isEmpty());
            auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeSafeDepositBox);
            record->setSafeDepositBoxFilename(name);
            // The flushed record ties the container to the vault, so start-up has a box to go by.
            // The container itself must survive while the files beside it go.
            QVERIFY(record->flush());
            container = VaultDatabase::fullPathToSafeDepositBoxFile(name);
        }
        // The last suffix has no .tmp in it, so a sweep that looked for that text alone would
        // leave this file behind.
        const QStringList leftovers = {".tmp", ".tmp.Qz81aB", ".tmp2", ".Xc4Rt9"};
        for (const QString &suffix : leftovers) {
            QFile file(container + suffix);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("PK\x03\x04 plain");
        }
        start();
        QCOMPARE(visibleWindows(), QStringList{"EnterPassword"});
        for (const QString &suffix : leftovers)
            QVERIFY2(!QFileInfo::exists(container + suffix), qPrintable(suffix));
        QVERIFY(QFileInfo::exists(container));
        // Nothing stands in the way of a password change any more.
        bool completed = false;
        QCOMPARE(VaultDatabase::changeDatabaseFile(VaultDatabase::pathForDatabaseFile(), BHSecureString(kPassword),
                                                   BHSecureString(QStringLiteral("next")), {}, &completed),
                 0);
        QVERIFY(completed);
    }

    void theFirstVersionFileIsMovedIntoPlace_data()
    {
        QTest::addColumn<bool>("otherFile");
        QTest::addColumn<bool>("currentToo");
        QTest::newRow("alone") << false << false;
        QTest::newRow("with another file beside it") << true << false;
        QTest::newRow("a current vault exists too") << false << true;
    }
    void theFirstVersionFileIsMovedIntoPlace()
    {
        QFETCH(bool, otherFile);
        QFETCH(bool, currentToo);
        // A first-version vault: a real vault file, moved there.
        QVERIFY(AppTestWorld::makeVault(kPassword));
        const QString v1 = VaultDatabase::pathForDatabaseFileV1();
        const QString v1Folder = QFileInfo(v1).path();
        QVERIFY(QDir().mkpath(v1Folder));
        // The rename leaves the current place empty. Only the third row fills it again, further
        // down, with a vault under another password.
        QVERIFY(QFile::rename(VaultDatabase::pathForDatabaseFile(), v1));
        // The first version left its file readable by others; the moved one is private.
        QVERIFY(QFile::setPermissions(v1, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        QFile old(v1);
        QVERIFY(old.open(QIODevice::ReadOnly));
        // Taken before start-up, because the move takes the old file away; the comparison later
        // shows that the contents came over byte for byte.
        const QByteArray bytes = old.readAll();
        old.close();
        if (otherFile) {
            QFile note(v1Folder + "/notes.txt");
            QVERIFY(note.open(QIODevice::WriteOnly));
            note.write("keep me");
        }
        if (currentToo)
            QVERIFY(AppTestWorld::makeVault(QStringLiteral("current one")));

        start();
        QCOMPARE(visibleWindows(), QStringList{"EnterPassword"});
        QFile moved(VaultDatabase::pathForDatabaseFile());
        QVERIFY(moved.open(QIODevice::ReadOnly));
        if (currentToo) {
            // An existing current vault wins: the old file stays where it was, and it is the
            // current vault's password that opens.
            QVERIFY(moved.readAll() != bytes);
            QVERIFY(QFileInfo::exists(v1)); // nothing moved
            unlockWith(QStringLiteral("current one"));
        } else {
            QCOMPARE(moved.readAll(), bytes);
            QCOMPARE(QFileInfo(moved).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
            QVERIFY(!QFileInfo::exists(v1));
            // The old folder is removed only when the move leaves it empty. Alone, it is gone
            // afterwards; with notes.txt in it, folder and note both stay.
            QCOMPARE(QFileInfo::exists(v1Folder), otherFile);
            if (otherFile)
                QVERIFY(QFileInfo::exists(v1Folder + "/notes.txt"));
            unlockWith(kPassword);
        }
        QVERIFY(vaultOpen());
    }

    void aFailedMoveLeavesTheOldFileAndAsksForANewPassword()
    {
        const QString v1 = VaultDatabase::pathForDatabaseFileV1();
        QVERIFY(QDir().mkpath(QFileInfo(v1).path()));
        QFile old(v1);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("first version");
        old.close();
        // A plain file where the vault folder belongs: the move cannot succeed.
        QFile blocker(VaultDatabase::pathForDatabase());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        start();
        // Removed only after start-up has met it, so the move has already failed by now and the
        // old file must still be there.
        QFile::remove(VaultDatabase::pathForDatabase());
        QVERIFY(QFileInfo::exists(v1));
        QCOMPARE(visibleWindows(), QStringList{"SetPassword"});
    }

    void menuValidation_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("commands"); // create, print, preferences, lock
        QTest::addColumn<bool>("inspector");
        QTest::addColumn<QString>("quitTitle");
        QTest::newRow("locked") << "locked" << false << false << "Quit Tessaloom";
        QTest::newRow("unlocked") << "unlocked" << true << true << "Lock and Quit Tessaloom";
        // Modal mode turns off the commands, yet the inspector stays available. The quit title
        // follows the open vault and not the modal state, so it still speaks of locking.
        QTest::newRow("modal") << "modal" << false << true << "Lock and Quit Tessaloom";
    }
    void menuValidation()
    {
        QFETCH(QString, state);
        QFETCH(bool, commands);
        QFETCH(bool, inspector);
        QFETCH(QString, quitTitle);
        using A = TLAppDelegate::MenuAction;
        QVERIFY(AppTestWorld::makeVault(kPassword));
        start();
        // The modal state needs an open vault as well, so both rows other than locked go through
        // the unlock.
        if (state != "locked")
            unlockWith(kPassword);
        if (state == "modal")
            app.openPreferencesSheet();
        for (A which : {A::CreateCategory, A::CreateItem, A::Print, A::Preferences, A::LockVault})
            QCOMPARE(action(which)->isEnabled(), commands);
        QCOMPARE(action(A::ShowHideItemInspector)->isEnabled(), inspector);
        QCOMPARE(action(A::ShowHideItemInspector)->text(), QString("Show Item Inspector"));
        QCOMPARE(action(A::Terminate)->text(), quitTitle);
        QVERIFY(action(A::Terminate)->isEnabled());
        for (A which : {A::About, A::CustomerSupport, A::SendFeedback, A::VisitWebsite, A::VisitForum})
            QVERIFY(action(which)->isEnabled());
        if (state == "unlocked") {
            fakeInspector().showHUDWindow();
            QCOMPARE(action(A::ShowHideItemInspector)->text(), QString("Hide Item Inspector"));
        }
        if (state == "modal") {
            // Closing leaves modal mode and gives the commands back. It also brings the shared
            // controller's counter down again, which later tests depend on.
            app.preferencesSheetController().closeButtonClick();
            QVERIFY(action(A::LockVault)->isEnabled());
        }
    }

    void shortcutsFollowTheMenuState()
    {
        using A = TLAppDelegate::MenuAction;
        QVERIFY(AppTestWorld::makeVault(kPassword));
        start();
        unlockWith(kPassword);
        QCOMPARE(action(A::LockVault)->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
        QCOMPARE(action(A::LockVault)->shortcutContext(), Qt::ApplicationShortcut);
        // Qt matches shortcuts against the active window, so key clicks sent before activation
        // could be lost and the first check would pass for the wrong reason.
        QVERIFY(QTest::qWaitForWindowActive(mainWindow()));
        // In modal mode the lock shortcut does nothing.
        app.enterModalMode();
        QTest::keyClick(mainWindow(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(vaultOpen());
        app.leaveModalMode();
        QTest::keyClick(mainWindow(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(!vaultOpen());
        QCOMPARE(visibleWindows(), QStringList{"EnterPassword"});
        QVERIFY(!action(A::LockVault)->isEnabled());
        // Quit works from the Enter Password window too.
        QuitCoordinator::instance().setDelegate(delegate.get());
        QWidget *enter = app.enterPasswordWindowController().window();
        QVERIFY(QTest::qWaitForWindowActive(enter));
        QTest::keyClick(enter, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(world->exits, 1);
    }

    // The main window (and its menu) is hidden in every first window; Quit's shortcut still
    // reaches the program from each of them.
    void quitsShortcutWorksInEveryFirstWindow_data()
    {
        QTest::addColumn<QString>("firstWindow");
        QTest::newRow("first run") << "SetPassword";
        QTest::newRow("locked") << "EnterPassword";
        QTest::newRow("locked out") << "VaultLockout";
    }
    void quitsShortcutWorksInEveryFirstWindow()
    {
        QFETCH(QString, firstWindow);
        // The first window follows from what is on disk: no vault gives SetPassword, a vault gives
        // EnterPassword, and a vault with a lock-out ending 200 seconds ahead gives VaultLockout.
        if (firstWindow != "SetPassword")
            QVERIFY(AppTestWorld::makeVault(kPassword));
        if (firstWindow == "VaultLockout")
            TLAppPrefs::defaultPrefs().setVaultLockoutEndTime(world->clock.now() + 200);
        start();
        QCOMPARE(visibleWindows(), QStringList{firstWindow});
        QuitCoordinator::instance().setDelegate(delegate.get());
        QWidget *window = nullptr;
        // Looks for the window by object name and visibility, so one loop serves the three rows.
        // The check after it stops the test before a null pointer is used.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->objectName() == firstWindow)
                window = w;
        }
        QVERIFY(window);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(world->exits, 1);
    }

    void theQuitCommandAsksTheControllers()
    {
        using A = TLAppDelegate::MenuAction;
        start();
        QuitCoordinator::instance().setDelegate(delegate.get());
        // trigger() needs neither focus nor an active window, but does nothing on a disabled
        // action, so an exit here also shows that Quit is enabled without a vault.
        action(A::Terminate)->trigger();
        QCOMPARE(world->exits, 1);
    }

    void aSecondLaunchBringsBackTheWindowThatBelongsInFront()
    {
        QVERIFY(AppTestWorld::makeVault(kPassword));
        start();
        unlockWith(kPassword);
        delegate->mainWindowController()->hideWindow();
        QCOMPARE(visibleWindows(), QStringList());
        // The vault is still open although no window shows, so it is the main window that comes
        // back and not Enter Password.
        delegate->reopenRequested();
        QCOMPARE(visibleWindows(), QStringList{"MainWindow"});
    }

    void aSecondLaunchBringsAMinimisedWindowBack()
    {
        QVERIFY(AppTestWorld::makeVault(kPassword));
        start(); // locked: Enter Password shows
        QWidget *enter = app.enterPasswordWindowController().window();
        QVERIFY(QTest::qWaitForWindowExposed(enter));
        enter->showMinimized();
        // The window system reports minimising, restoring and activation some time after the call,
        // so these checks poll instead of looking once.
        QTRY_VERIFY(enter->isMinimized());
        delegate->reopenRequested();
        QTRY_VERIFY(!enter->isMinimized());
        QVERIFY(enter->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), enter);
    }
};

TL_QTEST_MAIN(TLAppDelegateTest)
#include "TLAppDelegate_test.moc"
