// The credit-card form: the card picture and its captions and fields per card type, the key
// loop through the card, the expiry picker's lists and what its choices write.
#include "InspectorTestSupport.h"

#include "inspector/TLCreditCardFormController.h"
#include "inspector/TLCreditCardTextField.h"
#include "support/ScriptedAlerts.h"
#include "platform/gui/Image.h"
#include "support/QtTestMain.h"
#include "widgets/HUDBlkLabelTextField.h"
#include "widgets/PopUpTestDriver.h"

#include <QComboBox>
#include <QLabel>

namespace {
// Indexed by card type, so the colour read back from a picture tells which type's picture is on
// show.
const QColor kCardColors[5] = {QColor(200, 0, 0), QColor(0, 200, 0), QColor(0, 0, 200), QColor(200, 200, 0),
                               QColor(0, 200, 200)};
// Read once at start-up; the year cases state their stored and expected years as offsets from it,
// so they hold in whatever year the tests run.
const unsigned kThisYear = unsigned(QDate::currentDate().year());
} // namespace

// Each case stores a card item in a fresh vault, loads it into the shared default inspector and
// checks the form it gets back. The form, the window and the delegate's records outlive a single
// step, so the cases depend on showCard() and cleanup() to put the inspector back into a known
// state.
class TLCreditCardFormTest : public QObject
{
    Q_OBJECT
    RecordingEditDelegate delegate;
    VaultDatabase *db = nullptr;
    ScriptedAlerts quietAlerts;

    // Resets the inspector first, which also empties the delegate's lists, so `delegate.saved`
    // holds only reports made from this load on. Gives null when the inspector's form is not a
    // card form. The form stays the inspector's; the caller must not delete it.
    TLCreditCardFormController *showCard(qint64 row)
    {
        TLEditRecordController &in = resetInspector(delegate);
        in.loadRecordWithDatabase(db, row);
        return dynamic_cast<TLCreditCardFormController *>(in.form());
    }

private slots:
    void initTestCase()
    {
        // Solid fixture pictures, one colour per card type.
        const auto &cards = TLCreditCardFormController::creditCards();
        // The pictures are registered before a case loads a card, because the forms look them up
        // by these names. Their height of 290 is the one the expected frames are worked out from.
        for (int i = 0; i < 5; ++i) {
            QImage image(460, 290, QImage::Format_ARGB32);
            image.fill(kCardColors[i]);
            Image::setNamedImage(QString::fromLatin1(cards[i].imageName), image);
        }
    }
    void init() { db = &openFreshVault(); }
    // The delegate goes first so that unloading the record reports nothing to it, and the record
    // goes before the next init() closes and deletes the vault. The window is not hidden here, so
    // a case that shows it hides it again itself.
    void cleanup()
    {
        TLEditRecordController &in = TLEditRecordController::defaultController();
        in.setDelegate(nullptr);
        in.loadNoRecord();
    }

    void eachCardTypeShowsItsPictureAndLayout_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QRect>("numberFrame");
        QTest::addColumn<bool>("memberSinceCaption");
        // Frames in Qt coordinates of the 290-point-high picture: y = 290 - y - height.
        QTest::newRow("generic") << 0 << QRect(70, 290 - 106 - 29, 338, 29) << true;
        // The top edge here is 290 - 123 - 29 = 138; for the generic card it is 290 - 106 - 29 =
        // 155.
        QTest::newRow("visa") << 1 << QRect(20, 290 - 123 - 29, 344, 29) << true;
        QTest::newRow("mastercard") << 2 << QRect(20, 290 - 123 - 29, 344, 29) << true;
        QTest::newRow("discover") << 3 << QRect(20, 290 - 117 - 29, 343, 29) << true;
        // Same number frame as the generic card, but without the "member since" caption. The field
        // itself stays, which the test checks for all five types.
        QTest::newRow("american express") << 4 << QRect(70, 290 - 106 - 29, 338, 29) << false;
    }
    void eachCardTypeShowsItsPictureAndLayout()
    {
        QFETCH(int, type);
        QFETCH(QRect, numberFrame);
        QFETCH(bool, memberSinceCaption);
        const qint64 row = addRecord(*db, VaultRecordTypeCreditCard, "Card", [type](VaultRecord &r) {
            r.setCreditCardType(type);
        });
        TLCreditCardFormController *form = showCard(row);
        QVERIFY(form);
        QCOMPARE(form->cardType(), type);
        // Reads the pixmap and not the screen, so the fields lying over the card cannot cover the
        // sampled pixel.
        QCOMPARE(form->cardImageView()->pixmap().toImage().pixelColor(10, 10), kCardColors[type]);
        TLCreditCardTextField *number = form->cardField(TLCreditCardFormController::NumberField);
        QCOMPARE(number->geometry(), numberFrame);
        QCOMPARE(number->font().pixelSize(), 22);
        for (int field : {1, 2, 3}) {
            QCOMPARE(form->cardField(field)->height(), 19);
            QCOMPARE(form->cardField(field)->font().pixelSize(), 14);
        }
        // The window need not be shown in this case, and isVisible() is false for children of a
        // hidden window. isVisibleTo() tells whether the caption would show once the card view
        // does.
        QCOMPARE(form->caption(2)->isVisibleTo(form->cardImageView()), memberSinceCaption);
        QCOMPARE(form->cardField(TLCreditCardFormController::MemberSinceField)->isVisibleTo(form->cardImageView()), true);
        QCOMPARE(form->caption(0)->text(), QString("Number"));
        QCOMPARE(form->expiryPicker()->size(), QSize(178, 23));
    }

    void choosingACardTypeRedrawsAndSavesAtOnce()
    {
        const qint64 row = addRecord(*db, VaultRecordTypeCreditCard, "Card");
        TLCreditCardFormController *form = showCard(row);
        QCOMPARE(form->cardType(), 0);
        auto *types = formControl<QComboBox>(TLEditRecordController::defaultController(), "creditCardTypePopupButton");
        QCOMPARE(types->itemText(4), QString("American Express (Green)"));
        // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the
        // signal is emitted by hand with the same index.
        types->setCurrentIndex(4);
        emit types->activated(4);
        QCOMPARE(form->cardImageView()->pixmap().toImage().pixelColor(10, 10), kCardColors[4]);
        QVERIFY(!form->caption(2)->isVisibleTo(form->cardImageView()));
        // Exactly one save, reported without leaving the item: a card type is written at once,
        // unlike the expiry choices, which wait until the item is unloaded.
        QCOMPARE(delegate.saved, (QList<RecordingEditDelegate::Saved>{{row, true}}));
        QCOMPARE(VaultRecord(db, row).creditCardType(), 4);
    }

    // Type 0 is also what an item with no type set shows, so going from 2 back to 0 must count as
    // a real change and be written, not be taken for "nothing chosen".
    void theFirstCardTypeChosenAfterAnotherIsStored()
    {
        const qint64 row = addRecord(*db, VaultRecordTypeCreditCard, "Card", [](VaultRecord &r) {
            r.setCreditCardType(2);
        });
        TLCreditCardFormController *form = showCard(row);
        QVERIFY(form);
        QCOMPARE(form->cardType(), 2);
        auto *types = formControl<QComboBox>(TLEditRecordController::defaultController(), "creditCardTypePopupButton");
        types->setCurrentIndex(0);
        emit types->activated(0);
        QCOMPARE(form->cardType(), 0);
        QCOMPARE(form->cardImageView()->pixmap().toImage().pixelColor(10, 10), kCardColors[0]);
        QCOMPARE(delegate.saved, (QList<RecordingEditDelegate::Saved>{{row, true}}));
        QCOMPARE(VaultRecord(db, row).creditCardType(), 0);
    }

    void tabRunsOverTheCardAfterTheTitle()
    {
        const qint64 row = addRecord(*db, VaultRecordTypeCreditCard, "Card");
        TLEditRecordController &in = resetInspector(delegate);
        in.loadRecordWithDatabase(db, row);
        in.showHUDWindow();
        // Keyboard focus needs an active window; without one QApplication::focusWidget() would be
        // null and the key clicks below would have no target.
        QApplication::setActiveWindow(in.window());
        auto *form = dynamic_cast<TLCreditCardFormController *>(in.form());
        QWidget *title = formControl<QWidget>(in, "titleTextField");
        title->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), title);
        // The expiry picker takes two presses: its month, then its year.
        const QList<QWidget *> expected = {form->cardField(3), form->cardField(0), form->expiryPicker(),
                                           form->expiryPicker(), form->cardField(1), form->cardField(2),
                                           formControl(in, "custServicePhoneTextField")};
        // Each Tab goes to whatever holds the focus now, so the list is walked as one chain from
        // the title. The picker stands in it twice because the first Tab inside it moves from
        // month to year without moving the widget focus.
        for (QWidget *next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
        in.hideHUDWindow();
    }

    void theCardCentresInTheWindow()
    {
        const qint64 row = addRecord(*db, VaultRecordTypeCreditCard, "Card");
        TLCreditCardFormController *form = showCard(row);
        TLEditRecordController &in = TLEditRecordController::defaultController();
        in.showHUDWindow();
        for (int width : {600, 800}) {
            in.window()->resize(width, in.window()->height());
            // Lets the layout act on the resize before the card's position is read.
            QApplication::processEvents();
            const QRect card = form->cardImageView()->geometry();
            const QPoint centre = form->cardImageView()->mapTo(in.window(), QPoint(card.width() / 2, 0));
            // One pixel of slack covers the halves lost in integer division, for instance when the
            // card's width is odd.
            QVERIFY2(qAbs(centre.x() - width / 2) <= 1, qPrintable(QString::number(centre.x())));
        }
        in.hideHUDWindow();
    }

    void theYearListFollowsTheStoredYear_data()
    {
        QTest::addColumn<QList<unsigned>>("yearsShown"); // earlier items, then the one checked
        QTest::addColumn<unsigned>("first");
        QTest::addColumn<int>("count");
        QTest::addColumn<unsigned>("extra");
        const unsigned y = kThisYear;
        QTest::newRow("no year") << QList<unsigned>{0} << y << 10 << 0u;
        // A stored year before this one becomes the first entry and the run keeps its ten years: y
        // - 3 to y + 6.
        QTest::newRow("three years back") << QList<unsigned>{y - 3} << y - 3 << 10 << 0u;
        QTest::newRow("in the run") << QList<unsigned>{y + 4} << y << 10 << 0u;
        QTest::newRow("back, then further back") << QList<unsigned>{y - 3, y - 5} << y - 5 << 10 << 0u;
        // y - 4 is not below the lowered first year y - 6, which returns to this year; the
        // list then starts at y - 4 and runs on to nine years after this one.
        QTest::newRow("older than a lowered first year") << QList<unsigned>{y - 6, y - 4} << y - 4 << 14 << 0u;
        // The usual run ends at y + 9, so y + 15 is added alone after it, with no years between.
        QTest::newRow("past the run") << QList<unsigned>{y + 15} << y << 10 << y + 15;
    }
    void theYearListFollowsTheStoredYear()
    {
        QFETCH(QList<unsigned>, yearsShown);
        QFETCH(unsigned, first);
        QFETCH(int, count);
        QFETCH(unsigned, extra);
        QList<qint64> rows;
        for (unsigned year : yearsShown)
            rows << addRecord(*db, VaultRecordTypeCreditCard, "Card", [year](VaultRecord &r) {
                r.setCreditCardExpiryYear(year);
            });
        // One form object shows the items one after the other.
        TLCreditCardFormController *form = showCard(rows.first());
        // Loading in order matters, as the first year left by one item affects the list for the
        // next: y - 3 then y - 5 starts at y - 5. The first item was already loaded by showCard(),
        // and loading it again must not change the outcome.
        for (qint64 row : rows)
            TLEditRecordController::defaultController().loadRecordWithDatabase(db, row);
        // If the inspector had made a new form, nothing would carry over from the earlier items
        // and the rows with two years would prove nothing.
        QCOMPARE(TLEditRecordController::defaultController().form(), form);
        // The empty entry that stands for "no year" comes first.
        QStringList expected{QString()};
        for (int i = 0; i < count; ++i)
            expected << QString::number(first + unsigned(i));
        if (extra)
            expected << QString::number(extra);
        QCOMPARE(form->expiryPicker()->yearTitles(), expected);
        // Twelve months and the empty entry, which puts each month at the index of its own number.
        QCOMPARE(form->expiryPicker()->monthTitles().size(), 13);
    }

    void pickerChoicesAreSavedAndTheSameMonthIsNoEdit()
    {
        const qint64 row = addRecord(*db, VaultRecordTypeCreditCard, "Card", [](VaultRecord &r) {
            r.setCreditCardExpiryMonth(3);
            r.setCreditCardExpiryYear(kThisYear + 2);
        });
        TLCreditCardFormController *form = showCard(row);
        TLCreditCardExpiryPicker *picker = form->expiryPicker();
        TLEditRecordController::defaultController().showHUDWindow();
        // Set up before the list is opened, since the handler acts on the menu as it opens. Action
        // 3 is March, the stored month, and choosing it again must leave the record clean.
        whenPopUpOpens([](QMenu *menu) { QVERIFY(menu->actions().at(3)->isChecked()); }, "March");
        picker->popUpMonthList();
        QVERIFY(!form->isRecordDataDirty());
        whenPopUpOpens([](QMenu *) {}, "October");
        picker->popUpMonthList();
        QCOMPARE(picker->month(), 10u);
        QVERIFY(form->isRecordDataDirty());
        whenPopUpOpens([](QMenu *) {}, " "); // the empty item
        picker->popUpYearList();
        QCOMPARE(picker->year(), 0u);
        QVERIFY(delegate.saved.isEmpty());
        // Unloading the item is what writes the pending month and year, so it has to come before
        // the vault is closed. Reopening the vault then shows that the values reached the file:
        // month 10, and year 0 in place of the stored one.
        TLEditRecordController::defaultController().loadNoRecord();
        lockAndUnlock(*db);
        VaultRecord stored(db, row);
        QCOMPARE(stored.creditCardExpiryMonth(), 10u);
        QCOMPARE(stored.creditCardExpiryYear(), 0u);
        TLEditRecordController::defaultController().hideHUDWindow();
    }
};

TL_QTEST_MAIN(TLCreditCardFormTest)
#include "TLCreditCardForm_test.moc"
