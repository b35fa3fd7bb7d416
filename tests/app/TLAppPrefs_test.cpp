/*
 * Tests the preferences object on two levels: what its getters answer at once, and what has
 * reached the settings file. The difference matters because some setters mark the object dirty and
 * others do not, and save() forces a write only when it is dirty. Other tests cover the
 * permissions of the folder and file, the write at the end of a run, unknown alert ids, boolean
 * texts, and points and window frames. Tests that look at the file go through onDisk() or read its
 * bytes themselves.
 */
#include "ShellSingletons.h"

#include "app/TLAppPrefs.h"

#include "support/QtTestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSignalSpy>

#include <functional>
#include <sys/stat.h>
#include <type_traits>

// Each test function starts from a fresh preferences object over an empty profile.
class TLAppPrefsTest : public QObject
{
    Q_OBJECT

    TLAppPrefs &prefs = TLAppPrefs::defaultPrefs();

    // The text of `key` in the file itself (QSettings objects of one process share their
    // unwritten changes, so another QSettings would not tell what reached the disk).
    static QVariant onDisk(const QString &key)
    {
        QFile file(TLAppPrefs::settingsFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        // The equals sign belongs to the prefix so that a short key such as le does not match a
        // longer one that begins with the same letters.
        const QByteArray prefix = key.toLatin1() + '=';
        for (const QByteArray &line : file.readAll().split('\n'))
            if (line.startsWith(prefix))
                return QString::fromUtf8(line.mid(prefix.size()).trimmed());
        // An absent key and an unreadable file both give an invalid value, whose text is empty, so
        // a comparison with an expected text fails.
        return {};
    }

private slots:
    // The prefs reference is bound once, when the test object is made, so the reset has to leave a
    // usable object at the same address; singletonAnswersOneObjectAndCannotBeCopied() compares the
    // two.
    void init() { resetShellSingletons(); }

    void freshProfileReadsEveryRegisteredDefault()
    {
        QVERIFY(!QFile::exists(TLAppPrefs::settingsFilePath()));
        QCOMPARE(prefs.visualEffectsQualityLevel(), 1);
        QCOMPARE(prefs.dimMainWindow(), false);
        QCOMPARE(prefs.notifyOnNewVersion(), true);
        QCOMPARE(prefs.isTimeMachineNoticeAlreadyDisplayed(), false);
        QCOMPARE(prefs.isItemInspectorShown(), false);
        QCOMPARE(prefs.itemInspectorWindowFramePos(), QPointF(0, 0));
        // Unsigned, like the getter's result, because QCOMPARE wants both sides of one type.
        QCOMPARE(prefs.autolockTimeoutInMinutes(), 15u);
        QCOMPARE(prefs.vaultTheme(), 0);
        QCOMPARE(prefs.vaultLockoutEndTime(), 0.0);
        for (int id : {AppAlertRemoveCategory, AppAlertRemoveItems,
                       AppAlertDeleteSafeDepositBoxContents})
            QVERIFY2(prefs.alertEnabled(id), qPrintable(QString::number(id)));
        QVERIFY(!prefs.isDirty());
        // Registered defaults are never written.
        prefs.save();
        QVERIFY(!QFile::exists(TLAppPrefs::settingsFilePath()));
    }

    void theSettingsFileIsInTheConfigFolder()
    {
        QCOMPARE(TLAppPrefs::settingsFilePath(),
                 QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + "/Tessaloom/Tessaloom.conf");
    }

    void singletonAnswersOneObjectAndCannotBeCopied()
    {
        QCOMPARE(&TLAppPrefs::defaultPrefs(), &prefs);
        // These three are settled at compile time: a public default constructor, or any copying or
        // moving, would stop the test from building.
        static_assert(!std::is_default_constructible_v<TLAppPrefs>);
        static_assert(!std::is_copy_constructible_v<TLAppPrefs>);
        static_assert(!std::is_move_constructible_v<TLAppPrefs>);
    }

    void writesAndTheirDirtyRule_data()
    {
        // Rows carry functions, so one test body can serve setters of different types: write
        // stores a value, readsBack tests it through the getter, and dirties says whether the
        // setter marks the object dirty.
        QTest::addColumn<std::function<void()>>("write");
        QTest::addColumn<std::function<bool()>>("readsBack");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("dirties");

        // The lambdas run after this function has returned. Since p is itself a reference, they
        // refer to the preferences object and not to a local that is gone.
        auto &p = prefs;
        QTest::newRow("visualEffectsQualityLevel")
            << std::function<void()>([&p] { p.setVisualEffectsQualityLevel(2); })
            << std::function<bool()>([&p] { return p.visualEffectsQualityLevel() == 2; })
            << "visualEffectsQualityLevel" << QVariant(2) << true;
        QTest::newRow("dimMainWindow")
            << std::function<void()>([&p] { p.setDimMainWindow(true); })
            << std::function<bool()>([&p] { return p.dimMainWindow(); }) << "dimMainWindow"
            << QVariant(true) << true;
        QTest::newRow("notifyOnNewVersion")
            << std::function<void()>([&p] { p.setNotifyOnNewVersion(false); })
            << std::function<bool()>([&p] { return !p.notifyOnNewVersion(); })
            << "notifyOnNewVersion" << QVariant(false) << true;
        QTest::newRow("timeMachineNoticeAlreadyDisplayed")
            << std::function<void()>([&p] { p.setTimeMachineNoticeAlreadyDisplayed(true); })
            << std::function<bool()>([&p] { return p.isTimeMachineNoticeAlreadyDisplayed(); })
            << "timeMachineNoticeAlreadyDisplayed" << QVariant(true) << true;
        QTest::newRow("itemInspectorShown")
            << std::function<void()>([&p] { p.setItemInspectorShown(true); })
            << std::function<bool()>([&p] { return p.isItemInspectorShown(); })
            << "itemInspectorShown" << QVariant(true) << true;
        QTest::newRow("showRemoveItemAlert")
            << std::function<void()>([&p] { p.setAlertEnabled(AppAlertRemoveItems, false); })
            << std::function<bool()>([&p] { return !p.alertEnabled(AppAlertRemoveItems); })
            << "showRemoveItemAlert" << QVariant(false) << true;
        // From this row on the setters leave the object clean: the new value reads back at once,
        // but save() does not push it to the file.
        QTest::newRow("itemInspectorWindowFramePos")
            << std::function<void()>([&p] { p.setItemInspectorWindowFramePos({120.5, -40}); })
            << std::function<bool()>(
                   [&p] { return p.itemInspectorWindowFramePos() == QPointF(120.5, -40); })
            << "itemInspectorWindowFramePos" << QVariant("{120.5, -40}") << false;
        QTest::newRow("autolockTimeout")
            << std::function<void()>([&p] { p.setAutolockTimeoutInMinutes(0); })
            << std::function<bool()>([&p] { return p.autolockTimeoutInMinutes() == 0; })
            << "autolockTimeout" << QVariant(0) << false;
        QTest::newRow("vaultTheme")
            << std::function<void()>([&p] { p.setVaultTheme(3); })
            << std::function<bool()>([&p] { return p.vaultTheme() == 3; }) << "vaultTheme"
            << QVariant(3) << false;
        QTest::newRow("le")
            << std::function<void()>([&p] { p.setVaultLockoutEndTime(1734567890.25); })
            << std::function<bool()>([&p] { return p.vaultLockoutEndTime() == 1734567890.25; })
            << "le" << QVariant(1734567890.25) << false;
    }

    void writesAndTheirDirtyRule()
    {
        QFETCH(std::function<void()>, write);
        QFETCH(std::function<bool()>, readsBack);
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(bool, dirties);

        // Starts from a clean state, so a dirty flag seen after the write can only come from that
        // one setter.
        prefs.save();
        QVERIFY(!prefs.isDirty());
        write();
        QVERIFY(readsBack()); // at once, saved or not
        QCOMPARE(prefs.isDirty(), dirties);
        prefs.save();
        QVERIFY(!prefs.isDirty());
        // A clean setter promises nothing about the file at this point, so the stored text is
        // compared for the dirtying rows alone.
        if (dirties) {
            // The save wrote the file: another reader sees the value.
            QCOMPARE(onDisk(key).toString(), stored.toString());
        }
        QVERIFY(readsBack());
    }

    void aCleanSaveDoesNotForceAWrite()
    {
        // False is also the registered default, but setting it still counts as a write, so the key
        // appears in the file.
        prefs.setDimMainWindow(false);
        prefs.save();
        QCOMPARE(onDisk("dimMainWindow").toString(), QString("false"));
        prefs.setAutolockTimeoutInMinutes(42);
        prefs.save();
        QCOMPARE(prefs.autolockTimeoutInMinutes(), 42u);
        // Nothing dirtying was written since the last save: the file does not have it yet.
        QVERIFY(onDisk("autolockTimeout").toString() != QString("42"));
        // One dirtying write takes the waiting values along: the 42 set earlier reaches the file
        // in the same save.
        prefs.setDimMainWindow(true);
        prefs.save();
        QCOMPARE(onDisk("autolockTimeout").toString(), QString("42"));
    }

    void theStoreIsPrivateWhateverTheUmask_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("wideBefore"); // a folder and file of an earlier run, open to all
        // A umask limits only files and folders as they are created. Mask 0 tests that new ones
        // are narrowed without its help, and 077 with wide files shows that it cannot narrow what
        // is already there.
        QTest::newRow("umask 000") << 0 << false;
        QTest::newRow("umask 022") << 022 << false;
        QTest::newRow("umask 000, wide files there") << 0 << true;
        QTest::newRow("umask 077, wide files there") << 077 << true;
    }
    void theStoreIsPrivateWhateverTheUmask()
    {
        QFETCH(int, mask);
        QFETCH(bool, wideBefore);
        const QString file = TLAppPrefs::settingsFilePath();
        const QString folder = QFileInfo(file).path();
        // Keeps the nine permission bits and answers -1 for a missing path, which matches no
        // expected mode.
        const auto modeOf = [](const QString &path) {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
        };
        // The old store is dropped before its folder is deleted, so the next defaultPrefs() opens
        // a fresh one on whatever the test puts there.
        TLAppPrefs::resetSharedInstance();
        QDir(folder).removeRecursively();
        if (wideBefore) {
            QVERIFY(QDir().mkpath(folder));
            QFile old(file);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("[General]\nvaultTheme=0\n");
            old.close();
            // Set by chmod and not at creation, since the umask in force would otherwise take bits
            // away and the files might not be wide at all.
            QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0777) == 0);
            QVERIFY(::chmod(QFile::encodeName(file).constData(), 0666) == 0);
            TLAppPrefs::resetSharedInstance(); // a new run's store opens on them
        }
        // The umask belongs to the whole process, and a failing QCOMPARE returns from the function
        // early. The destructor puts the old mask back on either way out.
        const struct Umask {
            mode_t previous;
            ~Umask() { ::umask(previous); }
        } restore{::umask(mode_t(mask))};
        TLAppPrefs &store = TLAppPrefs::defaultPrefs();
        if (wideBefore) {
            QCOMPARE(modeOf(folder), 0700); // narrowed when the store opens, before any write
            QCOMPARE(modeOf(file), 0600);
        }
        store.setDimMainWindow(true); // written by save()
        store.save();
        QCOMPARE(modeOf(folder), 0700);
        QCOMPARE(modeOf(file), 0600);
        store.setVaultTheme(1); // written later, from the event loop
        // QSettings posts itself an event when a value changes and writes when it arrives;
        // delivering posted events here does that without running a loop.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(onDisk("vaultTheme").toString(), QString("1"));
        QCOMPARE(modeOf(file), 0600);
        // Hidden files are listed too, so a lock or temporary file left over from writing would
        // show up as an extra name.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"Tessaloom.conf"});
    }

    void theEndOfTheRunWritesWhatIsStillUnwritten()
    {
        prefs.save();
        prefs.setVaultLockoutEndTime(1800000000.5);
        QVERIFY(onDisk("le").toString() != QString("1800000000.5"));
        // Quitting through the event loop emits aboutToQuit.
        QVERIFY(QMetaObject::invokeMethod(QCoreApplication::instance(), "aboutToQuit",
                                          Qt::DirectConnection));
        QCOMPARE(onDisk("le").toString(), QString("1800000000.5"));
        QVERIFY(!prefs.isDirty());
        prefs.setVaultLockoutEndTime(0);
    }

    void unknownAlertIdsAnswerYesAndStoreNothing_data()
    {
        QTest::addColumn<int>("id");
        // -1 and 3 are the neighbours of the valid ids 0 to 2, where a range check that is off by
        // one would show.
        QTest::newRow("-1") << -1;
        QTest::newRow("3") << 3;
        QTest::newRow("1000") << 1000;
    }

    void unknownAlertIdsAnswerYesAndStoreNothing()
    {
        QFETCH(int, id);
        // Toggling guarantees a dirtying write, so the bytes read next already hold everything set
        // so far and make a fair starting point for the comparison.
        prefs.setDimMainWindow(!prefs.dimMainWindow()); // everything written so far to disk
        prefs.save();
        QFile file(TLAppPrefs::settingsFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        QVERIFY(prefs.alertEnabled(id));
        prefs.setAlertEnabled(id, false);
        // The answer stays yes after the attempt to switch it off, and the object stays clean, so
        // the setter ignored the id.
        QVERIFY(prefs.alertEnabled(id));
        QVERIFY(!prefs.isDirty());
        prefs.setDimMainWindow(!prefs.dimMainWindow()); // force a write of the store
        prefs.save();
        // Opened again by name, since the save may have put a new file in place of the one read
        // before.
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray after = file.readAll();
        // Only the forced line changed.
        const auto withoutDim = [](const QByteArray &text) {
            QList<QByteArray> lines = text.split('\n');
            lines.removeIf([](const QByteArray &l) { return l.startsWith("dimMainWindow="); });
            return lines;
        };
        QCOMPARE(withoutDim(after), withoutDim(before));
    }

    void alertSwitchesTogether()
    {
        prefs.save();
        prefs.setAllAlertsEnabled(false);
        QVERIFY(prefs.isDirty());
        for (int id : {0, 1, 2})
            QVERIFY(!prefs.alertEnabled(id));
        // Switching one alert back on must not bring the others with it, so the three are stored
        // under separate keys.
        prefs.setAlertEnabled(AppAlertRemoveCategory, true);
        QVERIFY(prefs.alertEnabled(AppAlertRemoveCategory));
        QVERIFY(!prefs.alertEnabled(AppAlertRemoveItems));
        prefs.save();
        QCOMPARE(onDisk("showRemoveCategoryAlert").toString(), QString("true"));
        QCOMPARE(onDisk("showDeleteSafeDepositBoxContentsAlert").toString(), QString("false"));
        prefs.setAllAlertsEnabled(true);
        for (int id : {0, 1, 2})
            QVERIFY(prefs.alertEnabled(id));
        prefs.save();
    }

    void storedTextsReadAsTheirBooleans()
    {
        // A file edited by hand, or written by an older version, may hold YES/NO texts.
        struct Case { const char *text; bool expected; };
        for (const Case c : {Case{"YES", true}, Case{"NO", false}, Case{"true", true},
                             Case{"false", false}, Case{"1", true}, Case{"0", false}}) {
            {
                // The inner block matters: QSettings writes its pending value when it is
                // destroyed, so the text is in the file before the save below.
                QSettings file(TLAppPrefs::settingsFilePath(), QSettings::IniFormat);
                file.setValue("itemInspectorShown", QString::fromLatin1(c.text));
            }
            // The preferences object reads the store each time, but its QSettings only
            // rereads the file on sync.
            prefs.setDimMainWindow(!prefs.dimMainWindow());
            // Does its work only because the toggle made the object dirty; a clean save would skip
            // the sync, and the getter could still answer from the previous case.
            prefs.save();
            QCOMPARE(prefs.isItemInspectorShown(), c.expected);
        }
    }

    void pointTextForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPointF>("point");
        QTest::newRow("zero") << "{0, 0}" << QPointF(0, 0);
        QTest::newRow("fractions") << "{12.5, -3.25}" << QPointF(12.5, -3.25);
        QTest::newRow("no blank") << "{7,8}" << QPointF(7, 8);
        QTest::newRow("empty") << "" << QPointF(0, 0);
        // A text that is wrong in one part is dropped whole: this gives (0, 0) and not (0, 1), and
        // the lone 5 below does not become (5, 0).
        QTest::newRow("garbage") << "{x, 1}" << QPointF(0, 0);
        QTest::newRow("one number") << "{5}" << QPointF(0, 0);
    }

    void pointTextForms()
    {
        QFETCH(QString, text);
        QFETCH(QPointF, point);
        QCOMPARE(TLAppPrefs::pointFromString(text), point);
        // Writing the point and reading it again must give the same point, including the zero
        // point that the malformed texts fall back to.
        QCOMPARE(TLAppPrefs::pointFromString(TLAppPrefs::stringFromPoint(point)), point);
    }

    void pointsAreWrittenInBracesWithABlank()
    {
        QCOMPARE(TLAppPrefs::stringFromPoint({0, 0}), QString("{0, 0}"));
        QCOMPARE(TLAppPrefs::stringFromPoint({640, 33.5}), QString("{640, 33.5}"));
        // 0.1 has no exact binary form, so this would fail if the number were written with all its
        // digits instead of its short form.
        QCOMPARE(TLAppPrefs::stringFromPoint({0.1, -2}), QString("{0.1, -2}"));
    }

    void savedWindowFramesByAutosaveName()
    {
        QVERIFY(prefs.savedWindowFrame("SetPasswordWindowFrame").isEmpty());
        prefs.setSavedWindowFrame("SetPasswordWindowFrame", QByteArray("frame bytes"));
        QCOMPARE(prefs.savedWindowFrame("SetPasswordWindowFrame"), QByteArray("frame bytes"));
        // Frames are kept apart by name: saving one leaves another name empty, which is also the
        // answer for a name that was never saved.
        QVERIFY(prefs.savedWindowFrame("MainWindowFrame").isEmpty());
    }
};

TL_QTEST_MAIN(TLAppPrefsTest)
#include "TLAppPrefs_test.moc"
