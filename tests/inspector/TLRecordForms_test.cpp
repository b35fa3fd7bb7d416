// The record forms through the real inspector window: every field of every type typed in,
// saved and read back after a lock and unlock; the web-address button; the generator and
// date pop-ups as the forms use them; the no-record form.
#include "InspectorTestSupport.h"

#include "inspector/TLDateFormControllers.h"
#include "inspector/TLPasswordFormController.h"
#include "inspector/TLShortDateFormat.h"
#include "platform/core/BrowserAutomation.h"
#include "support/ScriptedAlerts.h"
#include "support/QtTestMain.h"
#include "vault/TLAutofillManager.h"
#include "vault/VaultRecordFieldTable.h"
#include "widgets/HUDBlkTextFieldCB.h"
#include "widgets/HUDPlatedTextView.h"
#include "widgets/MenuItemText.h"

#include "widgets/PopUpTestDriver.h"

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>

namespace {

// A browser that records what it was asked to open.
class FakeBrowser final : public BrowserAutomation
{
public:
    QStringList opened;
    // Reports the outcome before it returns, so a caller has its answer without an event loop. The
    // script argument is ignored, and an empty `done` is allowed.
    void openAndEvaluate(const QUrl &url, QByteArray, Completion done) override
    {
        // The address is kept exactly as `QUrl` prints it, in the order of the calls.
        opened << url.toString();
        if (done)
            done(Outcome::Opened);
    }
};

using F = VaultRecordField;

// `length` UTF-16 units of text that differs per `seed`: letters, accents, a sign outside the
// basic plane and a tab, never ending in half a surrogate pair.
QString longText(int seed, int length)
{
    // One unit is 12 UTF-16 units for a one-digit seed: the digit, the colon, "abc", two accented
    // or currency characters, a surrogate pair, a tab, "z" and a space. The seed in front makes a
    // value that ended up in the wrong field visible.
    const QString unit = QStringLiteral("%1:abc\u00e9\u20ac\U0001F511\tz ").arg(seed);
    QString text;
    text.reserve(length + unit.size());
    while (text.size() < length)
        text += unit;
    // The loop overshoots by less than one unit, which the reserve above has room for; the cut
    // then gives exactly `length`.
    text.truncate(length);
    // The cut can fall inside the pair: seed 5 and length 8 leave "5:abc", two more characters and
    // a lone high surrogate, which becomes "y". A lone surrogate has no UTF-8 form and could not
    // come back equal from a conversion. `length` must be at least 1, because `back()` needs a
    // non-empty string.
    if (text.back().isHighSurrogate())
        text.back() = QLatin1Char('y');
    return text;
}

} // namespace

// The tests drive one inspector that outlives each of them, so a test starts by resetting it and
// `cleanup` detaches it again. Edits are saved by taking the record off the form with
// `loadNoRecord()`; there is no separate save call in these tests.
class TLRecordFormsTest : public QObject
{
    Q_OBJECT
    RecordingEditDelegate delegate;
    // Set anew by `init`; the vault object is not owned here.
    VaultDatabase *db = nullptr;
    ScriptedAlerts quietAlerts;

    // Lends the inspector the `delegate` member, which therefore has to stay alive until `cleanup`
    // has taken it away.
    TLEditRecordController &inspector() { return resetInspector(delegate); }

private slots:
    // Qt Test runs this before every data row as well as every test, so no row sees the records of
    // another.
    void init() { db = &openFreshVault(); }
    // Runs after a failed check too, where the test returned early and may have left a form with
    // unsaved edits.
    void cleanup()
    {
        TLEditRecordController &in = TLEditRecordController::defaultController();
        // The delegate goes first, so that whatever dropping the form sets off is no longer
        // reported to it.
        in.setDelegate(nullptr);
        in.loadNoRecord();
    }

    void everyFieldRoundTripsThroughALock_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QList<int>>("fields");
        // Splits the pairs into two lists with the same order, because the test finds a control
        // and its field by one index.
        const auto row = [](const char *name, int type, std::initializer_list<std::pair<const char *, F>> table) {
            QStringList controls;
            QList<int> fields;
            for (const auto &[control, field] : table) {
                controls << QString::fromLatin1(control);
                fields << int(field);
            }
            QTest::newRow(name) << type << controls << fields;
        };
        row("password", 0, {{"usernameTextField", F::PasswdUsername}, {"passwordTextField", F::PasswdPassword},
                            {"urlTextField", F::PasswdURL}});
        row("credit card", 1, {{"creditCardNumberField", F::CreditCardNumber},
                               {"creditCardMemberSinceField", F::CreditCardMemberSince},
                               {"creditCardNameField", F::CreditCardName}, {"creditCardPINField", F::CreditCardPIN},
                               {"custServicePhoneTextField", F::CreditCardCustServicePhoneNumber},
                               {"custServiceIntlPhoneTextField", F::CreditCardCustServiceIntlPhoneNumber},
                               {"bankTextField", F::CreditCardBank}});
        row("calling card", 2, {{"accessPhoneNumberTextField", F::CallingCardAccessPhoneNumber},
                                {"pinTextField", F::CallingCardPIN}});
        row("frequent flyer", 3, {{"programNameTextField", F::FreqFlyerProgramName}, {"nameTextField", F::FreqFlyerName},
                                  {"numberTextField", F::FreqFlyerNumber}, {"expiryTextField", F::FreqFlyerExpiry}});
        row("insurance", 4, {{"policyNumberTextField", F::InsurancePolicyNumber},
                             {"groupNumberTextField", F::InsuranceGroupNumber}, {"insuredTextField", F::InsuranceInsured},
                             {"phoneNumberTextField", F::InsurancePhoneNumber}, {"expiryTextField", F::InsuranceExpiry}});
        row("bank account", 5, {{"numberTextField", F::BankAcctNumber}, {"pinTextField", F::BankAcctPIN},
                                {"nameTextField", F::BankAcctName}, {"branchTextField", F::BankAcctBranch},
                                {"phoneNumberTextField", F::BankAcctPhoneNumber}});
        // No text fields of its own: the row still checks the title and the note, and that the
        // field table lists no text field for this type either.
        row("secure note", 6, {});
        // The numbers jump from 6 to 8. Type 7 has no row here, but the long-field test below runs
        // it.
        row("serial number", 8, {{"productNameTextField", F::SerialNumProductName},
                                 {"ownerNameTextField", F::SerialNumOwnerName}, {"emailTextField", F::SerialNumEmail},
                                 {"organizationTextField", F::SerialNumOrganization}, {"serialTextField", F::SerialNumSerial}});
        row("wireless key", 9, {{"securityTextField", F::WirelessKeySecurity}, {"ssidTextField", F::WirelessKeySSID},
                                {"keyTextField", F::WirelessKeyKey}});
    }
    void everyFieldRoundTripsThroughALock()
    {
        QFETCH(int, type);
        QFETCH(QStringList, controls);
        QFETCH(QList<int>, fields);
        // The form shows the text fields of the table that printing and search walk, in order.
        QList<int> tableFields;
        for (const VaultRecordShownField &shown : VaultRecordFieldTable::fieldsOfType(type))
            if (shown.value == VaultRecordShownField::Text)
                tableFields << int(shown.field);
        // Compares the order as well as the content, so a text field added to the table without a
        // control in the rows above fails here before anything is typed.
        QCOMPARE(fields, tableFields);

        TLEditRecordController &in = inspector();
        // The title starts empty, so the typed "Title 1" must be the whole title afterwards.
        const qint64 item = addRecord(*db, type, QString());
        in.loadRecordWithDatabase(db, item);
        in.showHUDWindow();
        QTest::keyClicks(formControl(in, "titleTextField"), "Title 1");
        // The note is not a line edit, so the lookup has to name a wider widget type than the
        // default.
        QTest::keyClicks(formControl<QWidget>(in, "noteScrollView"), "Line one");
        for (int i = 0; i < controls.size(); ++i) {
            QLineEdit *field = formControl(in, controls[i].toLatin1().constData());
            QVERIFY2(field, qPrintable(controls[i]));
            // The text carries the control's name and index, so two swapped fields cannot pass:
            // the calling card's second control gets "vpinTextField #1".
            QTest::keyClicks(field, QStringLiteral("v%1 #%2").arg(controls[i]).arg(i));
        }
        // Taking the record off the form is what saves the typing, so it must come before the
        // vault is locked.
        in.loadNoRecord();
        lockAndUnlock(*db);

        // Reads through a new record object instead of the form, so text that merely stayed on
        // screen does not count as stored.
        VaultRecord stored(db, item);
        QCOMPARE(stored.recordType(), type);
        QCOMPARE(stored.title(), QString("Title 1"));
        QCOMPARE(stored.note(), QString("Line one"));
        for (int i = 0; i < controls.size(); ++i)
            QCOMPARE(stored.stringField(F(fields[i])), QStringLiteral("v%1 #%2").arg(controls[i]).arg(i));
        // Shown again, the form holds what was typed and is clean.
        in.loadRecordWithDatabase(db, item);
        // Filling the controls from the record must not count as an edit, or just showing an item
        // would lead to a save.
        QVERIFY(!in.form()->isRecordDataDirty());
        for (int i = 0; i < controls.size(); ++i)
            QCOMPARE(formControl(in, controls[i].toLatin1().constData())->text(),
                     QStringLiteral("v%1 #%2").arg(controls[i]).arg(i));
        in.hideHUDWindow();
    }

    void longFieldsComeBackWholeAfterAnotherFieldIsEdited_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("length");
        // 40005 units is more than the 32767 a `QLineEdit` holds by default; a field left at that
        // limit would lose the last 7238 on loading.
        for (int type = 0; type <= 9; ++type)
            QTest::addRow("type %d", type) << type << 40'005;
        // 1 << 20 is 1048576 UTF-16 units in each string; as UTF-8 it takes more bytes than that,
        // since some of the characters need two to four.
        QTest::newRow("login, a megabyte each") << 0 << (1 << 20);
    }
    // Edits only the note and then checks every other string, because a save that took its values
    // from shortened controls would damage fields the user never touched.
    void longFieldsComeBackWholeAfterAnotherFieldIsEdited()
    {
        QFETCH(int, type);
        QFETCH(int, length);
        QList<F> strings;
        // Takes the strings from the record layout instead of the table of shown fields, so a
        // string without a control on the form is filled and checked too.
        for (const VaultRecordMember &member : VaultRecordLayout::membersOfType(type))
            if (member.kind == VaultRecordMember::String)
                strings << member.field;
        // Seed -1 makes the title start with "-1:", while each field below starts with its own
        // number.
        const QString title = longText(-1, length);
        const qint64 item = addRecord(*db, type, title, [&](VaultRecord &r) {
            for (F field : strings)
                r.setStringField(field, longText(int(field), length));
        });
        // Checks the title before the form is involved, so a loss in storage itself is not
        // mistaken for one caused by the form.
        const QByteArray storedTitle = VaultRecord(db, item).title().toUtf8();
        QCOMPARE(storedTitle, title.toUtf8());

        TLEditRecordController &in = inspector();
        in.loadRecordWithDatabase(db, item);
        // Every line edit of the form holds a whole stored value.
        const QList<QLineEdit *> edits = in.window()->findChild<QWidget *>("mainView")->findChildren<QLineEdit *>();
        QVERIFY(!edits.isEmpty());
        // Only collected here and compared at the very end, so a cut on screen does not hide
        // whether the stored values were harmed. Empty edits are skipped, as they show no long
        // value.
        QStringList cutOnScreen;
        for (QLineEdit *edit : edits)
            if (!edit->text().isEmpty() && edit->text().size() != length)
                cutOnScreen << edit->objectName();
        QTest::keyClicks(formControl<QWidget>(in, "noteScrollView"), "typed");
        in.loadNoRecord();

        VaultRecord stored(db, item);
        QCOMPARE(stored.note(), QString("typed"));
        // A plain truth check keeps a title of up to a megabyte out of the failure message; the
        // fields below report just their number and size for the same reason.
        QVERIFY(stored.title().toUtf8() == storedTitle);
        for (F field : strings)
            QVERIFY2(stored.stringField(field).toUtf8() == longText(int(field), length).toUtf8(),
                     qPrintable(QStringLiteral("field %1: %2 units").arg(int(field)).arg(stored.stringField(field).size())));
        // Comparing with an empty list makes a failure name the control that was cut.
        QCOMPARE(cutOnScreen, QStringList());
    }

    void theGoButtonFollowsTheWebAddress_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("empty") << "" << "" << false;
        QTest::newRow("no dot") << "intranet" << "" << false;
        QTest::newRow("a dot") << "example.org" << "" << true;
        // The stored text alone would leave the button off; the typed ".org" has to switch it on
        // without a save or reload.
        QTest::newRow("dot typed") << "example" << ".org" << true;
    }
    void theGoButtonFollowsTheWebAddress()
    {
        QFETCH(QString, stored);
        QFETCH(QString, typed);
        QFETCH(bool, enabled);
        TLEditRecordController &in = inspector();
        const qint64 item = addRecord(*db, 0, "Login", [&](VaultRecord &r) { r.setPasswdURL(stored); });
        in.loadRecordWithDatabase(db, item);
        auto *form = dynamic_cast<TLPasswordFormController *>(in.form());
        QVERIFY(form);
        // With nothing typed, the button's state comes from loading the record alone.
        if (!typed.isEmpty())
            QTest::keyClicks(formControl(in, "urlTextField"), typed);
        QCOMPARE(form->urlGotoButton()->isEnabled(), enabled);
    }

    void theAddressGetsASchemeOnlyWhenItHasNone_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("address");
        QTest::newRow("bare host") << "mail.example.org" << "http://mail.example.org";
        // The letters "ftp" or "http" at the start of a host are not a scheme; it takes the "://"
        // after them.
        QTest::newRow("host starting with ftp") << "ftp.example.com" << "http://ftp.example.com";
        QTest::newRow("host starting with http") << "httpbin.org" << "http://httpbin.org";
        // The scheme is recognised in either case, and the address keeps the capitals it was typed
        // with.
        QTest::newRow("https in capitals") << "HTTPS://Bank.example/login" << "HTTPS://Bank.example/login";
        QTest::newRow("ftp") << "ftp://files.example.com" << "ftp://files.example.com";
        QTest::newRow("ssh") << "ssh://host.example" << "ssh://host.example";
        QTest::newRow("telnet") << "Telnet://bbs.example" << "Telnet://bbs.example";
        QTest::newRow("other scheme") << "gopher://old.example" << "http://gopher://old.example";
        // Guards against building the address with a format string, where "%1" or "%@" in the text
        // would be replaced.
        QTest::newRow("format marks stay text") << "%@.example.com/%1" << "http://%@.example.com/%1";
    }
    void theAddressGetsASchemeOnlyWhenItHasNone()
    {
        QFETCH(QString, text);
        QFETCH(QString, address);
        QCOMPARE(TLPasswordFormController::addressForURLText(text), address);
    }

    void theGoButtonOpensTheAddressOnScreen()
    {
        FakeBrowser browser;
        // The manager is shared and the fake lives on this test's stack, so it has to be taken out
        // again before the test returns.
        TLAutofillManager::defaultManager().setBrowserAutomation(&browser);
        TLEditRecordController &in = inspector();
        const qint64 item = addRecord(*db, 0, "Login", [](VaultRecord &r) { r.setPasswdURL("mail.example"); });
        in.loadRecordWithDatabase(db, item);
        // The record still holds "mail.example", so the address expected below can only come from
        // the unsaved text on screen.
        QTest::keyClicks(formControl(in, "urlTextField"), ".org");
        auto *form = dynamic_cast<TLPasswordFormController *>(in.form());
        form->urlGotoButton()->click();
        // Comes before the comparison, because a failing `QCOMPARE` returns at once and would
        // leave the manager with a dangling pointer.
        TLAutofillManager::defaultManager().setBrowserAutomation(nullptr);
        QCOMPARE(browser.opened, QStringList{"http://mail.example.org"});
    }

    void theGeneratorFillsThePasswordBesideItsButton()
    {
        TLEditRecordController &in = inspector();
        const qint64 item = addRecord(*db, 0, "Login");
        in.loadRecordWithDatabase(db, item);
        in.showHUDWindow();
        auto *form = dynamic_cast<TLPasswordFormController *>(in.form());
        int made = 0;
        // Numbered passwords show how often the generator ran and which result was used; the two
        // arguments play no part.
        form->passwordGenerator().setGenerator([&made](quint32, quint32) {
            return std::optional<BHSecureString>(BHSecureString(QStringLiteral("gen-%1").arg(++made)));
        });
        auto *button = formControl<QPushButton>(in, "genPasswordButton");
        // A `QPointer` turns null when the window is deleted, which the end of the test relies on.
        QPointer<QWidget> popUp = form->passwordGenerator().window();
        QPoint firstPlace;
        // The second click finds the pop-up already open: it must make a new password, "gen-2",
        // and leave the window where it is.
        for (int click = 1; click <= 2; ++click) {
            button->click();
            QVERIFY(popUp->isVisible());
            QCOMPARE(popUp->findChild<QLineEdit *>("passwordTextField")->text(), QStringLiteral("gen-%1").arg(click));
            const QPoint buttonRight = button->mapToGlobal(QPoint(button->width(), button->height()));
            // `QRect::right()` is left + width - 1, so one is added to compare the true right
            // edges.
            QCOMPARE(popUp->geometry().right() + 1, buttonRight.x());
            QVERIFY(popUp->geometry().top() >= buttonRight.y());
            if (click == 1)
                firstPlace = popUp->pos();
            // On the first click this compares the position with itself; the second click is the
            // real check.
            QCOMPARE(popUp->pos(), firstPlace);
        }
        popUp->findChild<QPushButton *>("usePasswordButton")->click();
        QVERIFY(!popUp->isVisible());
        QCOMPARE(formControl(in, "passwordTextField")->text(), QString("gen-2"));
        QVERIFY(form->isRecordDataDirty());
        // Using a password only marks the form as changed; nothing is saved until the form goes.
        QVERIFY(delegate.saved.isEmpty());
        // A form that goes takes its pop-up with it.
        button->click();
        in.loadNoRecord();
        QVERIFY(popUp.isNull());
        // The click just above made a third password that was never used, so the one accepted
        // earlier must be the one stored.
        QCOMPARE(VaultRecord(db, item).passwdPassword(), QString("gen-2"));
        in.hideHUDWindow();
    }

    void nothingFromTheGeneratorEmptiesThePassword()
    {
        TLEditRecordController &in = inspector();
        const qint64 item = addRecord(*db, 0, "Login", [](VaultRecord &r) { r.setPasswdPassword("old"); });
        in.loadRecordWithDatabase(db, item);
        auto *form = dynamic_cast<TLPasswordFormController *>(in.form());
        // Calls the handler directly with no password, which has to clear the old one and count as
        // an edit.
        form->popUpPasswordGenUsePassword(&form->passwordGenerator(), nullptr);
        QCOMPARE(formControl(in, "passwordTextField")->text(), QString());
        QVERIFY(form->isRecordDataDirty());
    }

    void theDatePopUpWritesTheExpiryField_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("expiryField");
        QTest::newRow("frequent flyer") << 3 << int(F::FreqFlyerExpiry);
        QTest::newRow("insurance") << 4 << int(F::InsuranceExpiry);
    }
    void theDatePopUpWritesTheExpiryField()
    {
        QFETCH(int, type);
        QFETCH(int, expiryField);
        TLEditRecordController &in = inspector();
        const qint64 item = addRecord(*db, type, "Dated");
        in.loadRecordWithDatabase(db, item);
        in.showHUDWindow();
        auto *form = dynamic_cast<TLDateFormController *>(in.form());
        QVERIFY(form);
        formControl<QPushButton>(in, "expiryDatePickerButton")->click();
        TLPopUpDatePicker &picker = form->datePicker();
        QVERIFY(picker.window()->isVisible());
        // The two forms share the picker code, so this makes sure it writes to the field on the
        // form now shown.
        QCOMPARE(picker.textField(), formControl(in, "expiryTextField"));
        // The expiry field is empty, so the calendar starts at today.
        QCOMPARE(picker.calendar()->selectedDate(), QDate::currentDate());
        const QDate chosen(2031, 2, 28);
        picker.calendar()->setSelectedDate(chosen);
        // `setSelectedDate` does not emit `clicked`, the signal a user's click on a day gives, so
        // the test sends it itself.
        emit picker.calendar()->clicked(chosen);
        QVERIFY(!picker.window()->isVisible());
        // Read back through the same short format, so the check does not depend on how the
        // system's locale writes a date.
        QCOMPARE(TLShortDateFormat::dateFromString(formControl(in, "expiryTextField")->text()), chosen);
        QVERIFY(form->isRecordDataDirty());
        QVERIFY(delegate.saved.isEmpty());
        in.loadNoRecord();
        QCOMPARE(TLShortDateFormat::dateFromString(VaultRecord(db, item).stringField(F(expiryField))), chosen);
        in.hideHUDWindow();
    }

    void theProgramListOffersAndStoresEachNameAsItStands()
    {
        TLEditRecordController &in = inspector();
        const qint64 item = addRecord(*db, 3, "Miles");
        in.loadRecordWithDatabase(db, item);
        in.showHUDWindow();
        auto *program = formControl<HUDBlkTextFieldCB>(in, "programNameTextField");
        QVERIFY(program);
        // The control's own list is the source of the expected titles, so the test follows any
        // change to the names.
        QStringList names = program->property("programNames").toStringList();
        const QString ampersand = QStringLiteral("Lufthansa Miles & More");
        QVERIFY(names.contains(ampersand));
        // The menu offers the names sorted, whatever order the property holds them in.
        std::sort(names.begin(), names.end());
        QCOMPARE(program->popUpTitles(), names);

        // Closed without a choice: nothing changes, nothing to save.
        whenPopUpOpens([](QMenu *) {}, QString());
        // The pop-up's handling is arranged before the arrow is clicked, because the lines after
        // the click already expect the menu to be closed.
        program->hudBlkTextFieldCBBgViewArrowButtonClicked(nullptr);
        QCOMPARE(program->text(), QString());
        QVERIFY(!in.form()->isRecordDataDirty());

        QStringList shown;
        whenPopUpOpens(
            [&](QMenu *popUp) {
                // `iconText()` is the action's text without its shortcut marks: a doubled
                // ampersand comes out as one, and a single one would vanish. That shows a name
                // whose ampersand was not escaped.
                for (QAction *action : popUp->actions())
                    shown << action->iconText(); // as the menu draws it
            },
            MenuItemText::escaped(ampersand));
        program->hudBlkTextFieldCBBgViewArrowButtonClicked(nullptr);
        QCOMPARE(shown, names);
        QCOMPARE(program->text(), ampersand);
        in.loadNoRecord();
        // The escaping belongs to the menu alone; the record must hold the name with its single
        // ampersand.
        QCOMPARE(VaultRecord(db, item).stringField(F::FreqFlyerProgramName), ampersand);
        in.hideHUDWindow();
    }

    void theNoRecordFormKeepsItsLabelCentred()
    {
        TLEditRecordController &in = inspector();
        in.showHUDWindow();
        // Two sizes, since a label centred only once when the form was built could pass the first
        // and miss the second.
        for (const QSize size : {QSize(420, 300), QSize(700, 520)}) {
            in.window()->resize(size);
            // Lets the resize reach the layout before positions are read.
            QApplication::processEvents();
            auto *label = in.window()->findChild<QLabel *>("labelTextField");
            QVERIFY(label && label->isVisible());
            const QWidget *area = in.window()->findChild<QWidget *>("mainView");
            const QPoint centre = label->mapTo(area, label->rect().center());
            // One pixel is allowed for rounding: a label 100 wide has its `center()` at 49, while
            // half its width is 50.
            QVERIFY(qAbs(centre.x() - area->width() / 2) <= 1);
            QVERIFY(qAbs(centre.y() - area->height() / 2) <= 1);
        }
        QVERIFY(!in.form()->isRecordDataDirty());
        // With no record there is nothing to type into, so the form offers no control for the
        // focus.
        QCOMPARE(in.form()->firstResponder(), nullptr);
        in.hideHUDWindow();
    }
};

TL_QTEST_MAIN(TLRecordFormsTest)
#include "TLRecordForms_test.moc"
