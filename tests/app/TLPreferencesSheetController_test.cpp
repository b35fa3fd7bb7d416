/*
 * Drives the preferences sheet through its real controls and checks what reaches the settings
 * store, the settings file and the delegate. Each test puts values into the shared TLAppPrefs,
 * opens the sheet, finds controls by object name, changes them and closes. Preferences and the
 * modal counter are process-wide, so a test sets the values it depends on before openSheet() loads
 * them into the controls. The recording delegate captures that shared state inside the close
 * callback, which is how the order of saving, leaving modal mode and reporting becomes visible.
 */
#include "app/TLAppController.h"
#include "app/TLAppPrefs.h"
#include "app/TLPreferencesSheetController.h"
#include "app/TLPreferencesSheetDelegate.h"
#include "app/TLSheetWindow.h"

#include "support/QtTestMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QSettings>
#include <QSlider>

#include <memory>

namespace {

// Records each close with what the store held at that moment.
class RecordingDelegate final : public TLPreferencesSheetDelegate
{
public:
    // A snapshot taken during the callback. Reading the same values after click() returns would
    // not tell whether they were set before or after the report.
    struct Close
    {
        int button;
        unsigned storedTimeout;
        bool modal;
    };
    QList<Close> closes;
    void preferencesSheetDidClose(TLPreferencesSheetController &, int button) override
    {
        closes.append({button, TLAppPrefs::defaultPrefs().autolockTimeoutInMinutes(),
                       TLAppController::getInstance().inModalMode()});
    }
};

template <typename T>
T *control(TLPreferencesSheetController &sheet, const char *name)
{
    // A wrong name aborts the whole run through qFatal, so callers can use the returned pointer
    // without a null check.
    T *found = sheet.sheetWindow()->findChild<T *>(QString::fromLatin1(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

} // namespace

class TLPreferencesSheetControllerTest : public QObject
{
    Q_OBJECT

    TLAppPrefs &prefs = TLAppPrefs::defaultPrefs();
    QWidget parentWindow;
    // Owns the controller, while the controller is given a plain pointer to the delegate. The
    // delegate is declared later and so destroyed earlier; cleanup() resets this pointer after
    // each test so that no controller is left by then.
    std::unique_ptr<TLPreferencesSheetController> sheet;
    RecordingDelegate delegate;

    void click(const char *name) { control<QAbstractButton>(*sheet, name)->click(); }

private slots:
    void init()
    {
        // QtTest runs init() before every data row, so each row starts with a new controller and
        // an empty list of closes. The preferences are not reset here.
        sheet.reset(TLPreferencesSheetController::sheetControllerForParent(&parentWindow));
        sheet->setDelegate(&delegate);
        delegate.closes.clear();
    }
    void cleanup() { sheet.reset(); }

    // Positions 0 to 5 stand for 0, 3, 5, 15, 30 and 60 minutes. A stored value outside that list
    // is shown at position 0, and closing the sheet then stores 0 in its place: 10 comes back as
    // 0.
    void theLockTimerSliderFollowsTheTable_data()
    {
        QTest::addColumn<unsigned>("stored");
        QTest::addColumn<int>("position");
        QTest::addColumn<unsigned>("storedBack");
        QTest::newRow("never") << 0u << 0 << 0u;
        QTest::newRow("3 minutes") << 3u << 1 << 3u;
        QTest::newRow("5 minutes") << 5u << 2 << 5u;
        QTest::newRow("the default 15") << 15u << 3 << 15u;
        QTest::newRow("30 minutes") << 30u << 4 << 30u;
        QTest::newRow("60 minutes") << 60u << 5 << 60u;
        QTest::newRow("10 is not in the table") << 10u << 0 << 0u;
        // Larger than a signed 32-bit int can hold (2147483647), so the row also covers the lookup
        // against a conversion that would turn the value negative.
        QTest::newRow("a huge value") << 4000000000u << 0 << 0u;
    }
    void theLockTimerSliderFollowsTheTable()
    {
        QFETCH(unsigned, stored);
        QFETCH(int, position);
        QFETCH(unsigned, storedBack);
        prefs.setAutolockTimeoutInMinutes(stored);
        sheet->openSheet();
        QVERIFY(sheet->isSheetOpen());
        QCOMPARE(control<QSlider>(*sheet, "autolockTimeoutSlider")->value(), position);
        // The text follows the slider and not the stored number: for a stored 10 the label reads
        // "Never", not "10 minutes".
        QCOMPARE(control<QLabel>(*sheet, "autolockValueLabel")->text(),
                 storedBack == 0 ? QString("Never") : QString("%1 minutes").arg(storedBack));
        click("closeButton");
        QCOMPARE(prefs.autolockTimeoutInMinutes(), storedBack);
    }

    void positionsOutsideTheTableMeanNever()
    {
        // The table's last position is 5, so -1 and 6 are the first values beyond either end.
        // Position 4 shows that a valid one still maps to its minutes.
        QCOMPARE(TLPreferencesSheetController::timeoutForSliderPosition(-1), 0u);
        QCOMPARE(TLPreferencesSheetController::timeoutForSliderPosition(6), 0u);
        QCOMPARE(TLPreferencesSheetController::timeoutForSliderPosition(4), 30u);
    }

    void theControlsShowAndStoreTheSettings_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<bool>("dim");
        QTest::addColumn<int>("theme");
        QTest::addColumn<bool>("notify");
        QTest::addColumn<int>("themeShown");
        QTest::newRow("defaults") << 1 << false << 0 << true << 0;
        QTest::newRow("everything on") << 2 << true << 1 << true << 1;
        QTest::newRow("effects off") << 0 << true << 0 << false << 0;
        // Any theme but 0 is the light look, so an unknown one shows as Light.
        QTest::newRow("unknown theme") << 1 << false << 7 << false << 1;
    }
    void theControlsShowAndStoreTheSettings()
    {
        QFETCH(int, level);
        QFETCH(bool, dim);
        QFETCH(int, theme);
        QFETCH(bool, notify);
        QFETCH(int, themeShown);
        prefs.setVisualEffectsQualityLevel(level);
        prefs.setDimMainWindow(dim);
        prefs.setVaultTheme(theme);
        prefs.setNotifyOnNewVersion(notify);
        sheet->openSheet();
        QVERIFY(sheet->isSheetOpen());
        QCOMPARE(control<QSlider>(*sheet, "visualEffectsQualitySlider")->value(), level);
        QCOMPARE(control<QAbstractButton>(*sheet, "dimMainWindowButton")->isChecked(), dim);
        QCOMPARE(control<QComboBox>(*sheet, "vaultThemePopUpButton")->currentIndex(), themeShown);
        QCOMPARE(control<QAbstractButton>(*sheet, "notifyOnNewVersionButton")->isChecked(), notify);

        // The user flips everything; Close stores what the controls show, on disk.
        control<QSlider>(*sheet, "visualEffectsQualitySlider")->setValue(2 - level);
        control<QAbstractButton>(*sheet, "dimMainWindowButton")->setChecked(!dim);
        // Flipped from the index on show, not from the stored theme. For the unknown theme 7 the
        // box shows 1, so 0 is chosen; 1 - 7 would be no index at all.
        control<QComboBox>(*sheet, "vaultThemePopUpButton")->setCurrentIndex(1 - themeShown);
        control<QAbstractButton>(*sheet, "notifyOnNewVersionButton")->setChecked(!notify);
        click("closeButton");
        // The values are read by key through a separate QSettings object, so the getters of
        // TLAppPrefs have no part in this check. The last line then asks the getter too.
        QSettings disk(TLAppPrefs::settingsFilePath(), QSettings::IniFormat);
        // 2 - level swaps 0 and 2 and leaves 1 where it is.
        QCOMPARE(disk.value(TLAppPrefs::kVisualEffectsQualityLevel).toInt(), 2 - level);
        QCOMPARE(disk.value(TLAppPrefs::kDimMainWindow).toBool(), !dim);
        QCOMPARE(disk.value(TLAppPrefs::kVaultTheme).toInt(), 1 - themeShown);
        QCOMPARE(disk.value(TLAppPrefs::kNotifyOnNewVersion).toBool(), !notify);
        QCOMPARE(prefs.vaultTheme(), 1 - themeShown);
    }

    void resetWarningsThenCloseLeavesEveryAlertOnOnDisk()
    {
        // All three alerts are stored as off first, so a true value found later must come from the
        // reset. An absent key would read as false and fail as well.
        for (int id : {0, 1, 2})
            prefs.setAlertEnabled(id, false);
        prefs.save();
        sheet->openSheet();
        QVERIFY(sheet->isSheetOpen());
        click("resetWarningsButton");
        // Resetting the warnings must not close the sheet; the values are checked after
        // closeButton.
        QVERIFY(sheet->isSheetOpen());
        click("closeButton");
        QSettings disk(TLAppPrefs::settingsFilePath(), QSettings::IniFormat);
        for (const char *key :
             {"showRemoveCategoryAlert", "showRemoveItemAlert", "showDeleteSafeDepositBoxContentsAlert"})
            QVERIFY2(disk.value(QString::fromLatin1(key)).toBool(), key);
    }

    void theButtonsReportAfterSavingAndLeavingModalMode_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("code");
        QTest::newRow("close") << "closeButton" << 0;
        QTest::newRow("change password") << "changePasswordButton" << 1;
    }
    void theButtonsReportAfterSavingAndLeavingModalMode()
    {
        QFETCH(QString, button);
        QFETCH(int, code);
        prefs.setAutolockTimeoutInMinutes(15);
        sheet->openSheet();
        QVERIFY(sheet->isSheetOpen());
        QVERIFY(TLAppController::getInstance().inModalMode());
        // Position 5 is 60 minutes and the store held 15 before, so a recorded 60 can come only
        // from a save made before the delegate was called.
        control<QSlider>(*sheet, "autolockTimeoutSlider")->setValue(5);
        click(button.toLatin1().constData());
        QCOMPARE(delegate.closes.size(), 1);
        QCOMPARE(delegate.closes[0].button, code);
        QCOMPARE(delegate.closes[0].storedTimeout, 60u); // saved before the report
        // Modal mode was on after opening, so false here means the controller had already left it
        // when it reported. A delegate may then open another sheet from the callback with the
        // counter back down.
        QVERIFY(!delegate.closes[0].modal);
        QVERIFY(!sheet->isSheetOpen());
    }

    void theControllerOutlivesItsOpenings()
    {
        prefs.setAutolockTimeoutInMinutes(3);
        // The second round finds a leftover of the first: a counter not brought back to 0 would
        // read 2 here, and a sheet that can't be reopened fails isSheetOpen().
        for (int opening = 0; opening < 2; ++opening) {
            sheet->openSheet();
            QVERIFY(sheet->isSheetOpen());
            QCOMPARE(control<QSlider>(*sheet, "autolockTimeoutSlider")->value(), 1);
            QCOMPARE(TLAppController::getInstance().modalModeCounter(), 1);
            sheet->sheetWindow()->reject(); // Escape acts as Close
            QCOMPARE(TLAppController::getInstance().modalModeCounter(), 0);
        }
        // One report for each opening, and the code equals that of closeButton.
        QCOMPARE(delegate.closes.size(), 2);
        QCOMPARE(delegate.closes[1].button, 0);
    }
};

TL_QTEST_MAIN(TLPreferencesSheetControllerTest)
#include "TLPreferencesSheetController_test.moc"
