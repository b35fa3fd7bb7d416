/*
 * Opens the progress, delete, error and conflict sheets over one shared window and drives them
 * from inside the process, by clicking child widgets or sending key events. What a sheet reports
 * lands in a recording delegate, whose lists the test then compares with the expected answers. The
 * sheets also move the application's modal counter, which outlives a single test, so a test has to
 * leave its sheet closed or ended.
 */
#include "app/TLAppController.h"
#include "app/TLSheetWindow.h"
#include "inspector/TLDeleteSafeDepBoxContentsSheetController.h"
#include "inspector/TLSafeDepBoxErrorSheetController.h"
#include "inspector/TLSafeDepBoxFileConflictSheetController.h"
#include "inspector/TLSafeDepBoxProgressSheetController.h"
#include "inspector/TLSafeDepositBoxSheetDelegates.h"

#include "support/QtTestMain.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

#include <memory>

namespace {

// Looks the widget up by object name below the sheet's window and aborts the run when there is
// none, so callers can use the result without a null check. The default type covers push buttons
// and check boxes alike; labels and progress bars need their type named.
template <typename Widget = QAbstractButton> Widget *child(TLSheetController &sheet, const char *name)
{
    auto *widget = sheet.sheetWindow()->findChild<Widget *>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

// One object serves all four delegate interfaces. The three sheets that end with an answer go
// through record(), while the progress sheet only appends to buttons, so its clicks leave ticks
// empty and modalAtReport at -1.
struct RecordingSheetDelegate : TLSafeDepBoxProgressSheetDelegate,
                                TLDeleteSafeDepBoxContentsSheetDelegate,
                                TLSafeDepBoxErrorSheetDelegate,
                                TLSafeDepBoxFileConflictSheetDelegate
{
    QList<int> buttons;
    QList<bool> ticks;
    int closes = 0;
    // Starts at -1, which no test expects, so a report that never came cannot pass for a counter
    // of 0.
    int modalAtReport = -1;

    void safeDepBoxProgressSheetButtonClicked(TLSafeDepBoxProgressSheetController &, int button) override
    {
        buttons << button;
    }
    void safeDepBoxProgressSheetDidClose(TLSafeDepBoxProgressSheetController &) override { ++closes; }
    void deleteSafeDepBoxContentsSheetDidEnd(TLDeleteSafeDepBoxContentsSheetController &, int button,
                                             bool dontShow) override
    {
        record(button, dontShow);
    }
    // The error sheet's callback carries no tick, so false is stored to keep ticks as long as
    // buttons.
    void safeDepBoxErrorSheetDidEnd(TLSafeDepBoxErrorSheetController &, int button) override { record(button, false); }
    void safeDepBoxFileConflictSheetDidClose(TLSafeDepBoxFileConflictSheetController &, int button,
                                             bool remember) override
    {
        record(button, remember);
    }
    // Reads the modal counter inside the callback, because afterwards a test could no longer tell
    // whether the sheet ended before or after it reported.
    void record(int button, bool tick)
    {
        buttons << button;
        ticks << tick;
        modalAtReport = TLAppController::getInstance().modalModeCounter();
    }
};

} // namespace

class TLSafeDepositBoxSheetsTest : public QObject
{
    Q_OBJECT

    TLAppController &app = TLAppController::getInstance();
    QWidget window;

private slots:
    void initTestCase() { window.show(); }
    // Runs after each test function and each data row, so a sheet left modal fails the test that
    // left it and not a later one.
    void cleanup() { QCOMPARE(app.modalModeCounter(), 0); }

    void progressShowsPercentAndRefreshesOnlyOnChange()
    {
        std::unique_ptr<TLSafeDepBoxProgressSheetController> sheet(
            TLSafeDepBoxProgressSheetController::sheetControllerWithModalWindow(&window));
        sheet->setHeaderLabelString(QStringLiteral("Adding Files/Folders..."));
        sheet->setMessageLabelString(QStringLiteral("Working."));
        sheet->openSheet();
        QVERIFY(sheet->isSheetOpen());
        QCOMPARE(sheet->sheetWindow()->parentWidget(), &window);
        QCOMPARE(child<QLabel>(*sheet, "headerLabel")->text(), QStringLiteral("Adding Files/Folders..."));
        QCOMPARE(child<QLabel>(*sheet, "statusLabel")->text(), QStringLiteral("0% Completed"));
        sheet->setPercent(33);
        // The count is taken after the first 33, so that the second 33 must leave it unchanged.
        // The step to 34 then shows that the label still follows a real change.
        const int updates = sheet->statusUpdateCount();
        sheet->setPercent(33);
        QCOMPARE(sheet->statusUpdateCount(), updates);
        QCOMPARE(child<QLabel>(*sheet, "statusLabel")->text(), QStringLiteral("33% Completed"));
        sheet->setPercent(34);
        QCOMPARE(child<QLabel>(*sheet, "statusLabel")->text(), QStringLiteral("34% Completed"));
        QCOMPARE(child<QProgressBar>(*sheet, "progressIndicator")->value(), 34);
        sheet->closeSheet();
    }

    void cancelTellsTheDelegateAndCancelModeHoldsThroughHideAndShow()
    {
        RecordingSheetDelegate delegate;
        std::unique_ptr<TLSafeDepBoxProgressSheetController> sheet(
            TLSafeDepBoxProgressSheetController::sheetControllerWithModalWindow(&window));
        sheet->setDelegate(&delegate);
        sheet->openSheet();
        QVERIFY(sheet->isSheetOpen());
        sheet->setPercent(40);
        // The click reports button 0 but leaves the sheet open; setIsInCancelMode() below is what
        // changes the label and disables the button.
        child(*sheet, "cancelButton")->click();
        QCOMPARE(delegate.buttons, QList<int>{0});
        QVERIFY(sheet->isSheetOpen()); // the operation decides
        sheet->setIsInCancelMode(true);
        QCOMPARE(child<QLabel>(*sheet, "statusLabel")->text(), QStringLiteral("Canceling..."));
        QVERIFY(!child(*sheet, "cancelButton")->isEnabled());
        // Escape while cancelling asks nothing more.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // sendEvent() delivers the key before it returns and needs no keyboard focus, so the list
        // can be compared at once. It must still hold the single 0 from the click.
        QApplication::sendEvent(sheet->sheetWindow(), &escape);
        QCOMPARE(delegate.buttons, QList<int>{0});
        // Hiding gives up the modal state without counting as a close: the counter drops to 0 and
        // returns to 1 with showSheet(), while the percentage, the cancel label and closes stay as
        // they were.
        sheet->hideSheet();
        QVERIFY(!sheet->isSheetOpen());
        QCOMPARE(app.modalModeCounter(), 0);
        sheet->showSheet();
        QCOMPARE(app.modalModeCounter(), 1);
        QCOMPARE(child<QLabel>(*sheet, "statusLabel")->text(), QStringLiteral("Canceling..."));
        QCOMPARE(sheet->percent(), 40u);
        QCOMPARE(delegate.closes, 0);
        sheet->closeSheet();
        QCOMPARE(delegate.closes, 1);
    }

    // The answer depends on the button alone, 1 for Yes and 0 for No. Each is paired with both
    // states of the box, so a tick lost on No would show as well.
    void deleteConfirmationReportsTheBoxWithEitherAnswer_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << "yesButton" << false << 1;
        QTest::newRow("Yes, ticked") << "yesButton" << true << 1;
        QTest::newRow("No") << "noButton" << false << 0;
        QTest::newRow("No, ticked") << "noButton" << true << 0;
    }

    void deleteConfirmationReportsTheBoxWithEitherAnswer()
    {
        QFETCH(QString, button);
        QFETCH(bool, tick);
        QFETCH(int, answer);
        // Declared before the sheet and therefore destroyed after it, so the sheet's delegate
        // pointer stays valid for the sheet's whole life.
        RecordingSheetDelegate delegate;
        std::unique_ptr<TLDeleteSafeDepBoxContentsSheetController> sheet(
            TLDeleteSafeDepBoxContentsSheetController::sheetControllerWithModalWindow(&window));
        sheet->setDelegate(&delegate);
        sheet->openSheet();
        QVERIFY(sheet->isSheetOpen());
        // The box has to be set before the click, since the click ends the sheet and reports the
        // tick in the same step.
        child(*sheet, "sheetDontShowAgainButton")->setChecked(tick);
        child(*sheet, button.toLatin1().constData())->click();
        QCOMPARE(delegate.buttons, QList<int>{answer});
        QCOMPARE(delegate.ticks, QList<bool>{tick});
        QCOMPARE(delegate.modalAtReport, 0); // the sheet has ended before it reports
        QVERIFY(!sheet->isSheetOpen());
    }

    void errorSheetShowsItsMessage()
    {
        RecordingSheetDelegate delegate;
        std::unique_ptr<TLSafeDepBoxErrorSheetController> sheet(
            TLSafeDepBoxErrorSheetController::sheetControllerWithModalWindow(&window));
        sheet->setDelegate(&delegate);
        sheet->setMessageString(QStringLiteral("Error code: 9"));
        sheet->openSheet();
        QVERIFY(sheet->isSheetOpen());
        QCOMPARE(child<QLabel>(*sheet, "messageLabel")->text(), QStringLiteral("Error code: 9"));
        // Escape answers like a button here: it reports 0 and ends the sheet, so no closeSheet()
        // is needed.
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(sheet->sheetWindow(), &escape);
        QCOMPARE(delegate.buttons, QList<int>{0});
        QVERIFY(!sheet->isSheetOpen());
    }

    // The three buttons have three distinct answers, 0, 1 and 2, so a mixed-up pair fails on its
    // own row.
    void conflictFillsItsMessageLiterallyAndUnticksTheBox_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("answer");
        QTest::newRow("Cancel") << "cancelButton" << 0;
        QTest::newRow("No") << "noButton" << 1;
        QTest::newRow("Replace") << "replaceButton" << 2;
    }

    void conflictFillsItsMessageLiterallyAndUnticksTheBox()
    {
        QFETCH(QString, button);
        QFETCH(int, answer);
        RecordingSheetDelegate delegate;
        std::unique_ptr<TLSafeDepBoxFileConflictSheetController> sheet(
            TLSafeDepBoxFileConflictSheetController::sheetControllerWithModalWindow(&window));
        sheet->setDelegate(&delegate);
        const QString format = sheet->messageTemplate();
        QCOMPARE(format.count(QStringLiteral("%@")), 2);
        // The same sheet object is opened twice. Round 0 ticks the box and round 1 leaves it
        // alone, so the second opening must start unticked although the first ended ticked.
        for (int round = 0; round < 2; ++round) {
            // The name holds placeholders of its own. If the two %@ were filled one after the
            // other from the start of the text, the path would land inside the name, giving "%1
            // 100/Tax %d.txt", and the search below would fail.
            sheet->setItemFilename(QStringLiteral("%1 100%@.txt"));
            sheet->setItemPath(QStringLiteral("/Tax %d"));
            sheet->openSheet();
            QVERIFY(sheet->isSheetOpen());
            const QString text = child<QLabel>(*sheet, "messageLabel")->text();
            const qsizetype name = text.indexOf(QStringLiteral("%1 100%@.txt"));
            QVERIFY2(name >= 0, qPrintable(text));
            // The path must come after the name, which shows that the two values were not swapped.
            QVERIFY(text.indexOf(QStringLiteral("/Tax %d")) > name);
            auto *remember = child(*sheet, "rememberForFutureConflictsCheckbox");
            QVERIFY(!remember->isChecked());
            remember->setChecked(round == 0);
            child(*sheet, button.toLatin1().constData())->click();
        }
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(delegate.buttons, (QList<int>{answer, answer}));
        QCOMPARE(delegate.ticks, (QList<bool>{true, false}));
        QCOMPARE(TLSafeDepBoxFileConflictSheetController::fallbackMessageTemplate().count(QStringLiteral("%@")), 2);
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// here, after the class.
TL_QTEST_MAIN(TLSafeDepositBoxSheetsTest)
#include "TLSafeDepositBoxSheets_test.moc"
