/*
 * Checks how an AlertSpec turns into a message box and how the pressed button comes back as an
 * index into the spec's button list. Sheets report that index through a callback, while runModal
 * returns it. Tests that create no ScriptedAlerts reach the program's presenter and drive a real
 * QMessageBox, found as a child of the window. While a ScriptedAlerts lives, it is the current
 * presenter instead, records what it is shown and answers as the test tells it. The current
 * presenter is shared state, which is why the scripted ones are confined to scopes.
 */
#include "platform/gui/Alert.h"
#include "support/RecordingUrlOpener.h"
#include "support/ScriptedAlerts.h"

#include "support/QtTestMain.h"

#include <QMessageBox>
#include <QPushButton>

// The message-box presenter the program uses, and the scripted one tests use.
class AlertTest : public QObject
{
    Q_OBJECT

    static AlertSpec twoButtons()
    {
        AlertSpec alert;
        alert.message = "Message";
        alert.informativeText = "Details";
        alert.buttons = {"First", "Second"};
        return alert;
    }

private slots:
    void aSheetIsWindowModalOnItsWindowAndReportsTheButtonPressed_data()
    {
        QTest::addColumn<int>("press");
        QTest::newRow("first") << 0;
        QTest::newRow("second") << 1;
    }

    void aSheetIsWindowModalOnItsWindowAndReportsTheButtonPressed()
    {
        QFETCH(int, press);
        QWidget window;
        window.show();
        QList<int> answers;
        // Returns while the box is still open; the answer arrives later through the callback.
        // Collecting answers in a list also shows that it is called exactly once.
        Alerts::beginSheet(twoButtons(), &window, [&](int answer) { answers.append(answer); });
        auto *box = window.findChild<QMessageBox *>();
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->text(), QString("Message"));
        QVERIFY(answers.isEmpty()); // nothing until it is dismissed
        QTest::mouseClick(box->buttons().at(press), Qt::LeftButton);
        QCOMPARE(answers, QList<int>{press});
    }

    // Without a window the callback is not called either, so a caller gets no answer at all. The
    // scripted presenter must behave alike and record nothing, or tests would see alerts the
    // program does not show.
    void aSheetWithoutAWindowShowsNothing()
    {
        bool called = false;
        Alerts::beginSheet(twoButtons(), nullptr, [&](int) { called = true; });
        QVERIFY(!called);
        ScriptedAlerts scripted;
        Alerts::beginSheet(twoButtons(), nullptr, [&](int) { called = true; });
        QVERIFY(scripted.shown().isEmpty());
        QCOMPARE(scripted.openSheetCount(), 0);
    }

    void buttonsKeepTheirOrderAndTheDefault_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::newRow("one") << QStringList{"OK"} << 0;
        QTest::newRow("second is default") << QStringList{"Cancel", "Go", "Other"} << 1;
    }

    void buttonsKeepTheirOrderAndTheDefault()
    {
        QFETCH(QStringList, buttons);
        QFETCH(int, defaultButton);
        AlertSpec alert;
        alert.buttons = buttons;
        alert.defaultButton = defaultButton;
        // The box is only built, not shown, so titles and default can be read without a window or
        // any events.
        auto box = Alerts::makeMessageBox(alert, nullptr);
        QStringList titles;
        for (QAbstractButton *b : box->buttons())
            titles << b->text();
        QCOMPARE(titles, buttons);
        QCOMPARE(box->defaultButton()->text(), buttons.at(defaultButton));
    }

    void escapeAnswersTheCancelButton_data()
    {
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<int>("defaultButton");
        QTest::addColumn<int>("cancelButton");
        QTest::addColumn<int>("answer"); // -1: Escape leaves the alert open
        // With a single button Escape answers it even though no cancel button is named (-1).
        QTest::newRow("only button") << QStringList{"OK"} << 0 << -1 << 0;
        QTest::newRow("cancel is the default") << QStringList{"Cancel", "Quit Anyway"} << 0 << 0 << 0;
        // Default and cancel differ here: Escape must answer 0, the cancel button, and not 1, the
        // default.
        QTest::newRow("cancel beside the default") << QStringList{"Cancel", "Go"} << 1 << 0 << 0;
        // Two buttons and no cancel: Escape has no clear meaning, so the alert must stay until a
        // button is pressed.
        QTest::newRow("no cancel") << QStringList{"Save", "Don't Save"} << 0 << -1 << -1;
    }
    void escapeAnswersTheCancelButton()
    {
        QFETCH(QStringList, buttons);
        QFETCH(int, defaultButton);
        QFETCH(int, cancelButton);
        QFETCH(int, answer);
        QWidget window;
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        AlertSpec alert;
        alert.message = QStringLiteral("Quit now?");
        alert.buttons = buttons;
        alert.defaultButton = defaultButton;
        alert.cancelButton = cancelButton;
        // A separate flag is kept because -1 alone could not tell "not answered" from a callback
        // that passed -1.
        int answered = -1;
        bool ended = false;
        Alerts::beginSheet(alert, &window, [&](int button) { answered = button; ended = true; });
        QMessageBox *box = window.findChild<QMessageBox *>();
        QVERIFY(box);
        QTRY_VERIFY(box->isVisible());
        QTest::keyClick(box, Qt::Key_Escape);
        if (answer < 0) {
            QVERIFY(!ended);
            QVERIFY(box->isVisible());
            // Dismisses the box while the variables its callback refers to are still alive.
            box->defaultButton()->click();
        } else {
            QTRY_VERIFY(ended);
            QCOMPARE(answered, answer);
        }
    }

    // The default is set to 1 and the queued answer to 0, so the two sources can be told apart:
    // the first runModal uses up the queue and gives 0, the second finds it empty and gives 1. A
    // sheet instead stays open until answerSheet() is called.
    void scriptedAlertsAnswerFromTheQueueThenTheDefault()
    {
        ScriptedAlerts scripted;
        AlertSpec alert = twoButtons();
        alert.defaultButton = 1;
        scripted.queueAnswer(0);
        QCOMPARE(Alerts::runModal(alert), 0);
        QCOMPARE(Alerts::runModal(alert), 1);
        QCOMPARE(scripted.shown().size(), 2);
        QWidget window;
        int answer = -1;
        Alerts::beginSheet(alert, &window, [&](int a) { answer = a; });
        QCOMPARE(scripted.openSheetCount(), 1);
        QVERIFY(scripted.answerSheet(1));
        QCOMPARE(answer, 1);
        // The sheet was closed by the answer before, so there is none left to answer and the call
        // reports false.
        QVERIFY(!scripted.answerSheet(0));
    }

    void scriptedAlertsPutThePreviousPresenterBack()
    {
        // Remembered by address, so the last check proves that the very same presenter is back,
        // not merely one like it.
        AlertPresenter *program = &Alerts::presenter();
        {
            ScriptedAlerts outer;
            {
                ScriptedAlerts inner;
                // The cast gives both sides the same pointer type, as QCOMPARE requires.
                QCOMPARE(&Alerts::presenter(), static_cast<AlertPresenter *>(&inner));
            }
            QCOMPARE(&Alerts::presenter(), static_cast<AlertPresenter *>(&outer));
        }
        QCOMPARE(&Alerts::presenter(), program);
    }

    void urlsGoToTheInstalledHandler()
    {
        RecordingUrlOpener urls;
        QVERIFY(UrlOpener::open(QUrl("https://example.org/a")));
        QCOMPARE(urls.opened(), QList<QUrl>{QUrl("https://example.org/a")});
    }
};

TL_QTEST_MAIN(AlertTest)
#include "Alert_test.moc"
