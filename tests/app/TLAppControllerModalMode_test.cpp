/*
 * Checks the modal-mode counter of the one TLAppController in the process, first with bare enter
 * and leave calls, then through the preferences sheet. Signal spies count the notifications while
 * the tests step the counter up and down. The controller outlives each test function, so every
 * test brings the counter back to zero for the next one.
 */
#include "app/TLAppController.h"
#include "app/TLAppPrefs.h"
#include "app/TLPreferencesSheetController.h"
#include "app/TLSheetWindow.h"

#include <QSlider>

#include "support/QtTestMain.h"

#include <QSignalSpy>

#include <stdexcept>

class TLAppControllerModalModeTest : public QObject
{
    Q_OBJECT

    TLAppController &app = TLAppController::getInstance();

private slots:
    void nestedEntriesPostOneNotificationEach()
    {
        QSignalSpy entered(&app, &TLAppController::didEnterModalMode);
        QSignalSpy left(&app, &TLAppController::didLeaveModalMode);
        QVERIFY(!app.inModalMode());
        app.enterModalMode();
        app.enterModalMode();
        // The counter runs 1, 2, 1, 0 here; only the steps 0 to 1 and 1 to 0 post a signal.
        QCOMPARE(entered.count(), 1);
        QVERIFY(app.inModalMode());
        app.leaveModalMode();
        QCOMPARE(left.count(), 0);
        QVERIFY(app.inModalMode());
        app.leaveModalMode();
        QCOMPARE(left.count(), 1);
        QVERIFY(!app.inModalMode());
        QCOMPARE(entered.count(), 1);
    }

    void underflowRaisesAndKeepsTheCounterUsable()
    {
        QSignalSpy entered(&app, &TLAppController::didEnterModalMode);
        QSignalSpy left(&app, &TLAppController::didLeaveModalMode);
        try {
            app.leaveModalMode();
            QFAIL("no exception");
        } catch (const std::invalid_argument &e) {
            QCOMPARE(QString(e.what()), QString("Modal mode counter underflow"));
        }
        // Had the counter dropped to -1, the next enter would bring it just to 0 and modal mode
        // would not start.
        QCOMPARE(left.count(), 0);
        QCOMPARE(app.modalModeCounter(), 0);
        // The next sheet still enters modal mode and posts its notification.
        app.enterModalMode();
        QVERIFY(app.inModalMode());
        QCOMPARE(entered.count(), 1);
        app.leaveModalMode();
        QCOMPARE(left.count(), 1);
    }

    void theRemoteTogglesThePreferencesSheetAndSavesOnClose()
    {
        TLAppPrefs::defaultPrefs().setAutolockTimeoutInMinutes(15);
        app.toggleDisplayOfPreferencesSheet();
        TLPreferencesSheetController &sheet = app.preferencesSheetController();
        QVERIFY(sheet.isSheetOpen());
        QVERIFY(app.inModalMode());
        // The slider's 1 comes back as 3 minutes, so its raw value is not what gets stored. The 15
        // set first shows that the close wrote it.
        sheet.sheetWindow()->findChild<QSlider *>("autolockTimeoutSlider")->setValue(1);
        app.toggleDisplayOfPreferencesSheet(); // acts as Close
        QVERIFY(!sheet.isSheetOpen());
        QVERIFY(!app.inModalMode());
        QCOMPARE(TLAppPrefs::defaultPrefs().autolockTimeoutInMinutes(), 3u);
        app.toggleDisplayOfPreferencesSheet();
        QVERIFY(sheet.isSheetOpen());
        app.toggleDisplayOfPreferencesSheet();
        QCOMPARE(app.modalModeCounter(), 0);
    }
};

TL_QTEST_MAIN(TLAppControllerModalModeTest)
#include "TLAppControllerModalMode_test.moc"
