// The inspector from the keyboard alone, on a real X server (with a window manager where
// stacking matters): where the keys go when the window comes forward, the Tab order of every
// form both ways, clicks on the card's fields, the card's expiry picker, and the keys coming
// back after a dialog that the inspector opened on the main window.
#include "InspectorTestSupport.h"

#include "inspector/TLCreditCardExpiryPicker.h"
#include "inspector/TLCreditCardFormController.h"
#include "inspector/TLCreditCardTextField.h"
#include "widgets/HUDBlkLabelTextField.h"
#include "inspector/TLDateFormControllers.h"
#include "inspector/TLDeleteSafeDepBoxContentsSheetController.h"
#include "inspector/TLPasswordFormController.h"
#include "inspector/TLShortDateFormat.h"
#include "inspector/TLSafeDepositBoxOpenPanel.h"
#include "app/TLItemSheetControllers.h"
#include "platform/gui/Alert.h"
#include "support/QtTestMain.h"
#include "support/Screenshots.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// How long the keys may take to move after a click or a key. They move at once; a failing
// QTRY waits three times this before it reports, and a table of cases must still end well
// inside CTest's limit when every case fails.
constexpr int kFocusMoveMs = 1000;

QString focusName()
{
    QWidget *focus = QApplication::focusWidget();
    return focus ? focus->objectName() : QStringLiteral("<none>");
}

// One press of a key: where the focus went, and the window as it looked then.
struct Step
{
    QString focus;
    QImage picture;
};

// The steps of the focus, one per press of `key`, until it is back where it started (or 40
// presses). Each picture is saved under `tag` when screenshots are asked for.
QList<Step> walk(Qt::Key key, QWidget *window, const QString &tag)
{
    QList<Step> steps;
    const QString start = focusName();
    for (int i = 0; i < 40; ++i) {
        QWidget *focus = QApplication::focusWidget();
        if (!focus)
            break;
        QTest::keyClick(focus, key);
        const QString name = focusName();
        steps.append({name, Screenshots::grab(window, QStringLiteral("%1-%2-%3").arg(tag).arg(i, 2, 10, QLatin1Char('0')).arg(name))});
        if (name == start)
            break;
    }
    return steps;
}

QStringList namesOf(const QList<Step> &steps)
{
    QStringList names;
    for (const Step &step : steps)
        names << step.focus;
    return names;
}

// Every press changed what the window shows: the focus can be seen moving.
bool everyStepShows(const QImage &first, const QList<Step> &steps)
{
    QImage before = first;
    for (const Step &step : steps) {
        if (step.picture == before)
            return false;
        before = step.picture;
    }
    return true;
}

bool isRingBlue(QRgb c) { return qBlue(c) > qRed(c) + 60 && qBlue(c) > 170; }

int ringPixels(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += isRingBlue(image.pixel(x, y));
    return n;
}

// Space on `button` opens `popUp`, which takes the keys.
bool opensWithSpace(QPushButton *button, QWidget *popUp)
{
    button->setFocus(Qt::OtherFocusReason);
    if (!QTest::qWaitFor([&] { return button->hasFocus(); }))
        return false;
    QTest::keyClick(button, Qt::Key_Space);
    return QTest::qWaitFor([&] { return popUp->isActiveWindow(); }) && popUp->isAncestorOf(QApplication::focusWidget());
}

// A pop-up list runs an event loop of its own until it closes: a click or a key that opens
// one where none is meant would keep the test waiting inside it until CTest kills the
// program, and the later cases would never run. While a watch lives, such a pop-up is closed
// again as soon as it shows, and its name kept for the failure message.
class UnwantedPopUpWatch
{
public:
    UnwantedPopUpWatch()
    {
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            if (QWidget *popUp = QApplication::activePopupWidget()) {
                _closed << QString::fromLatin1(popUp->metaObject()->className());
                popUp->close();
            }
        });
        _timer.start(100);
    }
    // The pop-ups that had to be closed, or empty.
    QString closed() const { return _closed.join(QStringLiteral(", ")); }

private:
    QTimer _timer;
    QStringList _closed;
};

using OpenDialog = std::function<void(QWidget *mainWindow)>;

} // namespace

Q_DECLARE_METATYPE(OpenDialog)

class TLInspectorKeyboardTest : public QObject
{
    Q_OBJECT
    RecordingEditDelegate delegate;
    VaultDatabase *db = nullptr;
    // Stands in for the main window: the inspector comes forward from it, and its dialogs sit
    // on it. In a colour of its own, to tell it from the inspector on the screen.
    QWidget mainWindow;

    // The inspector brought forward from the main window, showing a new item of `type`.
    TLEditRecordController &showItem(int type, std::function<void(VaultRecord &)> fill = {})
    {
        TLEditRecordController &inspector = resetInspector(delegate);
        inspector.hideHUDWindow();
        mainWindow.activateWindow();
        if (!QTest::qWaitForWindowActive(&mainWindow))
            qWarning("the main window did not become active");
        const qint64 row = addRecord(*db, type, QStringLiteral("Item"), fill);
        inspector.loadRecordWithDatabase(db, row);
        inspector.showHUDWindow();
        return inspector;
    }

private slots:
    void initTestCase()
    {
        TLWindowFader::setDefaultDuration(0);
        QApplication::setCursorFlashTime(0); // the caret always drawn: pictures that can be compared
        mainWindow.setObjectName(QStringLiteral("mainWindow"));
        mainWindow.setStyleSheet(QStringLiteral("QWidget#mainWindow { background: rgb(200, 30, 30); }"));
        mainWindow.setAttribute(Qt::WA_StyledBackground);
        mainWindow.setGeometry(60, 60, 900, 700);
        mainWindow.show();
        QVERIFY(QTest::qWaitForWindowExposed(&mainWindow));
    }
    void init() { db = &openFreshVault(); }
    void cleanup() { closeInspector(); }

    void comingForwardPutsTheKeysInTheFirstField_data()
    {
        QTest::addColumn<int>("type");
        for (int type : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9})
            QTest::addRow("%s", qPrintable(VaultDatabase::localizedNameOfRecordType(type))) << type;
    }
    void comingForwardPutsTheKeysInTheFirstField()
    {
        QFETCH(int, type);
        TLEditRecordController &inspector = showItem(type);
        QVERIFY(QTest::qWaitForWindowActive(inspector.window()));
        QTRY_COMPARE(focusName(), QStringLiteral("titleTextField"));
        // Space and Return type into the title; nothing asks to delete the item.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(delegate.deletes.isEmpty());
        QCOMPARE(formControl(inspector, "titleTextField")->text(), QStringLiteral("Item "));
        Screenshots::grab(inspector.window(), QStringLiteral("forward-%1").arg(type));
    }

    void tabWalksTheFieldsThenTheButtonsTheSameBothWays_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QStringList>("order"); // after the title, back to it
        const QStringList toolbar{"trashButton", "printButton", "categoryPopupButton", "titleTextField"};
        QTest::newRow("password") << 0 << QStringList{"usernameTextField", "passwordTextField", "urlTextField",
                                                      "noteScrollView", "colorPopupButton", "genPasswordButton"}
                                              + toolbar;
        QTest::newRow("credit card") << 1 << QStringList{"creditCardPINField", "creditCardNumberField",
                                                         "creditCardExpiryPicker", "creditCardExpiryPicker",
                                                         "creditCardMemberSinceField", "creditCardNameField",
                                                         "custServicePhoneTextField", "custServiceIntlPhoneTextField",
                                                         "bankTextField", "noteScrollView", "colorPopupButton",
                                                         "creditCardTypePopupButton"}
                                                 + toolbar;
        QTest::newRow("calling card") << 2 << QStringList{"accessPhoneNumberTextField", "pinTextField",
                                                          "noteScrollView", "colorPopupButton"}
                                                  + toolbar;
        QTest::newRow("frequent flyer") << 3 << QStringList{"programNameTextField", "nameTextField", "numberTextField",
                                                            "expiryTextField", "noteScrollView", "colorPopupButton",
                                                            "expiryDatePickerButton"}
                                                    + toolbar;
        QTest::newRow("insurance") << 4 << QStringList{"policyNumberTextField", "groupNumberTextField",
                                                       "insuredTextField", "phoneNumberTextField", "expiryTextField",
                                                       "noteScrollView", "colorPopupButton", "expiryDatePickerButton"}
                                               + toolbar;
        QTest::newRow("bank account") << 5 << QStringList{"numberTextField", "pinTextField", "nameTextField",
                                                          "branchTextField", "phoneNumberTextField", "noteScrollView",
                                                          "colorPopupButton"}
                                                  + toolbar;
        QTest::newRow("note") << 6 << QStringList{"noteScrollView", "colorPopupButton"} + toolbar;
        QTest::newRow("box") << 7 << QStringList{"noteScrollView", "colorPopupButton", "addFilesFoldersButton"}
                                         + toolbar;
        QTest::newRow("serial number") << 8 << QStringList{"productNameTextField", "ownerNameTextField",
                                                           "emailTextField", "organizationTextField", "serialTextField",
                                                           "noteScrollView", "colorPopupButton"}
                                                   + toolbar;
        QTest::newRow("wireless key") << 9 << QStringList{"securityTextField", "ssidTextField", "keyTextField",
                                                          "noteScrollView", "colorPopupButton"}
                                                  + toolbar;
    }
    void tabWalksTheFieldsThenTheButtonsTheSameBothWays()
    {
        QFETCH(int, type);
        QFETCH(QStringList, order);
        TLEditRecordController &inspector = showItem(type);
        QVERIFY(QTest::qWaitForWindowActive(inspector.window()));
        formControl(inspector, "titleTextField")->setFocus(Qt::OtherFocusReason);
        QTRY_COMPARE(focusName(), QStringLiteral("titleTextField"));
        const QString tag = QStringLiteral("tab-%1").arg(type);
        const QImage start = Screenshots::grab(inspector.window(), tag);
        const QList<Step> forward = walk(Qt::Key_Tab, inspector.window(), tag + QStringLiteral("-fwd"));
        QCOMPARE(namesOf(forward), order);
        QVERIFY(everyStepShows(start, forward));
        QStringList back(order.rbegin() + 1, order.rend());
        back << QStringLiteral("titleTextField");
        const QList<Step> backward = walk(Qt::Key_Backtab, inspector.window(), tag + QStringLiteral("-back"));
        QCOMPARE(namesOf(backward), back);
        QVERIFY(everyStepShows(forward.last().picture, backward));
    }

    void typingAfterTabLandsInTheNextField()
    {
        TLEditRecordController &inspector = showItem(0);
        QVERIFY(QTest::qWaitForWindowActive(inspector.window()));
        QLineEdit *password = formControl(inspector, "passwordTextField");
        QVERIFY(password);
        password->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY(password->hasFocus());
        QTest::keyClick(password, Qt::Key_Tab);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("example.com a b"));
        QCOMPARE(formControl(inspector, "urlTextField")->text(), QStringLiteral("example.com a b"));
    }

    void aClickOnTheCardFocusesTheControlThere_data()
    {
        QTest::addColumn<int>("cardType");
        QTest::addColumn<int>("caption"); // clicked at its middle; -1: at `point`
        QTest::addColumn<QPoint>("point"); // in the card picture, top-left origin
        QTest::addColumn<QString>("focused");
        const char *const controls[] = {"creditCardNumberField", "creditCardExpiryPicker", "creditCardMemberSinceField",
                                        "creditCardNameField", "creditCardPINField"};
        for (int card = 0; card < 5; ++card)
            for (int caption = 0; caption < 5; ++caption)
                if (!TLCreditCardFormController::creditCards()[card].titles[caption].hidden)
                    QTest::addRow("card %d, caption %s", card, TLCreditCardFormController::fieldTitles()[caption])
                        << card << caption << QPoint() << QString::fromLatin1(controls[caption]);
        // The ring drawn on the plain card where the PIN goes.
        QTest::newRow("plain card, PIN circle") << 0 << -1 << QPoint(404, 56) << QStringLiteral("creditCardPINField");
    }
    void aClickOnTheCardFocusesTheControlThere()
    {
        QFETCH(int, cardType);
        QFETCH(int, caption);
        QFETCH(QPoint, point);
        QFETCH(QString, focused);
        TLEditRecordController &inspector = showItem(1, [&](VaultRecord &r) { r.setCreditCardType(cardType); });
        QVERIFY2(QTest::qWaitForWindowActive(inspector.window(), 5000), "the inspector did not come forward");
        auto *form = dynamic_cast<TLCreditCardFormController *>(inspector.form());
        QVERIFY2(form, "the inspector shows no card form");
        QLabel *card = form->cardImageView();
        const QPoint inCard = caption >= 0 ? form->caption(caption)->geometry().center() : point;
        // The keys start in the title.
        formControl(inspector, "titleTextField")->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY2_WITH_TIMEOUT(focusName() == QStringLiteral("titleTextField"),
                                  qPrintable("the title did not take the keys; they are on " + focusName()), kFocusMoveMs);
        UnwantedPopUpWatch popUps;
        QTest::mouseClick(inspector.window()->windowHandle(), Qt::LeftButton, {}, card->mapTo(inspector.window(), inCard));
        QVERIFY2(popUps.closed().isEmpty(),
                 qPrintable("the click opened a pop-up (" + popUps.closed() + ") instead of focusing " + focused));
        QTRY_VERIFY2_WITH_TIMEOUT(focusName() == focused,
                                  qPrintable("the click did not focus " + focused + "; the keys are on " + focusName()),
                                  kFocusMoveMs);
        if (auto *field = qobject_cast<QLineEdit *>(QApplication::focusWidget())) {
            QTest::keyClicks(field, QStringLiteral("42"));
            QCOMPARE(field->text(), QStringLiteral("42"));
        }
    }

    void theExpiryPickerTakesTheKeys_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("yearsAhead"); // -1: no year
        using K = QList<int>;
        QTest::newRow("down twice") << K{Qt::Key_Down, Qt::Key_Down} << 2 << -1;
        QTest::newRow("down, up") << K{Qt::Key_Down, Qt::Key_Down, Qt::Key_Up} << 1 << -1;
        QTest::newRow("up at none stays none") << K{Qt::Key_Up} << 0 << -1;
        QTest::newRow("typed 1 2") << K{Qt::Key_1, Qt::Key_2} << 12 << -1;
        QTest::newRow("typed 9") << K{Qt::Key_9} << 9 << -1;
        QTest::newRow("tab to the year, down twice") << K{Qt::Key_Tab, Qt::Key_Down, Qt::Key_Down} << 0 << 1;
        QTest::newRow("right to the year, down") << K{Qt::Key_Right, Qt::Key_Down} << 0 << 0;
        QTest::newRow("month then year") << K{Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Left, Qt::Key_Down}
                                         << 2 << 0;
    }
    void theExpiryPickerTakesTheKeys()
    {
        QFETCH(QList<int>, keys);
        QFETCH(int, month);
        QFETCH(int, yearsAhead);
        TLEditRecordController &inspector = showItem(1);
        QVERIFY2(QTest::qWaitForWindowActive(inspector.window(), 5000), "the inspector did not come forward");
        auto *form = dynamic_cast<TLCreditCardFormController *>(inspector.form());
        QVERIFY2(form, "the inspector shows no card form");
        TLCreditCardExpiryPicker *picker = form->expiryPicker();
        form->cardField(TLCreditCardFormController::NumberField)->setFocus(Qt::OtherFocusReason);
        QTRY_VERIFY2_WITH_TIMEOUT(form->cardField(TLCreditCardFormController::NumberField)->hasFocus(),
                                  qPrintable("the card number did not take the keys; they are on " + focusName()),
                                  kFocusMoveMs);
        const QImage before = picker->grab().toImage();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY2_WITH_TIMEOUT(picker->hasFocus(),
                                  qPrintable("Tab did not reach the expiry picker; the keys are on " + focusName()),
                                  kFocusMoveMs);
        // Ringed where the keys go.
        QVERIFY(ringPixels(picker->grab().toImage()) > ringPixels(before) + 20);
        UnwantedPopUpWatch popUps;
        for (int key : keys)
            QTest::keyClick(picker, Qt::Key(key));
        QVERIFY2(popUps.closed().isEmpty(), qPrintable("a key opened a pop-up (" + popUps.closed() + ")"));
        QCOMPARE(int(picker->month()), month);
        QCOMPARE(int(picker->year()), yearsAhead < 0 ? 0 : int(picker->defaultMinYear()) + yearsAhead);
        QCOMPARE(form->isRecordDataDirty(), month != 0 || yearsAhead >= 0);
        Screenshots::grab(inspector.window(), QStringLiteral("expiry-%1").arg(QTest::currentDataTag()).replace(' ', '-'));
    }

    void theDatePopUpWorksFromTheKeyboard()
    {
        TLEditRecordController &inspector = showItem(3);
        QVERIFY(QTest::qWaitForWindowActive(inspector.window()));
        auto *form = dynamic_cast<TLDateFormController *>(inspector.form());
        QVERIFY(form);
        auto *button = formControl<QPushButton>(inspector, "expiryDatePickerButton");
        QWidget *popUp = form->datePicker().window();
        QVERIFY(opensWithSpace(button, popUp));
        Screenshots::grab(popUp, QStringLiteral("date-open"));
        // The arrows move the day; Return writes it and closes the pop-up.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        Screenshots::grab(popUp, QStringLiteral("date-right"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!popUp->isVisible());
        QCOMPARE(formControl(inspector, "expiryTextField")->text(),
                 TLShortDateFormat::stringFromDate(QDate::currentDate().addDays(1)));
        QTRY_COMPARE(QApplication::activeWindow(), inspector.window());
        QCOMPARE(QApplication::focusWidget(), button);
        // Escape closes it and leaves the field alone.
        QVERIFY(opensWithSpace(button, popUp));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!popUp->isVisible());
        QCOMPARE(formControl(inspector, "expiryTextField")->text(),
                 TLShortDateFormat::stringFromDate(QDate::currentDate().addDays(1)));
        QTRY_COMPARE(QApplication::activeWindow(), inspector.window());
    }

    void theGeneratorPopUpWorksFromTheKeyboard()
    {
        TLEditRecordController &inspector = showItem(0);
        QVERIFY(QTest::qWaitForWindowActive(inspector.window()));
        auto *form = dynamic_cast<TLPasswordFormController *>(inspector.form());
        QVERIFY(form);
        QWidget *popUp = form->passwordGenerator().window();
        QVERIFY(opensWithSpace(formControl<QPushButton>(inspector, "genPasswordButton"), popUp));
        QCOMPARE(focusName(), QStringLiteral("strengthPopUpButton"));
        // In the order shown: down the options, then the buttons from left to right.
        const QList<Step> steps = walk(Qt::Key_Tab, popUp, QStringLiteral("generator"));
        QCOMPARE(namesOf(steps), (QStringList{"pronouncableButton", "includeDigitsButton", "passwordTextField",
                                              "cancelButton", "usePasswordButton", "strengthPopUpButton"}));
        QVERIFY(everyStepShows(Screenshots::grab(popUp, QStringLiteral("generator-open")), steps));
        const QString generated = popUp->findChild<QLineEdit *>(QStringLiteral("passwordTextField"))->text();
        QVERIFY(!generated.isEmpty());
        // Back to the use button: Return takes the password and closes the pop-up, and the keys
        // go back to the form.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
        QCOMPARE(focusName(), QStringLiteral("usePasswordButton"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(!popUp->isVisible());
        QCOMPARE(formControl(inspector, "passwordTextField")->text(), generated);
        QTRY_COMPARE(QApplication::activeWindow(), inspector.window());
        QVERIFY(inspector.window()->isAncestorOf(QApplication::focusWidget()));
    }

    void theKeysComeBackAfterADialogOnTheMainWindow_data()
    {
        QTest::addColumn<OpenDialog>("open");
        QTest::newRow("delete item question") << OpenDialog([](QWidget *main) {
            TLRemoveItemSheetController::sheetControllerForParent(main)->openSheetWithFlags(0);
        });
        QTest::newRow("delete box contents question") << OpenDialog([](QWidget *main) {
            TLDeleteSafeDepBoxContentsSheetController::sheetControllerWithModalWindow(main)->openSheet();
        });
        QTest::newRow("box panel") << OpenDialog([](QWidget *main) {
            TLSafeDepositBoxOpenPanel::run(main, TLSafeDepositBoxOpenPanel::Kind::FilesAndFolders,
                                           [](const QStringList &) {});
        });
        QTest::newRow("alert") << OpenDialog([](QWidget *main) {
            AlertSpec alert;
            alert.message = QStringLiteral("A question");
            alert.buttons = {QStringLiteral("OK")};
            Alerts::beginSheet(alert, main, [](int) {});
        });
    }
    void theKeysComeBackAfterADialogOnTheMainWindow()
    {
        QFETCH(OpenDialog, open);
        TLEditRecordController &inspector = showItem(7);
        QWidget *window = inspector.window();
        window->move(mainWindow.geometry().center() - QPoint(100, 200));
        QVERIFY(QTest::qWaitForWindowActive(window));
        QPushButton *add = formControl<QPushButton>(inspector, "addFilesFoldersButton");
        QVERIFY(add);
        add->setFocus(Qt::OtherFocusReason);

        open(&mainWindow);
        QWidget *dialog = nullptr;
        QTRY_VERIFY((dialog = QApplication::activeModalWidget()) && dialog->isActiveWindow());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->isVisible());

        QTRY_COMPARE(QApplication::activeWindow(), window);
        QCOMPARE(QApplication::focusWidget(), add);
        // In front of the main window: the screen shows the inspector where the two overlap.
        const QPoint overlap = window->mapToGlobal(QPoint(window->width() / 2, window->height() / 2));
        QTRY_VERIFY(qRed(window->screen()->grabWindow(0, overlap.x(), overlap.y(), 1, 1).toImage().pixel(0, 0)) < 150);
    }
};

TL_QTEST_XMAIN(TLInspectorKeyboardTest)
#include "TLInspectorKeyboard_xtest.moc"
