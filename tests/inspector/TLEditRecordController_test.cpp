// The inspector window: what loading, editing and switching write, the category pop-up, the
// window title per record type, placement, the close box and fades, and a failed save.
#include "InspectorTestSupport.h"

#include "app/TLAppController.h"
#include "app/TLAppPrefs.h"
#include "inspector/TLEditRecordEditingForm.h"
#include "platform/core/Clock.h"
#include "platform/gui/QuitCoordinator.h"
#include "support/AppQuitDelegate.h"
#include "support/ScriptedAlerts.h"
#include "support/QtTestMain.h"
#include "widgets/HUDPlatedTextView.h"

#include <QComboBox>
#include <QPushButton>
#include <QScopeGuard>

// A clock driven by hand for the inspector's timers, put in for one case.
struct HandDrivenClock
{
    // Must stay above `previous`: members are built in order, and the next line hands out this
    // clock's address.
    ManualClock clock;
    Clock *const previous = Clock::setCurrent(&clock);
    // The body runs before the members are destroyed, so the earlier clock is back in place before
    // this one goes.
    ~HandDrivenClock() { Clock::setCurrent(previous); }
    void advance(double seconds) { clock.advance(seconds); }
};

// The cases drive the one shared inspector through its real controls and then compare three
// witnesses: the calls noted by the delegate, the form's dirty state and the record read back from
// the vault. In `delegate.saved` each entry pairs a row id with a flag, which is true for a title
// or colour change saved at once and false for a save made later, by a pause or by leaving the
// item.
class TLEditRecordControllerTest : public QObject
{
    Q_OBJECT
    RecordingEditDelegate delegate;
    VaultDatabase *db = nullptr;
    // Takes the alerts of cases that do not look at them. A case that counts alerts declares its
    // own, so its count starts at zero.
    ScriptedAlerts quietAlerts;

    TLEditRecordController &inspector() { return resetInspector(delegate); }

    // A new login "Mail", shown in the inspector; its row id.
    qint64 showNewLogin(TLEditRecordController &in)
    {
        const qint64 login = addRecord(*db, VaultRecordTypePassword, "Mail");
        in.loadRecordWithDatabase(db, login);
        return login;
    }

    // What the vault holds of the login `rowID` in the form's control `control`.
    QString stored(qint64 rowID, const QString &control) const
    {
        // A new record is read from the database, so unsaved text in the form does not show up
        // here.
        const VaultRecord record(db, rowID);
        if (control == "titleTextField")
            return record.title();
        if (control == "noteScrollView")
            return record.note();
        // Every name not listed is read as the web address, so a row for another control needs its
        // own branch here first.
        return record.stringField(control == "usernameTextField" ? VaultRecordField::PasswdUsername
                                                                 : VaultRecordField::PasswdURL);
    }

private slots:
    void init() { db = &openFreshVault(); }
    void cleanup()
    {
        TLEditRecordController &in = TLEditRecordController::defaultController();
        // Detached before the item is left, because leaving can save a waiting edit and that save
        // is not part of the case.
        in.setDelegate(nullptr);
        in.loadNoRecord();
    }

    void loadingAndSwitchingWriteNothing()
    {
        TLEditRecordController &in = inspector();
        const qint64 login = addRecord(*db, VaultRecordTypePassword, "Mail", [](VaultRecord &r) {
            r.setPasswdUsername("jane");
            r.setNote("a note");
        });
        const qint64 bank = addRecord(*db, VaultRecordTypeBankAccount, "Savings");
        // The date catches a write that the delegate was not told about.
        const double modified = modifiedDateOf(*db, login);
        in.loadRecordWithDatabase(db, login);
        QVERIFY(!in.form()->isRecordDataDirty());
        QCOMPARE(formControl(in, "usernameTextField")->text(), QString("jane"));
        // Three ways of leaving an unedited item follow: to another, back again, and to none.
        in.loadRecordWithDatabase(db, bank);
        in.loadRecordWithDatabase(db, login);
        in.loadNoRecord();
        QVERIFY(delegate.saved.isEmpty());
        QCOMPARE(modifiedDateOf(*db, login), modified);
    }

    // `visible` marks the control whose edits are saved with each key; the others wait for a pause
    // or for the item to be left.
    void editsSaveAtOnceOrWhenLeaving_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<bool>("visible");
        QTest::newRow("title") << "titleTextField" << true;
        QTest::newRow("user name") << "usernameTextField" << false;
        QTest::newRow("web address") << "urlTextField" << false;
        QTest::newRow("note") << "noteScrollView" << false;
    }
    // Typing x in the title gives {login, true} at once, and leaving adds nothing. Typing it in
    // the note gives an empty list at first and {login, false} after loadNoRecord(). Either way
    // there is exactly one save.
    void editsSaveAtOnceOrWhenLeaving()
    {
        QFETCH(QString, control);
        QFETCH(bool, visible);
        TLEditRecordController &in = inspector();
        const qint64 login = addRecord(*db, VaultRecordTypePassword, "Mail");
        in.loadRecordWithDatabase(db, login);
        // A plain QWidget is enough, since the case only sends it keys.
        QWidget *widget = in.window()->findChild<QWidget *>(control);
        QVERIFY(widget);
        QTest::keyClick(widget, Qt::Key_X);
        // Saved at once, the form is clean again; otherwise the edit waits for the leaving.
        QCOMPARE(in.form()->isRecordDataDirty(), !visible);
        using Saved = RecordingEditDelegate::Saved;
        const QList<Saved> atOnce = visible ? QList<Saved>{{login, true}} : QList<Saved>{};
        QCOMPARE(delegate.saved, atOnce);
        in.loadNoRecord();
        const QList<Saved> whenLeaving = visible ? atOnce : QList<Saved>{{login, false}};
        QCOMPARE(delegate.saved, whenLeaving);
        // The title already held "Mail" and gets the letter at its end; the other fields started
        // empty.
        QCOMPARE(stored(login, control), control == "titleTextField" ? QString("Mailx") : QString("x"));
    }

    // The title has no row here because it does not wait for a pause.
    void typingIsSavedASecondAfterItPauses_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("note") << "noteScrollView";
        QTest::newRow("user name") << "usernameTextField";
        QTest::newRow("web address") << "urlTextField";
    }
    // On the hand-driven clock, a falls at 0 s and b at 0.9 s. The check at 1.8 s finds nothing
    // saved, although more than a second has passed since a. The save is due at 1.9 s, one second
    // after b, and the check at 2.0 s finds it.
    void typingIsSavedASecondAfterItPauses()
    {
        QFETCH(QString, control);
        // Put in before the inspector is used, so that the timers started by the typing run on it.
        HandDrivenClock clock;
        TLEditRecordController &in = inspector();
        const qint64 login = showNewLogin(in);
        QWidget *widget = in.window()->findChild<QWidget *>(control);
        QVERIFY(widget);
        using Saved = RecordingEditDelegate::Saved;
        QTest::keyClick(widget, Qt::Key_A);
        clock.advance(0.9);
        QTest::keyClick(widget, Qt::Key_B);
        clock.advance(0.9);
        // Still typing: each key starts the pause again.
        QVERIFY(delegate.saved.isEmpty());
        QCOMPARE(stored(login, control), QString());
        clock.advance(0.2);
        QCOMPARE(delegate.saved, (QList<Saved>{{login, false}}));
        QCOMPARE(stored(login, control), QString("ab"));
        QCOMPARE(in.recordRowID(), login);
        // Nothing more is written until the next edit.
        clock.advance(5);
        QCOMPARE(delegate.saved.size(), 1);
    }

    // The two-second limit holds for the same controls as the pause, so the rows are shared.
    void steadyTypingIsSavedEveryTwoSeconds_data() { typingIsSavedASecondAfterItPauses_data(); }
    // With keys closer together than a second the pause never comes, so a second limit counts from
    // the first unsaved key. Without it, long typing would stay unsaved until it stopped.
    void steadyTypingIsSavedEveryTwoSeconds()
    {
        QFETCH(QString, control);
        HandDrivenClock clock;
        TLEditRecordController &in = inspector();
        const qint64 login = showNewLogin(in);
        QWidget *widget = in.window()->findChild<QWidget *>(control);
        QVERIFY(widget);
        const auto storedLength = [&] { return int(stored(login, control).size()); };
        // A key every 0.15 s for 5 s; after each save, how many keys the vault holds.
        constexpr int kKeys = 34;
        QList<int> savedKeys;
        for (int key = 0; key < kKeys; ++key) {
            QTest::keyClick(widget, char('a' + key % 26));
            // A save can only happen inside the advance, between two keys, so the stored length
            // read after it is the number of keys typed up to that save.
            const qsizetype before = delegate.saved.size();
            clock.advance(0.15);
            if (delegate.saved.size() != before)
                savedKeys << storedLength();
        }
        // The first key at 0 s is written at 2 s with the 14 keys up to 1.95 s; the first
        // unsaved one at 2.1 s at 4.1 s with those up to 4.05 s.
        QCOMPARE(savedKeys, (QList<int>{14, 28}));
        // The pause save stays: a second after the last key, the rest.
        clock.advance(0.8);
        // The last key fell at 4.95 s, so its pause ends at 5.95 s and this check is at 5.9 s. The
        // limit for the first key unsaved since 4.1 s, typed at 4.2 s, would come only at 6.2 s,
        // so the pause is first.
        QCOMPARE(delegate.saved.size(), 2);
        clock.advance(0.1);
        QCOMPARE(storedLength(), kKeys);
        using Saved = RecordingEditDelegate::Saved;
        QCOMPARE(delegate.saved, (QList<Saved>{{login, false}, {login, false}, {login, false}}));
        clock.advance(10);
        QCOMPARE(delegate.saved.size(), 3);
    }

    void aSavedItemIsNotWrittenAgain_data()
    {
        QTest::addColumn<QString>("save"); // pause, title, category
        QTest::addColumn<QString>("then"); // switch, lock, quit
        QTest::newRow("typing paused, then a switch") << "pause" << "switch";
        QTest::newRow("title key, then a switch") << "title" << "switch";
        QTest::newRow("category chosen, then a switch") << "category" << "switch";
        QTest::newRow("typing paused, then a lock") << "pause" << "lock";
        QTest::newRow("typing paused, then a quit") << "pause" << "quit";
    }
    // After one save the vault is made read-only, then the item is left in one of three ways. A
    // needless second write would fail and raise an alert, so an empty alert list shows that none
    // was tried.
    void aSavedItemIsNotWrittenAgain()
    {
        QFETCH(QString, save);
        QFETCH(QString, then);
        HandDrivenClock clock;
        ScriptedAlerts alerts;
        // A failed QCOMPARE or QVERIFY returns from the case at once, so the vault is made
        // writable again by a guard and not by a last line.
        const auto restore = qScopeGuard([&] {
            if (db->isDatabaseOpen())
                setVaultReadOnly(*db, false);
        });
        TLEditRecordController &in = inspector();
        const qint64 login = addRecord(*db, VaultRecordTypePassword, "Mail");
        const qint64 other = addRecord(*db, VaultRecordTypeBankAccount, "Bank");
        const qint64 work = addCategory(*db, "Work things", 2);
        in.loadRecordWithDatabase(db, login);
        if (save == "pause") {
            QTest::keyClicks(formControl(in, "usernameTextField"), "jo");
            // Exactly the pause, counted from the last key, is enough to trigger the save.
            clock.advance(TLEditRecordController::kPauseBeforeSaveSeconds);
        } else if (save == "title") {
            QTest::keyClicks(formControl(in, "titleTextField"), "!");
        } else {
            QComboBox *popUp = in.categoryPopupButton();
            popUp->setCurrentIndex(popUp->findText("Work things"));
            // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(),
            // so the case sends it itself.
            emit popUp->activated(popUp->currentIndex());
            QCOMPARE(VaultRecord(db, login).categoryRowID(), work);
        }
        // A category choice is reported in `categoryChanges` and the other edits in `saved`, so
        // the sum is one for all three kinds of save.
        QCOMPARE(delegate.saved.size() + delegate.categoryChanges.size(), 1);
        QVERIFY2(!in.form()->isRecordDataDirty(), "the form still counts as edited after its save");
        const double modified = modifiedDateOf(*db, login);
        QTest::qWait(5); // a write now would stamp a later date

        // Everything is on disk, and from now on nothing can be written (the disk is full).
        setVaultReadOnly(*db, true);
        if (then == "switch") {
            in.loadRecordWithDatabase(db, other);
            QCOMPARE(in.recordRowID(), other);
        } else if (then == "lock") {
            in.saveRecord();
            db->closeDatabase();
            in.vaultDidLock();
            // Nothing was left unsaved, so the inspector lets go of the item even though the vault
            // could not be written.
            QCOMPARE(in.recordRowID(), 0);
            lockAndUnlock(*db);
        } else {
            // True here means nothing stands in the way of the quit; a clean form must give it
            // even while the vault refuses writes.
            QVERIFY(in.saveRecordQuietly());
        }
        QCOMPARE(alerts.shown().size(), 0);
        QCOMPARE(delegate.saved.size() + delegate.categoryChanges.size(), 1);
        QCOMPARE(modifiedDateOf(*db, login), modified);
    }

    void choosingAColourSavesAndColoursTheTitle()
    {
        TLEditRecordController &in = inspector();
        const qint64 login = addRecord(*db, VaultRecordTypePassword, "Mail");
        in.loadRecordWithDatabase(db, login);
        auto *colors = formControl<QComboBox>(in, "colorPopupButton");
        QCOMPARE(colors->count(), 11);
        QCOMPARE(colors->itemText(7), QString("Blue"));
        QVERIFY(!colors->itemIcon(7).isNull());
        // The index in the pop-up is also the number stored as the record's colour, so a change in
        // the order of entries would change what stored numbers mean.
        colors->setCurrentIndex(7);
        emit colors->activated(7);
        QCOMPARE(delegate.saved, (QList<RecordingEditDelegate::Saved>{{login, true}}));
        QCOMPARE(VaultRecord(db, login).color(), 7);
        // The style sheet is searched for the colour in its hex form: 41, 115, 197 gives #2973c5.
        QVERIFY(formControl(in, "titleTextField")->styleSheet().contains(QColor(41, 115, 197).name()));
    }

    void theCategoryPopUpListsBulletsAndReportsChoices()
    {
        TLEditRecordController &in = inspector();
        // Zeta is added before Alpha on purpose: the list below must be in order of name, not of
        // creation.
        const qint64 zeta = addCategory(*db, "Zeta", 1);
        const qint64 alpha = addCategory(*db, "Alpha", 5);
        const qint64 item = addRecord(*db, VaultRecordTypeSecureNote, "Codes");
        in.loadRecordWithDatabase(db, item);
        QComboBox *popUp = in.categoryPopupButton();
        QStringList names;
        for (int i = 0; i < popUp->count(); ++i) {
            names << popUp->itemText(i);
            // Only the categories added by this case carry a bullet icon; Personal, Work and
            // Unfiled must have none.
            const bool user = names.last() == "Alpha" || names.last() == "Zeta";
            QCOMPARE(!popUp->itemIcon(i).isNull(), user);
        }
        // The two built-in categories lead, the added ones follow by name, and Unfiled closes the
        // list.
        QCOMPARE(names, (QStringList{"Personal", "Work", "Alpha", "Zeta", "Unfiled"}));
        QCOMPARE(popUp->currentText(), QString("Unfiled"));
        QVERIFY(popUp->isEnabled());

        int chosen = 0;
        for (const qint64 category : {alpha, zeta}) {
            popUp->setCurrentIndex(names.indexOf(category == alpha ? "Alpha" : "Zeta"));
            emit popUp->activated(popUp->currentIndex());
            // Counts up with the loop, so a choice reported twice fails here as well as one not
            // reported.
            QCOMPARE(delegate.categoryChanges.size(), ++chosen);
            QCOMPARE(delegate.categoryChanges.last(), category);
            QCOMPARE(VaultRecord(db, item).categoryRowID(), category);
        }
        QCOMPARE(delegate.categoryChanges.size(), 2);
        // The shown category goes away: the pop-up falls back to Unfiled.
        sqlite3_exec(db->sqlite3_db_handle(), QString("DELETE FROM category WHERE id=%1").arg(zeta).toUtf8(),
                     nullptr, nullptr, nullptr);
        // The row was deleted straight in SQL, so this call is what makes the pop-up read the
        // categories again. Of the five entries, four remain.
        in.categoriesDidChange();
        QCOMPARE(popUp->currentText(), QString("Unfiled"));
        QCOMPARE(popUp->count(), 4);
        in.loadNoRecord();
        // With no item there is nothing to file, so the list is emptied as well as disabled.
        QCOMPARE(popUp->count(), 0);
        QVERIFY(!popUp->isEnabled());
    }

    void theTitleAndFormFollowTheRecordType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("hasFields");
        QTest::newRow("password") << 0 << "Inspector - Password" << true;
        QTest::newRow("credit card") << 1 << "Inspector - Credit Card" << true;
        QTest::newRow("bank account") << 5 << "Inspector - Bank Account" << true;
        QTest::newRow("wireless key") << 9 << "Inspector - Wireless Key" << true;
        QTest::newRow("unknown type") << 42 << "Inspector" << false;
    }
    // The window title is "Inspector - " with the type's name. A type without a form, such as 42,
    // gets the bare "Inspector" and no field to focus, yet recordType() still gives the stored
    // number.
    void theTitleAndFormFollowTheRecordType()
    {
        QFETCH(int, type);
        QFETCH(QString, title);
        QFETCH(bool, hasFields);
        TLEditRecordController &in = inspector();
        // 42: a type this version does not know, as a newer one might store.
        const qint64 item = addRecord(*db, type, "Item");
        in.loadRecordWithDatabase(db, item);
        QCOMPARE(in.window()->windowTitle(), title);
        QCOMPARE(in.form()->firstResponder() != nullptr, hasFields);
        QCOMPARE(in.recordType(), type);
        // A form that counted as edited right after loading would be written on leaving, even for
        // a type it cannot show.
        QVERIFY(!in.form()->isRecordDataDirty());
        in.loadNoRecord();
        QCOMPARE(in.window()->windowTitle(), QString("Inspector"));
    }

    void aSecondLoadNoRecordDoesNothingAndRowZeroMeansNone()
    {
        TLEditRecordController &in = inspector();
        const qint64 item = addRecord(*db, VaultRecordTypeSerialNumber, "App");
        in.loadRecordWithDatabase(db, item);
        // Without a database the call is ignored and the item stays, although the row is 0.
        in.loadRecordWithDatabase(nullptr, 0);
        QCOMPARE(in.recordRowID(), item);
        // With a database, row 0 means no item and works like loadNoRecord().
        in.loadRecordWithDatabase(db, 0);
        QCOMPARE(in.recordType(), -1);
        QCOMPARE(in.recordRowID(), 0);
        QVERIFY(!in.categoryPopupButton()->isEnabled());
        in.loadNoRecord();
        QCOMPARE(in.recordType(), -1);
    }

    void placement_data()
    {
        QTest::addColumn<QPointF>("centre");
        QTest::addColumn<QPoint>("origin");
        // The size passed in the call below; the expected origins are worked out from it.
        const QSize frame(400, 300);
        // Main screen visible frame (0, 20, 1600, 1180): unset puts the left edge at 67 %.
        const QPoint unset(1072, 20 + (1180 - 300) / 2);
        QTest::newRow("never saved") << QPointF(0, 0) << unset;
        QTest::newRow("within the unset margin") << QPointF(0.00005, 0) << unset;
        QTest::newRow("just past it, kept on the screen") << QPointF(0.0002, 0) << QPoint(0, 0);
        // The origin is the centre less half the size: 800 - 200 and 600 - 150.
        QTest::newRow("saved") << QPointF(800, 600) << QPoint(600, 450);
        QTest::newRow("on the second screen") << QPointF(2000, 500) << QPoint(1800, 350);
        // The screen is the one that holds the centre. From 1300 the window would reach 1700, so
        // it is moved left to 1600 - 400 = 1200, though a second screen begins there.
        QTest::newRow("over the right edge") << QPointF(1500, 600) << QPoint(1200, 450);
        QTest::newRow("over the bottom edge") << QPointF(800, 1150) << QPoint(600, 900);
        // The second screen ends at 1600 + 1024 = 2624, so the furthest left edge is 2624 - 400 =
        // 2224.
        QTest::newRow("over the second screen's right edge") << QPointF(2550, 500) << QPoint(2224, 350);
        QTest::newRow("on no screen") << QPointF(9000, 9000) << unset;
        QTest::newRow("left of every screen") << QPointF(-1000, 500) << unset;
    }
    // The function gets the screens as arguments, so no window or real display takes part. The
    // last argument, the main screen's visible frame, decides the place when no usable centre was
    // saved.
    void placement()
    {
        QFETCH(QPointF, centre);
        QFETCH(QPoint, origin);
        const QList<QRect> screens{QRect(0, 0, 1600, 1200), QRect(1600, 0, 1024, 768)};
        QCOMPARE(TLEditRecordController::frameOriginForCentre(centre, QSize(400, 300), screens,
                                                              QRect(0, 20, 1600, 1180)),
                 origin);
    }

    void theUnsetPlaceKeepsAWideWindowOnANarrowScreen()
    {
        // 67 % of 1280 is 858: a 460-wide card form would end 38 past the edge.
        const QRect screen(0, 0, 1280, 900);
        // The left edge moves back to 1280 - 460 = 820. The height is centred in the visible
        // frame: 20 + 240 = 260.
        QCOMPARE(TLEditRecordController::frameOriginForCentre(QPointF(0, 0), QSize(460, 400), {screen},
                                                              QRect(0, 20, 1280, 880)),
                 QPoint(820, 20 + (880 - 400) / 2));
    }

    // Goes from a small form to a larger one and back, because the way back is where the window
    // must not shrink.
    void theWindowGrowsForALargerFormOnly()
    {
        TLEditRecordController &in = inspector();
        const qint64 note = addRecord(*db, VaultRecordTypeSecureNote, "Note");
        const qint64 card = addRecord(*db, VaultRecordTypeCreditCard, "Card");
        in.loadRecordWithDatabase(db, note);
        const QSize before = in.window()->size();
        in.loadRecordWithDatabase(db, card);
        const QSize cardSize = in.window()->size();
        QVERIFY(cardSize.width() >= in.form()->minSizeOfFormView().width());
        QVERIFY(cardSize.height() > before.height());
        in.loadRecordWithDatabase(db, note);
        QCOMPARE(in.window()->size(), cardSize);
        // The size stays but the minimum drops again, so the user can still make the window
        // smaller for the note.
        QVERIFY(in.window()->minimumSize().height() < cardSize.height());
    }

    void theCloseBoxHidesAndRemembers()
    {
        TLEditRecordController &in = inspector();
        // Set to true first, so that the false found later must come from the close box.
        TLAppPrefs::defaultPrefs().setItemInspectorShown(true);
        in.showHUDWindow();
        QVERIFY(in.isWindowVisible());
        QWidget *window = in.window();
        window->close();
        QVERIFY(!window->isVisible());
        // The same pointer means that closing only hid the window, which the later show relies on.
        QCOMPARE(in.window(), window);
        QCOMPARE(TLAppPrefs::defaultPrefs().isItemInspectorShown(), false);
        QCOMPARE(delegate.visibility, (QList<bool>{true, false}));
        in.showHUDWindow();
        QVERIFY(window->isVisible());
        in.hideHUDWindow();
    }

    void aShowDuringAFadeOutKeepsTheWindow()
    {
        TLEditRecordController &in = inspector();
        // A fade that takes time is needed here, since with a duration of 0 there would be no
        // moment between hiding and hidden.
        in.fader().setDuration(40);
        in.showHUDWindow();
        in.hideHUDWindow();
        QVERIFY(in.fader().isOrderOutPending());
        in.showHUDWindow();
        // Waits well past the end of the fade, so a hide still pending would have taken the window
        // away by now.
        QTest::qWait(150);
        QVERIFY(in.window()->isVisible());
        // The interrupted fade must not leave the window half transparent.
        QCOMPARE(in.window()->windowOpacity(), 1.0);
        in.hideHUDWindow();
        QTRY_VERIFY(!in.window()->isVisible());
        // The fader belongs to the shared inspector and would carry the duration into later cases.
        in.fader().setDuration(0);
    }

    void theToolbarReportsDeleteAndPrint()
    {
        TLEditRecordController &in = inspector();
        auto *trash = formControl<QPushButton>(in, "trashButton");
        auto *print = formControl<QPushButton>(in, "printButton");
        // With no item loaded there is no row id to report, so the call must stay silent.
        in.deleteRecord();
        QVERIFY(delegate.deletes.isEmpty());
        const qint64 item = addRecord(*db, VaultRecordTypeCallingCard, "Card");
        in.loadRecordWithDatabase(db, item);
        trash->click();
        print->click();
        QCOMPARE(delegate.deletes, QList<qint64>{item});
        QCOMPARE(delegate.prints, QList<qint64>{item});
        // Neither button saves an item that was not edited.
        QVERIFY(delegate.saved.isEmpty());
    }

    void aFailedSaveAlertsOnceAndKeepsTheEdit()
    {
        ScriptedAlerts alerts;
        TLEditRecordController &in = inspector();
        const qint64 login = addRecord(*db, VaultRecordTypePassword, "Mail");
        const qint64 other = addRecord(*db, VaultRecordTypeWirelessKey, "Wi-Fi");
        in.loadRecordWithDatabase(db, login);
        setVaultReadOnly(*db, true);
        QLineEdit *title = formControl(in, "titleTextField");
        // Each title key tries a save, so two of them fail here, but only the first raises an
        // alert. The failed saveRecord() and the refused switch below add none either.
        QTest::keyClicks(title, "AB");
        QCOMPARE(alerts.shown().size(), 1);
        QVERIFY(delegate.saved.isEmpty());
        QVERIFY(in.form()->isRecordDataDirty());
        QVERIFY(!in.saveRecord());
        // Leaving the item would lose the edit: it stays on show.
        in.loadRecordWithDatabase(db, other);
        QCOMPARE(in.recordRowID(), login);
        QCOMPARE(title->text(), QString("MailAB"));
        QCOMPARE(alerts.shown().size(), 1);
        QCOMPARE(VaultRecord(db, login).title(), QString("Mail"));

        setVaultReadOnly(*db, false);
        in.loadRecordWithDatabase(db, other);
        QCOMPARE(in.recordRowID(), other);
        // The flag is false although the title changed: this save was made by leaving the item,
        // not by the key.
        QCOMPARE(delegate.saved, (QList<RecordingEditDelegate::Saved>{{login, false}}));
        QCOMPARE(VaultRecord(db, login).title(), QString("MailAB"));
    }

    void aQuitWithAnEditThatCouldNotBeSavedAsksFirst_data()
    {
        QTest::addColumn<QString>("control");
        // The number of the button pressed: 0 is Cancel, 1 is Quit Anyway.
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("alertsBeforeQuit");
        QTest::addColumn<QString>("vault"); // open, locked, changing password
        QTest::newRow("title, cancel") << "titleTextField" << 0 << 1 << "open";
        QTest::newRow("title, quit anyway") << "titleTextField" << 1 << 1 << "open";
        // No alert yet: a note waits for the pause, so the quit is the first to try the save. A
        // title key has already failed and alerted by then.
        QTest::newRow("note typed just now, cancel") << "noteScrollView" << 0 << 0 << "open";
        // The lock's or the change's save failed too, and told the user; the edit stays.
        QTest::newRow("locked, cancel") << "usernameTextField" << 0 << 1 << "locked";
        QTest::newRow("locked, quit anyway") << "titleTextField" << 1 << 1 << "locked";
        QTest::newRow("changing password, cancel") << "noteScrollView" << 0 << 1 << "changing password";
        QTest::newRow("changing password, quit anyway") << "usernameTextField" << 1 << 1 << "changing password";
    }
    // A quit first tries to save without an alert of its own kind, and asks only if that fails.
    // The vault may be open but read-only, locked, or closed for a password change; in each state
    // the edit must outlast a Cancel and be written by the next quit.
    void aQuitWithAnEditThatCouldNotBeSavedAsksFirst()
    {
        QFETCH(QString, control);
        QFETCH(int, answer);
        QFETCH(int, alertsBeforeQuit);
        QFETCH(QString, vault);
        ScriptedAlerts alerts;
        QuitCoordinator coordinator;
        AppQuitDelegate quitDelegate;
        coordinator.setDelegate(&quitDelegate);
        int exits = 0;
        // Counts the exits instead of ending the test program.
        coordinator.setExitFunction([&exits] { ++exits; });
        QuitCoordinator *const previousCoordinator = QuitCoordinator::setInstance(&coordinator);
        TLAppController &app = TLAppController::getInstance();
        TLEditRecordControllerInterface *const previousInspector = app.editRecordController();
        TLEditRecordController &in = inspector();
        // Puts the inspector under test where the rest of the application looks it up.
        app.setEditRecordController(&in);
        // Needed because the case has early returns. Declared after the coordinator and its
        // delegate, it runs before they are destroyed, so the global instance does not point at a
        // dead object.
        const auto restore = qScopeGuard([&] {
            app.setEditRecordController(previousInspector);
            QuitCoordinator::setInstance(previousCoordinator);
            if (!db->isDatabaseOpen())
                lockAndUnlock(*db);
            setVaultReadOnly(*db, false);
        });
        const qint64 login = addRecord(*db, VaultRecordTypePassword, "Mail");
        in.loadRecordWithDatabase(db, login);
        setVaultReadOnly(*db, true);
        QWidget *widget = in.window()->findChild<QWidget *>(control);
        QVERIFY(widget);
        QTest::keyClicks(widget, "AB");
        if (vault != "open") {
            // The lock's order, or the password change's (which keeps the inspector as it is).
            QVERIFY(!in.saveRecord());
            db->closeDatabase();
            // Only the lock tells the inspector; in both states the failed save above is why it
            // still holds the item.
            if (vault == "locked")
                in.vaultDidLock();
        }
        QCOMPARE(alerts.shown().size(), alertsBeforeQuit);

        // Queued beforehand, because the question is asked and answered inside requestQuit().
        alerts.queueAnswer(answer);
        coordinator.requestQuit();
        QCOMPARE(alerts.shown().size(), alertsBeforeQuit + 1);
        QCOMPARE(alerts.shown().last().buttons, (QStringList{"Cancel", "Quit Anyway"}));
        QCOMPARE(alerts.shown().last().defaultButton, 0);
        // Works as a count because the button numbers match: Cancel (0) means no exit, Quit Anyway
        // (1) means one.
        QCOMPARE(exits, answer);
        if (answer == 1)
            return;
        // Cancelled: the edit is still on show, and is written by the next quit once it can be.
        QCOMPARE(in.recordRowID(), login);
        QVERIFY(in.form()->isRecordDataDirty());
        // The closed states get no setVaultReadOnly() call: the next quit is expected to write
        // after the reopening alone.
        if (vault == "open")
            setVaultReadOnly(*db, false);
        else
            lockAndUnlock(*db); // the unlock, or the change's end, opens the vault again
        // No answer is queued this time, and the unchanged alert count below shows that no
        // question was asked.
        coordinator.requestQuit();
        QCOMPARE(exits, 1);
        QCOMPARE(alerts.shown().size(), alertsBeforeQuit + 1);
        QCOMPARE(stored(login, control), control == "titleTextField" ? QString("MailAB") : QString("AB"));
    }

    void anItemDeletedUnderTheFormIsLeftWithoutAnAlert()
    {
        ScriptedAlerts alerts;
        TLEditRecordController &in = inspector();
        const qint64 login = addRecord(*db, VaultRecordTypePassword, "Mail");
        const qint64 other = addRecord(*db, VaultRecordTypeBankAccount, "Bank");
        in.loadRecordWithDatabase(db, login);
        QTest::keyClicks(formControl(in, "usernameTextField"), "jo");
        // Removed behind the inspector's back, so the form holds an edit for a row that is gone.
        sqlite3_exec(db->sqlite3_db_handle(), QString("DELETE FROM record WHERE id=%1").arg(login).toUtf8(),
                     nullptr, nullptr, nullptr);
        // Unlike a save that fails, this edit has no record left to go to, so the switch goes
        // through and the text is dropped without a report.
        in.loadRecordWithDatabase(db, other);
        QCOMPARE(in.recordRowID(), other);
        QVERIFY(alerts.shown().isEmpty());
        QVERIFY(delegate.saved.isEmpty());
    }

    void aClosedVaultIsNotWrittenAndTheEditWaits()
    {
        TLEditRecordController &in = inspector();
        const qint64 login = addRecord(*db, VaultRecordTypePassword, "Mail");
        in.loadRecordWithDatabase(db, login);
        // The user name is not saved with each key, so at the closing below the edit exists only
        // in the form.
        QTest::keyClicks(formControl(in, "usernameTextField"), "jo");
        db->closeDatabase();
        QVERIFY(!in.saveRecord());
        lockAndUnlock(*db);
        // The same edit is written with no further typing, so the refused save must have left the
        // form dirty.
        QVERIFY(in.saveRecord());
        QCOMPARE(VaultRecord(db, login).passwdUsername(), QString("jo"));
    }
};

TL_QTEST_MAIN(TLEditRecordControllerTest)
#include "TLEditRecordController_test.moc"
