// What the item list keeps of the items once the vault is locked.
#include "ListTestSupport.h"

#include "support/FreedMemoryWatch.h"
#include "support/QtTestMain.h"

#include <functional>
#include <memory>

using WatchedText = std::function<QString(const TLMainWindowListView &)>;
// Lets QtTest store the function in a data column and fetch it again. Each row supplies the one
// string to watch, and the test body is the same for all.
Q_DECLARE_METATYPE(WatchedText)

class ListViewLockTest : public QObject
{
    Q_OBJECT

private slots:
    void aLockWipesTheItemsAndThePlacard_data()
    {
        QTest::addColumn<WatchedText>("watched");
        // The explicit WatchedText is needed: a bare lambda has its own type, which would not
        // match the column's.
        QTest::newRow("first title") << WatchedText([](const TLMainWindowListView &list) { return list.items().front().title; });
        QTest::newRow("last title") << WatchedText([](const TLMainWindowListView &list) { return list.items().back().title; });
        QTest::newRow("results placard") << WatchedText([](const TLMainWindowListView &list) { return list.resultsPlacardString(); });
    }
    void aLockWipesTheItemsAndThePlacard()
    {
        QFETCH(WatchedText, watched);
        ListTestVault vault;
        ListInScrollArea view;
        TLMainWindowListView &list = *view.list;
        for (const char *title : {"Alpha secret title", "Beta secret title", "Gamma secret title"})
            ListTestVault::add(0, title);
        list.reloadAllItems();
        // All three titles match, so the placard spans the first to the last and there is text to
        // watch.
        list.performSearch(QStringLiteral("secret"));
        QVERIFY(!view.area.grab().isNull()); // drawn: titles measured, shadows made
        QCOMPARE(list.resultsPlacardString(), QString("Alpha secret title - Gamma secret title"));
        std::unique_ptr<FreedMemoryWatch> watch;
        {
            const QString text = watched(list); // shares the list's buffer until the brace
            QVERIFY(!text.isEmpty());
            // constData does not detach, so this is the address of the list's own buffer. The size
            // is in bytes: the 18 characters of "Alpha secret title" make 36.
            watch = std::make_unique<FreedMemoryWatch>(text.constData(), std::size_t(text.size()) * sizeof(QChar));
        }

        // The vault closes first, so the reload finds nothing to load and has to let go of the old
        // items.
        VaultDatabase::getInstance()->closeDatabase();
        list.reloadAllItems();
        QCOMPARE(list.numItems(), 0u);
        QVERIFY(list.resultsPlacardString().isNull());
        QVERIFY(list.searchText().empty());
        // Both are required: a buffer released with its text intact would pass the first check
        // alone.
        QVERIFY(watch->freed());
        QVERIFY(watch->wipedWhenFreed());
    }
};

TL_QTEST_MAIN(ListViewLockTest)
#include "TLMainWindowListViewLock_test.moc"
