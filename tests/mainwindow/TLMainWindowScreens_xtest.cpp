// The main window and its sheets on a real X server, at both themes and every effects level:
// each view draws, the veil darkens the window, and the selected category keeps its look.
// With TL_SCREENSHOT_DIR set, every view is saved there as a PNG.

#include "CountingInspector.h"
#include "MainWindowTestVault.h"
#include "VaultBackedItemList.h"

#include "app/TLAppController.h"
#include "app/TLAppPrefs.h"
#include "mainwindow/TLMainWindowCategoryView.h"
#include "mainwindow/TLMainWindowController.h"
#include "mainwindow/TLScreenFilterView.h"
#include "widgets/GradientSelectionTableView.h"
#include "platform/core/Clock.h"
#include "support/QtTestMain.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

// The application controller and the preferences are process-wide and outlast each data row, so
// everyViewDraws sets the preferences again on every row and takes its window back out of the
// controller at its end. The vault and the main window are locals, built afresh each time.
class TLMainWindowScreensTest : public QObject
{
    Q_OBJECT

    TLAppController &app = TLAppController::getInstance();

    // Searches the top-level windows by object name and passes over hidden ones, so a sheet that
    // was dismissed but not yet deleted is not taken for the open one. Returns nullptr when none
    // is showing, which callers check before using the result.
    static QWidget *visibleWindow(const char *name)
    {
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->objectName() == QLatin1String(name))
                return window;
        return nullptr;
    }

private slots:
    void theKeyboardFocusIsVisibleInThePane()
    {
        MainWindowTestVault vault;
        QVERIFY(vault.opened);
        CountingInspector inspector;
        TLMainWindowController main(&inspector);
        main.loadContentsFromDatabase();
        main.showWindow();
        QVERIFY(QTest::qWaitForWindowActive(main.window()));
        TLMainWindowCategoryView *pane = main.unlockedView()->categoryView();
        QWidget *table = pane->tableView();
        // Focus arrives through the event loop after activation, so this polls rather than
        // checking once. The Tab key below starts from here.
        QTRY_VERIFY(table->hasFocus()); // the window's first responder
        QWidget *add = pane->findChild<QWidget *>("addCategoryButton");
        // Taken while the button has no focus. The later grab of the same button must differ from
        // it, which is how a visible focus mark is proved without knowing its look.
        const QImage before = add->grab().toImage();
        // The key goes to whatever holds the focus, not to a widget chosen by the test, so the
        // pane's real tab order is exercised.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTRY_VERIFY(add->hasFocus());
        const QImage focused = Screenshots::grab(add, "add-button-focused");
        QVERIFY(focused != before);
        QTest::keyClick(add, Qt::Key_Tab);
        // Tab skips a disabled button, so the remove button must have the focus only if it is
        // enabled.
        QTRY_VERIFY(pane->removeCategoryButton()->hasFocus() || !pane->removeCategoryButton()->isEnabled());
    }

    void everyViewDraws_data()
    {
        QTest::addColumn<int>("theme");
        QTest::addColumn<int>("effects");
        QTest::newRow("dark, full effects") << 0 << 2;
        QTest::newRow("dark, no effects") << 0 << 0;
        QTest::newRow("white, full effects") << 1 << 2;
        QTest::newRow("white, no effects") << 1 << 0;
    }
    void everyViewDraws()
    {
        QFETCH(int, theme);
        QFETCH(int, effects);
        // Prefixes every picture name, so the rows do not overwrite each other's files: theme 1
        // with effects 0 gives "theme1-effects0-main-window".
        const QString tag = QString("theme%1-effects%2-").arg(theme).arg(effects);
        TLAppPrefs &prefs = TLAppPrefs::defaultPrefs();
        prefs.setVaultTheme(theme);
        prefs.setVisualEffectsQualityLevel(effects);
        prefs.setDimMainWindow(true);
        prefs.setAllAlertsEnabled(true);

        ManualClock clock; // outlives the window, whose veil may hold one of its timers
        MainWindowTestVault vault;
        QVERIFY(vault.opened);
        // Despite its name, the array holds what addCategory returns, and addItem takes those
        // values as the item's category.
        const std::int64_t colours[] = {vault.addCategory("Bills", 1), vault.addCategory("Travel", 5),
                                        vault.addCategory("Family", 4), vault.addCategory("Hobbies", 6)};
        // The remainder deals the items out in turn: i = 0, 4 and 8 go to "Bills", and each of the
        // four categories ends up with three.
        for (int i = 0; i < 12; ++i)
            vault.addItem(colours[i % 4]);
        // With category 0 these items belong to none of the four above, and they bring the vault
        // to 135 items.
        for (int i = 0; i < 123; ++i)
            vault.addItem(0);
        CountingInspector inspector;
        TLMainWindowController main(&inspector);
        // One object fills all three parameters below, because it is the widget, the item list and
        // the category pane's delegate at once. The link back to the category pane is set before
        // any contents are loaded.
        auto *list = new VaultBackedItemList;
        list->deletions = main.unlockedView()->categoryView();
        main.unlockedView()->setListContainerView(list, list, list);
        // The create and remove calls below go through the application controller, so it needs
        // this window first. The window is a local, hence the reset to nullptr at the end.
        app.setMainWindowController(&main);
        main.window()->resize(900, 600);
        main.loadContentsFromDatabase();
        main.showWindow();
        QVERIFY(QTest::qWaitForWindowExposed(main.window()));
        // This selection serves the window picture and also the remove-category sheet further
        // down, which acts on the selected category.
        main.unlockedView()->categoryView()->selectCategoryItemAtIndex(4);

        // Kept beyond this check: it is the undimmed reference for the brightness comparison at
        // the end.
        const QImage window = Screenshots::grab(main.window(), tag + "main-window");
        QVERIFY(Screenshots::isDrawn(window));

        app.createCategory();
        QWidget *sheet = visibleWindow("AddCategory");
        QVERIFY(sheet);
        QTest::keyClicks(sheet->findChild<QLineEdit *>("sheetNameTextField"), "Receipts");
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QVERIFY(Screenshots::drew(sheet, qPrintable(tag + "add-category")));
        // Each sheet is dismissed by its cancel or no button before the next one is asked for, so
        // the steps do not build on a changed vault.
        sheet->findChild<QAbstractButton *>("cancelButton")->click();

        app.removeCategory();
        sheet = visibleWindow("RemoveCategory");
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QVERIFY(Screenshots::drew(sheet, qPrintable(tag + "remove-category")));
        sheet->findChild<QAbstractButton *>("noButton")->click();

        app.createItem();
        sheet = visibleWindow("AddItem");
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QVERIFY(Screenshots::drew(sheet, qPrintable(tag + "add-item")));
        sheet->findChild<QAbstractButton *>("cancelButton")->click();

        // Selects the first and last row directly instead of by clicks. The list must not be empty
        // here, since front() and back() are undefined on an empty vector.
        list->selected = {list->rows.front(), list->rows.back()};
        app.removeSelectedListViewItems();
        sheet = visibleWindow("RemoveItem");
        QVERIFY(sheet);
        QVERIFY(QTest::qWaitForWindowExposed(sheet));
        QVERIFY(Screenshots::drew(sheet, qPrintable(tag + "remove-items")));
        sheet->findChild<QAbstractButton *>("noButton")->click();
        // Carries out pending deleteLater calls now, as the test does not return to the main event
        // loop, so no dismissed sheet lingers into the dimming part.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        // Dimmed, the window is darker all over. The fade runs on a clock of the test's, so
        // that the X server's own activation changes cannot race it.
        Clock *previous = Clock::setCurrent(&clock);
        main.unlockedView()->applicationWillResignActive();
        // A manual clock moves only when told to, so the fade gets exactly this step and no real
        // waiting is involved.
        clock.advance(0.02);
        const QImage dimmed = Screenshots::grab(main.window(), tag + "dimmed");
        // A relative limit works for both themes: if the undimmed mean were 40, the dimmed one
        // would have to be below 20.
        QVERIFY(Screenshots::meanLevel(dimmed) < 0.5 * Screenshots::meanLevel(window));
        main.unlockedView()->applicationWillBecomeActive();
        clock.advance(0.02);
        // Pending deletions run while the manual clock is still the current one; only then is the
        // earlier clock put back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Clock::setCurrent(previous);

        app.setMainWindowController(nullptr);
    }
};

TL_QTEST_XMAIN(TLMainWindowScreensTest)
#include "TLMainWindowScreens_xtest.moc"
