// What the inspector keeps of the item it showed once the vault is locked.
#include "InspectorTestSupport.h"

#include "support/FreedMemoryWatch.h"
#include "support/QtTestMain.h"
#include "support/ScriptedAlerts.h"
#include "widgets/HUDPlatedTextView.h"

#include <memory>
#include <utility>

// The inspector is one shared object, so cleanup() has to empty it for the next case. Two cases
// walk through a lock by hand and then read the vault again after reopening it; the third swaps
// items with the vault open.
class TLEditRecordControllerLockTest : public QObject
{
    Q_OBJECT
    RecordingEditDelegate delegate;
    VaultDatabase *db = nullptr;
    // Not read by any case: it stands in for the whole run, to take the alert that a refused save
    // raises.
    ScriptedAlerts quietAlerts;

    TLEditRecordController &inspector() { return resetInspector(delegate); }

    qint64 addLogin()
    {
        return addRecord(*db, VaultRecordTypePassword, "Mail secret title", [](VaultRecord &r) {
            r.setPasswdUsername("jane secret name");
            r.setPasswdPassword("secret password 42");
            r.setPasswdURL("https://secret.example.org/");
        });
    }

    // Watches the buffer of a text field's text.
    static std::unique_ptr<FreedMemoryWatch> watchTextOf(QLineEdit *field)
    {
        // QString shares its buffer between copies, so this pointer is the field's own text. The
        // local copy ends with the function; one kept longer would hold the buffer alive past the
        // wipe.
        const QString text = field->text();
        // The length is in bytes: the 17 characters of "Mail secret title" make 34.
        return std::make_unique<FreedMemoryWatch>(text.constData(), std::size_t(text.size()) * sizeof(QChar));
    }

private slots:
    void init() { db = &openFreshVault(); }
    void cleanup()
    {
        TLEditRecordController &in = TLEditRecordController::defaultController();
        in.setDelegate(nullptr);
        // A case that failed halfway can leave the vault closed. It is reopened first, because
        // leaving an item writes a waiting edit.
        if (!db->isDatabaseOpen())
            lockAndUnlock(*db);
        in.loadNoRecord();
    }

    void theLockShowsNoItemAndWipesEveryField_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("field"); // -1: the title
        QTest::addColumn<bool>("edited");
        const std::pair<const char *, int> fields[] = {
            {"titleTextField", -1},
            {"usernameTextField", int(VaultRecordField::PasswdUsername)},
            {"passwordTextField", int(VaultRecordField::PasswdPassword)},
            {"urlTextField", int(VaultRecordField::PasswdURL)},
        };
        for (const auto &[control, field] : fields) {
            QTest::addRow("%s as loaded", control) << control << field << false;
            QTest::addRow("%s edited", control) << control << field << true;
        }
    }
    void theLockShowsNoItemAndWipesEveryField()
    {
        QFETCH(QString, control);
        QFETCH(int, field);
        QFETCH(bool, edited);
        TLEditRecordController &in = inspector();
        const qint64 login = addLogin();
        in.loadRecordWithDatabase(db, login);
        QLineEdit *edit = formControl(in, control.toLatin1().constData());
        QVERIFY(edit);
        if (edited)
            QTest::keyClicks(edit, "xy");
        QString shown = edit->text();
        shown.detach(); // a copy of its own, which leaves the field the buffer's one owner
        // Taken after the typing, since an edit can move the text to another buffer.
        const auto watch = watchTextOf(edit);
        // The lock's order: save while open, close, then tell the inspector.
        in.saveRecord();
        db->closeDatabase();
        in.vaultDidLock();
        QCOMPARE(in.recordType(), -1);
        QCOMPARE(in.recordRowID(), 0);
        QVERIFY(watch->freed());
        // Being freed is not enough: the memory could go back with the text still in it.
        QVERIFY(watch->wipedWhenFreed());
        // What was shown, edit and all, was saved before the vault closed.
        lockAndUnlock(*db);
        const VaultRecord stored(db, login);
        QCOMPARE(field < 0 ? stored.title() : stored.stringField(VaultRecordField(field)), shown);
    }

    void changesThatCouldNotBeSavedStayForTheNextUnlock()
    {
        TLEditRecordController &in = inspector();
        const qint64 login = addLogin();
        in.loadRecordWithDatabase(db, login);
        // Set before the typing, because each key in the title tries to save at once.
        setVaultReadOnly(*db, true);
        QLineEdit *title = formControl(in, "titleTextField");
        QTest::keyClicks(title, "AB");
        QVERIFY(!in.saveRecord());
        db->closeDatabase();
        in.vaultDidLock();
        // The failed save makes the difference: with everything written, this would be 0 after the
        // lock.
        QCOMPARE(in.recordRowID(), login);
        QCOMPARE(title->text(), QString("Mail secret titleAB"));
        lockAndUnlock(*db);
        setVaultReadOnly(*db, false);
        // No key is typed again, so what gets written is the edit the form held through the lock.
        QVERIFY(in.saveRecord());
        QCOMPARE(VaultRecord(db, login).title(), QString("Mail secret titleAB"));
    }

    void showingTheNextItemWipesTheTextsOfTheLast()
    {
        TLEditRecordController &in = inspector();
        const qint64 first = addLogin();
        const qint64 second = addRecord(*db, VaultRecordTypePassword, "Other");
        in.loadRecordWithDatabase(db, first);
        // The watch must start while the first item is shown; afterwards the field holds another
        // text.
        const auto watch = watchTextOf(formControl(in, "passwordTextField"));
        in.loadRecordWithDatabase(db, second);
        QCOMPARE(in.recordRowID(), second);
        QVERIFY(watch->freed());
        QVERIFY(watch->wipedWhenFreed());
    }
};

TL_QTEST_MAIN(TLEditRecordControllerLockTest)
#include "TLEditRecordControllerLock_test.moc"
