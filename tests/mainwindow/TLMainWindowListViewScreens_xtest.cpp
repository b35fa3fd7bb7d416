// Pictures of the item list on a real X server: every record and card type, every tag colour,
// a search with its placard, the empty states, at the highest and lowest effects level and in
// both themes. They are written to $TL_SCREENSHOT_DIR (default: a folder in the temporary
// folder) to be looked at.
#include "CountingInspector.h"
#include "ListTestSupport.h"

#include "app/TLAppController.h"
#include "mainwindow/TLMainWindowController.h"
#include "mainwindow/TLMainWindowListContainerView.h"
#include "mainwindow/TLMainWindowUnlockedView.h"

#include "app/TLAppPrefs.h"
#include "platform/core/Clock.h"

#include "support/QtTestMain.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The variable replaces the default whenever it is set. mkpath() also makes missing parents and
// succeeds on an existing folder, so this can run for each picture.
QString screenshotFolder()
{
    const QString dir = qEnvironmentVariable("TL_SCREENSHOT_DIR", QDir::tempPath() + "/tessaloom-list-screens");
    QDir().mkpath(dir);
    return dir;
}

// The number of distinct colours in a picture: a blank one has one or two.
int distinctColours(const QImage &image)
{
    // Looks at every third pixel in both directions, about a ninth of the picture. The count can
    // only be too low, never too high, so a "more than" check cannot pass by mistake.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

} // namespace

// Each data row sets the effects level and theme, builds a window under a hand-driven clock, grabs
// it and saves it under the row's tag. The checks only prove that something was drawn, by counting
// colours; whether it looks right is left to whoever opens the files.
class ListViewScreensTest : public QObject
{
    Q_OBJECT

    void fillEveryTypeAndColour()
    {
        // The position in this list is also the record type passed to add(), so the order matters.
        const QStringList types = {"Login", "Card", "Calling", "Flyer", "Policy", "Savings", "Note", "Box", "Serial", "Wi-Fi"};
        // Runs on through both loops: the types take colours 0 to 9, the cards 10, 11, 0, 1 and 2,
        // so all twelve appear.
        int colour = 0;
        for (int type = 0; type < 10; ++type)
            ListTestVault::add(type, types[type], colour++ % 12);
        const QStringList cards = {"Generic card", "Blue card", "Gold card", "Classic card", "Green card"};
        for (int card = 0; card < 5; ++card)
            ListTestVault::add(1, cards[card], colour++ % 12, [card](VaultRecord &r) { r.setCreditCardType(card); });
        // The two ends of title fitting: no text at all, and far too much.
        ListTestVault::add(6, "");
        ListTestVault::add(0, "A very long title that will not fit on any tag at all", 7);
    }

private slots:
    void pictures_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("state");
        // 2 levels, 2 themes and 4 states make 16 pictures. The tag becomes the file name, so it
        // must be unique and free of characters a path cannot hold.
        for (int quality : {2, 0})
            for (int theme : {0, 1})
                for (const char *state : {"items", "search", "empty", "notfound"})
                    QTest::addRow("q%d-theme%d-%s", quality, theme, state) << quality << theme << QString(state);
    }
    void pictures()
    {
        QFETCH(int, quality);
        QFETCH(int, theme);
        QFETCH(QString, state);
        TLAppPrefs::defaultPrefs().setVisualEffectsQualityLevel(quality);
        TLAppPrefs::defaultPrefs().setVaultTheme(theme);
        ManualClock clock;
        // The clock is put back only after the inner block, so the vault, window and view are
        // destroyed while the clock they ran on is still current.
        Clock *previous = Clock::setCurrent(&clock);
        {
            ListTestVault vault;
            // "empty" has no records, while "notfound" has them all and a search that matches
            // none.
            if (state != "empty")
                fillEveryTypeAndColour();

            QWidget window;
            window.setWindowTitle("Item list");
            QPalette dark = window.palette();
            dark.setColor(QPalette::Window, QColor(38, 38, 42));
            window.setPalette(dark);
            window.setAutoFillBackground(true);
            auto *layout = new QVBoxLayout(&window);
            layout->setContentsMargins(0, 0, 0, 0);
            ListInScrollArea view(900, 560);
            view.area.setParent(&window);
            layout->addWidget(&view.area);
            window.resize(900, 560);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            view.list->reloadAllItems();
            view.list->setFocus();
            if (state == "items") {
                view.list->selectItemAtIndex(1, true);
                // Comes after the selection, which starts the glow; advancing first would show it
                // not yet risen.
                clock.advance(0.8); // the glow rises
            } else if (state == "search") {
                view.list->performSearch("card");
            } else if (state == "notfound") {
                view.list->performSearch("nothing of the sort");
            }
            QApplication::processEvents();
            const QImage shot = window.grab().toImage();
            const QString file = screenshotFolder() + "/" + QTest::currentDataTag() + ".png";
            QVERIFY(shot.save(file));
            // An empty list has few colours to show, so its limit is low, yet still above the one
            // or two of a blank picture.
            QVERIFY2(distinctColours(shot) > (state == "empty" ? 3 : 20), qPrintable(file));
            // The area is a member of view and not a heap object, so the window must not be left
            // as its owner.
            view.area.setParent(nullptr);
        }
        Clock::setCurrent(previous);
    }

    // The whole main window with both panes, as a user sees it after unlocking.
    void mainWindow_data()
    {
        QTest::addColumn<int>("quality");
        QTest::addColumn<int>("theme");
        QTest::addColumn<QString>("search");
        // Only the two extremes and one search: level and theme are not crossed here as they are
        // for the list alone.
        QTest::newRow("window-q2-theme0") << 2 << 0 << QString();
        QTest::newRow("window-q0-theme1") << 0 << 1 << QString();
        QTest::newRow("window-q2-theme0-search") << 2 << 0 << QString("card");
    }
    void mainWindow()
    {
        QFETCH(int, quality);
        QFETCH(int, theme);
        QFETCH(QString, search);
        TLAppPrefs::defaultPrefs().setVisualEffectsQualityLevel(quality);
        TLAppPrefs::defaultPrefs().setVaultTheme(theme);
        ManualClock clock;
        Clock *previous = Clock::setCurrent(&clock);
        {
            ListTestVault vault;
            fillEveryTypeAndColour();
            // Declared before the controller that is given its address, so it is destroyed after
            // it.
            CountingInspector inspector;
            TLMainWindowController main(&inspector);
            // The application object outlives this block and main does not, so the pointer is
            // cleared again before the block ends.
            TLAppController::getInstance().setMainWindowController(&main);
            main.loadContentsFromDatabase();
            main.showWindow();
            main.window()->resize(1100, 720);
            QVERIFY(QTest::qWaitForWindowExposed(main.window()));
            auto *pane = qobject_cast<TLMainWindowListContainerView *>(main.unlockedView()->listContainerView());
            QVERIFY(pane);
            pane->listView()->selectItemAtIndex(2, true);
            pane->listView()->setFocus();
            clock.advance(0.8);
            if (!search.isEmpty()) {
                // Typed into the field key by key, so the search takes the path a user's typing
                // takes. The focus then returns to the list for the picture.
                QTest::keyClicks(pane->searchField(), search);
                pane->listView()->setFocus();
            }
            QApplication::processEvents();
            const QImage shot = main.window()->grab().toImage();
            const QString file = screenshotFolder() + "/" + QTest::currentDataTag() + ".png";
            QVERIFY(shot.save(file));
            QVERIFY2(distinctColours(shot) > 50, qPrintable(file));
            TLAppController::getInstance().setMainWindowController(nullptr);
        }
        Clock::setCurrent(previous);
    }
};

TL_QTEST_XMAIN(ListViewScreensTest)
#include "TLMainWindowListViewScreens_xtest.moc"
