// The item list's data: loading, icons, order, search, selection and snapshots.
#include "ListTestSupport.h"

#include "mainwindow/ListItemRecordInfo.h"
#include "mainwindow/ListSearchIndex.h"
#include "mainwindow/ListViewTables.h"
#include "platform/core/Clock.h"
#include "vault/VaultRecordArray.h"

#include "support/QtTestMain.h"

#include <QLocale>

namespace {

using Fill = std::function<void(VaultRecord &)>;

} // namespace

class ListViewDataTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest runs this before each test function and each data row. A test therefore begins with
    // an empty vault and adds its items before it loads the list.
    void init()
    {
        // The sort follows the locale, and the expected title orders are those of US English.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        _vault = std::make_unique<ListTestVault>();
        _view = std::make_unique<ListInScrollArea>();
        _view->list->setDelegate(&_delegate);
        // Cleared last, so that messages sent during the setup are not counted. The list keeps
        // pointing to the same object, as the assignment replaces just its contents.
        _delegate = RecordingListDelegate();
    }
    void cleanup()
    {
        _view.reset();
        _vault.reset();
    }

    // The icon ids do not overlap: a credit card uses its card type, 0 to 4, a password is 5, and
    // types 2 to 9 add 4, giving 6 to 13. An unknown type has no icon and gives -1.
    void iconFollowsTypeAndCardType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("cardType");
        QTest::addColumn<int>("icon");
        QTest::newRow("password") << 0 << 0 << 5;
        for (int card = 0; card < 5; ++card)
            QTest::addRow("credit card %d", card) << 1 << card << card;
        for (int type = 2; type <= 9; ++type)
            QTest::addRow("type %d", type) << type << 0 << type + 4;
        QTest::newRow("unknown type") << 42 << 0 << -1;
    }
    void iconFollowsTypeAndCardType()
    {
        QFETCH(int, type);
        QFETCH(int, cardType);
        QFETCH(int, icon);
        const std::int64_t id = ListTestVault::add(type, "x", 0, [&](VaultRecord &r) { r.setCreditCardType(cardType); });
        VaultRecord record(VaultDatabase::getInstance(), id);
        QCOMPARE(GetItemIconForRecord(&record), icon);
        QCOMPARE(GetItemIconForRecord(nullptr), -1);
    }

    // One damaged row is in category 1 and one is unfiled, so that a damaged row turns up in each
    // of the three views the table asks for.
    void loadShowsTheCategoryWithDamagedAndStrayRows()
    {
        const std::int64_t work = 0; // items filed nowhere are Unfiled
        ListTestVault::add(0, "Alpha", 3, {}, 1);
        const std::int64_t damaged = ListTestVault::add(0, "Broken", 0, {}, 1);
        const std::int64_t unfiledDamaged = ListTestVault::add(0, "Broken too", 0, {}, work);
        ListTestVault::add(6, "Gamma", 4, {}, work);
        // An item whose category is gone must still be reachable: it shows among all items and
        // under Unfiled.
        ListTestVault::add(6, "Stray", 7, {}, 999); // its category row does not exist
        ListTestVault::damage(damaged);
        ListTestVault::damage(unfiledDamaged);

        // A row that cannot be read shows untitled with the generic icon; every row of the
        // category shows, as many as its count says.
        TLMainWindowListView &list = *_view->list;
        // Flags 0x1 ask for all items, 0x2 for the unfiled ones and 0x4 for the category with the
        // given row id. Unreadable rows have an empty title and so sort first, which puts one at
        // index 0 in each view.
        const struct {
            std::uint32_t flags;
            std::int64_t rowID;
            QStringList titles;
        } categories[] = {
            {0x1, 0, {"", "", "Alpha", "Gamma", "Stray"}},
            {0x2, 99, {"", "Gamma", "Stray"}}, // Unfiled ignores the row id
            {0x4, 1, {"", "Alpha"}},
        };
        for (const auto &[flags, rowID, titles] : categories) {
            list.setCategoryFlags(flags, rowID);
            list.reloadAllItems();
            QCOMPARE(_view->titles(), titles);
            // The vault's count includes the damaged rows, so a list that left them out would
            // disagree with it.
            QCOMPARE(list.numItems(), VaultDatabase::getInstance()->numRowsInCategoryWithRowID(rowID, flags));
            QCOMPARE(list.items()[0].iconID, TLMainWindowListView::kUnreadableRowIconID);
            QVERIFY(ListViewIconForID(list.items()[0].iconID) != nullptr);
        }
        // Starts as -1, so that the check proves the call has written it. The list is still at the
        // last table entry, 0x4 with row 1.
        std::int64_t rowID = -1;
        QCOMPARE(list.categoryFlagsAndRowID(&rowID), 0x4u);
        QCOMPARE(rowID, 1);
        QCOMPARE(list.items()[0].rowID, damaged);
        QCOMPARE(list.items()[1].color, 3);

        // The damaged item is selected like any other, and a search hides it.
        list.selectItemAtIndex(0, true);
        QCOMPARE(list.rowIDOfItemAtIndex(std::uint32_t(list.indexOfSelectedItem())), damaged);
        list.performSearch("alp");
        QCOMPARE(_view->titles(), (QStringList{"Alpha"}));
        list.performSearch("");

        // A change of category loads the list by itself, with no reload call. In the order "", "",
        // Alpha, Gamma, Stray the item at 3 is Gamma, of type 6, so its icon is 6 + 4 = 10.
        list.setCategoryFlags(0x1, 0);
        QCOMPARE(list.items()[3].iconID, 10);

        // A lock empties the list.
        VaultDatabase::getInstance()->closeDatabase();
        // With the database closed, a reload must end in an empty list and not leave the old
        // titles in view.
        list.reloadAllItems();
        QCOMPARE(list.numItems(), 0u);
    }

    // Row ids 0 and 7 differ, but Unfiled ignores the row id, so both calls name the same
    // category. Beta goes into the vault without the list being told: if the second call loaded
    // again, Beta would appear.
    void categoryChangeToTheShownOneDoesNothing()
    {
        ListTestVault::add(0, "Alpha");
        TLMainWindowListView &list = *_view->list;
        list.setCategoryFlags(0x2, 0);
        const int messages = _delegate.selectionChanges;
        ListTestVault::add(0, "Beta");
        list.setCategoryFlags(0x2, 7);
        QCOMPARE(_delegate.selectionChanges, messages);
        QCOMPARE(_view->titles(), (QStringList{"Alpha"}));
    }

    // A readable row replaces the item's data and leaves its selection alone; an unreadable one
    // leaves the item as it was. A full load differs here, as it shows an unreadable row untitled.
    void reloadOfOneItemKeepsOldDataWhenTheRowIsDamaged()
    {
        const std::int64_t id = ListTestVault::add(0, "Before", 2);
        TLMainWindowListView &list = *_view->list;
        list.reloadAllItems();
        list.selectItemAtIndex(0, true);
        {
            VaultRecord record(VaultDatabase::getInstance(), id);
            record.setTitle("After");
            record.setColor(5);
        }
        list.reloadItemWithRowID(id);
        QCOMPARE(list.items()[0].title, QString("After"));
        QCOMPARE(list.items()[0].color, 5);
        QVERIFY(list.items()[0].flags & ListViewItemSelected);

        ListTestVault::damage(id);
        list.reloadItemWithRowID(id);
        QCOMPARE(list.items()[0].title, QString("After"));
        QCOMPARE(list.numItems(), 1u);

        list.addItemFromDatabaseRowID(id); // a damaged row is not added
        QCOMPARE(list.numItems(), 1u);
    }

    // Plain byte order would put both "Same" before "banana" and "Été" last. The locale's order
    // does not put capitals first and sorts É with E; an empty title comes before the rest.
    void sortIsLocaleAwareAndStable()
    {
        // This clock stands still, so the insertion times tie and the order of equal titles has to
        // come from the order of adding.
        ManualClock clock;
        Clock *previous = Clock::setCurrent(&clock);
        const std::int64_t first = ListTestVault::add(0, "Same");
        ListTestVault::add(0, "banana");
        const std::int64_t second = ListTestVault::add(0, "Same");
        ListTestVault::add(0, "Apple");
        ListTestVault::add(0, "Été");
        ListTestVault::add(0, "");
        TLMainWindowListView &list = *_view->list;
        list.reloadAllItems(); // one load: every item shares the insertion time
        QCOMPARE(_view->titles(), (QStringList{"", "Apple", "banana", "Été", "Same", "Same"}));
        QCOMPARE(list.rowIDOfItemAtIndex(4), first);
        QCOMPARE(list.rowIDOfItemAtIndex(5), second);

        // An item added later comes after older equal-titled ones, even at the same time.
        const std::int64_t third = ListTestVault::add(0, "Same");
        list.addItemFromDatabaseRowID(third);
        QVERIFY(list.sortAllItems());
        QCOMPARE(list.rowIDOfItemAtIndex(6), third);
        Clock::setCurrent(previous);

        list.removeAllItemsWithoutNeedingDisplay();
        // The result tells whether there was something to sort: true for the seven items above,
        // false for an empty list.
        QVERIFY(!list.sortAllItems());
    }

    // Titles are kept short so that, after the first two rows, a match has to come from another
    // field than the title.
    void searchMatchesTheFieldsOfEachType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("fieldsTitle");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        QTest::newRow("title, accent and case") << 0 << "Écurie" << "ecu" << true;
        QTest::newRow("query with accent") << 0 << "ecurie" << "ÉCU" << true;
        QTest::newRow("note") << 6 << "n" << "groceries" << true;
        QTest::newRow("password user") << 0 << "p" << "jdoe" << true;
        QTest::newRow("password itself") << 0 << "p" << "hunter2" << true;
        QTest::newRow("password URL") << 0 << "p" << "example.org" << true;
        QTest::newRow("card number") << 1 << "c" << "4111" << true;
        QTest::newRow("card month name") << 1 << "c" << "march" << true;
        QTest::newRow("card year prefix") << 1 << "c" << "201" << true;
        QTest::newRow("card bank") << 1 << "c" << "First Bank" << true;
        QTest::newRow("card other month") << 1 << "c" << "april" << false;
        QTest::newRow("calling card PIN") << 2 << "cc" << "9876" << true;
        QTest::newRow("flyer number") << 3 << "ff" << "FF-123" << true;
        QTest::newRow("insurance group") << 4 << "in" << "GRP7" << true;
        QTest::newRow("bank branch") << 5 << "b" << "Downtown" << true;
        // The filler sets these fields whatever the record's type is, so the serial is stored in
        // this item and still must not be found.
        QTest::newRow("serial number not searched") << 8 << "s" << "SERIAL-XYZ" << false;
        QTest::newRow("wireless key not searched") << 9 << "w" << "wpa-secret" << false;
        QTest::newRow("wireless key note") << 9 << "w" << "groceries" << true;
        // The password is "hunter2" and the URL begins with "https". Joined without a break they
        // would contain "hunter2https", so the index has to keep a boundary between fields.
        QTest::newRow("no field spans another") << 0 << "p" << "hunter2https" << false;
    }
    void searchMatchesTheFieldsOfEachType()
    {
        QFETCH(int, type);
        QFETCH(QString, fieldsTitle);
        QFETCH(QString, query);
        QFETCH(bool, found);
        ListTestVault::add(type, fieldsTitle, 0, [](VaultRecord &r) {
            r.setNote("Buy groceries");
            r.setPasswdUsername("jdoe");
            r.setPasswdPassword("hunter2");
            r.setPasswdURL("https://example.org");
            r.setCreditCardNumber("4111 1111");
            r.setCreditCardExpiryMonth(3);
            r.setCreditCardExpiryYear(2011);
            r.setCreditCardBank("First Bank");
            r.setCallingCardPIN("9876");
            r.setFreqFlyerNumber("FF-123");
            r.setInsuranceGroupNumber("GRP7");
            r.setBankAcctBranch("Downtown");
            r.setSerialNumSerial("SERIAL-XYZ");
            r.setWirelessKeyKey("wpa-secret");
        });
        // A second item with none of these fields, so that a search which simply showed everything
        // would fail.
        ListTestVault::add(6, "Unrelated");
        TLMainWindowListView &list = *_view->list;
        list.reloadAllItems();
        list.performSearch(query);
        QCOMPARE(_view->titles(), found ? QStringList{fieldsTitle} : QStringList{});
    }

    // A stored 0 must not become searchable text. The title "card" holds no zero, so a hit would
    // have to come from the date fields.
    void monthAndYearOfZeroNeverMatch()
    {
        ListTestVault::add(1, "card", 0, [](VaultRecord &r) { r.setCreditCardExpiryMonth(0); });
        _view->list->reloadAllItems();
        _view->list->performSearch("0");
        QCOMPARE(_view->list->numVisibleItems(), 0u);
    }

    // Banana is selected and then hidden by the search, so the test can tell the selection of the
    // whole list from that of the visible part.
    void searchKeepsTheSelectionAndEndsWhenCleared()
    {
        for (const char *title : {"Apple", "Apricot", "Banana"})
            ListTestVault::add(0, title);
        TLMainWindowListView &list = *_view->list;
        list.reloadAllItems();
        list.selectItemAtIndex(2, true); // Banana
        const int messages = _delegate.selectionChanges;
        list.performSearch("ap");
        QCOMPARE(_view->titles(), (QStringList{"Apple", "Apricot"}));
        QCOMPARE(_delegate.selectionChanges, messages); // the search sends nothing
        QVERIFY(list.modeFlags() & ListViewModeSearch);
        QCOMPARE(list.resultsPlacardString(), QString("Apple - Apricot"));
        // numSelectedItems() counts hidden items and numVisibleSelectedItems() does not.
        // indexOfSelectedItem() still answers with the place in the full list, 2.
        QCOMPARE(list.numSelectedItems(), 1u);
        QCOMPARE(list.numVisibleSelectedItems(), 0u);
        QCOMPARE(list.indexOfSelectedItem(), 2);

        list.selectAllItems();
        QCOMPARE(list.numSelectedItems(), 3u); // Banana kept its flag; the visible ones joined it
        // Deselecting reaches hidden items as well: Banana loses its mark, so selecting all again
        // gives 2 and not 3.
        list.deselectAllItems();
        list.selectAllItems();
        QCOMPARE(list.numSelectedItems(), 2u);

        // A reload keeps the search on.
        list.reloadAllItems();
        QCOMPARE(_view->titles(), (QStringList{"Apple", "Apricot"}));

        list.performSearch("zzz");
        QCOMPARE(list.numVisibleItems(), 0u);
        // A null string ends the search just as an empty one does, and the mode flag goes with it.
        list.performSearch(QString());
        QVERIFY(!(list.modeFlags() & ListViewModeSearch));
        QCOMPARE(_view->titles().size(), 3);
    }

    // Extending with a selected item and deselecting an unselected one change nothing and send
    // nothing. Selecting one item alone sends a message even when it already was the sole
    // selection. Selecting or deselecting all sends one message, not one for each item.
    void selectionOperationsNotifyAsStated_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("messages");
        QTest::addColumn<QList<int>>("selected");
        // The list holds A, B, C with B selected.
        QTest::newRow("extend with the selected one") << "extend 1" << 0 << QList<int>{1};
        QTest::newRow("extend with another") << "extend 2" << 1 << QList<int>{1, 2};
        QTest::newRow("only the selected one") << "only 1" << 1 << QList<int>{1};
        QTest::newRow("only another") << "only 0" << 1 << QList<int>{0};
        // Index 7 is past the three items. The call must not clear the old selection before it
        // finds that out.
        QTest::newRow("out of range") << "only 7" << 0 << QList<int>{1};
        QTest::newRow("deselect unselected") << "deselect 0" << 0 << QList<int>{1};
        QTest::newRow("deselect selected") << "deselect 1" << 1 << QList<int>{};
        QTest::newRow("by row id") << "row 2" << 1 << QList<int>{2};
        QTest::newRow("all") << "all" << 1 << QList<int>{0, 1, 2};
        QTest::newRow("none") << "none" << 1 << QList<int>{};
    }
    void selectionOperationsNotifyAsStated()
    {
        QFETCH(QString, operation);
        QFETCH(int, messages);
        QFETCH(QList<int>, selected);
        for (const char *title : {"A", "B", "C"})
            ListTestVault::add(0, title);
        TLMainWindowListView &list = *_view->list;
        list.reloadAllItems();
        list.selectItemAtIndex(1, true);
        _delegate.selectionChanges = 0;
        const QStringList words = operation.split(' ');
        const std::uint32_t n = words.size() > 1 ? words[1].toUInt() : 0;
        if (words[0] == "extend")
            list.selectItemAtIndex(n, false);
        else if (words[0] == "only")
            list.selectItemAtIndex(n, true);
        else if (words[0] == "deselect")
            list.deselectItemAtIndex(n);
        else if (words[0] == "row")
            list.selectItemWithRowID(list.rowIDOfItemAtIndex(n));
        else if (words[0] == "all")
            list.selectAllItems();
        else
            list.deselectAllItems();
        QCOMPARE(_delegate.selectionChanges, messages);
        // Read from the flags and not from the selection count, so that the right items are
        // checked and not just their number.
        QList<int> actual;
        for (std::uint32_t i = 0; i < list.numItems(); ++i)
            if (list.items()[i].flags & ListViewItemSelected)
                actual << int(i);
        QCOMPARE(actual, selected);
    }

    // A snapshot holds row ids and not indexes, so it stays usable after a reload, when an item's
    // index may have changed.
    void snapshotsCarrySelectionsAcrossAReload()
    {
        for (const char *title : {"A", "B", "C"})
            ListTestVault::add(0, title);
        TLMainWindowListView &list = *_view->list;
        list.reloadAllItems();
        // With nothing selected the result is an empty snapshot, not null.
        auto empty = list.createSelectionSnapshot();
        QCOMPARE(empty->count, 0u);
        QVERIFY(empty->rowIDs.empty());

        list.selectItemAtIndex(0, true);
        list.selectItemAtIndex(2, false);
        const auto snapshot = list.createSelectionSnapshot();
        QCOMPARE(snapshot->count, 2u);
        QCOMPARE(snapshot->rowIDs, (std::vector<std::int64_t>{list.rowIDOfItemAtIndex(0), list.rowIDOfItemAtIndex(2)}));
        const VaultRecordArray array = list.selectedRecordsArray();
        QCOMPARE(array.count(), 2u);
        QCOMPARE(array.rowIDOfRecordAtIndex(1), list.rowIDOfItemAtIndex(2));

        list.reloadAllItemsRetainingSelections();
        QCOMPARE(list.numSelectedItems(), 2u);
        QVERIFY(list.items()[2].flags & ListViewItemSelected);

        list.deselectAllItems();
        _delegate.selectionChanges = 0;
        // The selection was cleared above, so both marks come from the snapshot. With false as the
        // second argument the delegate hears nothing.
        list.selectItemsWithSnapshot(snapshot.get(), false);
        QCOMPARE(list.numSelectedItems(), 2u);
        QCOMPARE(_delegate.selectionChanges, 0);
        // Null is accepted and leaves the selection as it is.
        list.selectItemsWithSnapshot(nullptr, true);
        QCOMPARE(list.numSelectedItems(), 2u);

        // One past the last index gives row id 0, and an unknown row id gives index -1, so a
        // caller can test for a miss without checking the range first.
        QCOMPARE(list.rowIDOfItemAtIndex(3), 0);
        QCOMPARE(list.indexOfItemWithRowID(12345), -1);
        list.removeItemsWithSnapshot(snapshot.get());
        QCOMPARE(_view->titles(), (QStringList{"B"}));
        list.removeItemWithRowID(12345); // not in the list: nothing
        QCOMPARE(list.numItems(), 1u);
    }

    void setsOfRowIDsDeselectAndRemoveInOnePass()
    {
        for (const char *title : {"A", "B", "C", "D"})
            ListTestVault::add(0, title);
        TLMainWindowListView &list = *_view->list;
        list.reloadAllItems();
        list.selectAllItems();
        ListViewSnapshot set;
        // The set is out of list order, D before B, and includes a row id the list does not hold.
        // Neither may upset the pass over the list.
        set.rowIDs = {list.rowIDOfItemAtIndex(3), list.rowIDOfItemAtIndex(1), 999999};
        set.count = 3;
        _delegate.selectionChanges = 0;
        list.deselectItemsWithSnapshot(&set);
        QCOMPARE(_delegate.selectionChanges, 1);
        QCOMPARE(list.numSelectedItems(), 2u);
        list.deselectItemsWithSnapshot(&set); // nothing left to change: no message
        QCOMPARE(_delegate.selectionChanges, 1);
        // B and D are no longer selected, yet removing them sends a message, one for both.
        list.removeItemsWithSnapshot(&set);
        QCOMPARE(_view->titles(), (QStringList{"A", "C"}));
        QCOMPARE(_delegate.selectionChanges, 2);
        QCOMPARE(list.rows().size(), std::size_t(1));
    }

    void searchIndexWipesRemovedEntriesAndFindsOnlyLiveOnes()
    {
        ListSearchIndex index;
        const std::uint32_t a = index.addEntry({"Alpha", "secret one"});
        const std::uint32_t b = index.addEntry({"Beta", "secret two"});
        std::vector<std::uint8_t> matches;
        // The query is passed in folded form; further down "secret" is in lower case already and
        // goes in as it is. The result has one byte for each entry id, 1 for a hit.
        index.findEntries(ListSearchIndex::fold(u"SECRET"), matches);
        QCOMPARE(matches, (std::vector<std::uint8_t>{1, 1}));
        index.removeEntry(a);
        // Removal has to erase the text itself and not just mark the entry as dead, because the
        // indexed fields include passwords.
        QVERIFY(index.text().find("secret one") == std::string_view::npos);
        index.findEntries("secret", matches);
        QCOMPARE(matches[b], std::uint8_t(1));
        QCOMPARE(matches[a], std::uint8_t(0));
        // A freed id is given out again, so an id kept after its entry was removed may come to
        // name a different entry.
        const std::uint32_t c = index.addEntry({"Gamma"}); // reuses the freed id
        QCOMPARE(c, a);
        index.findEntries("gam", matches);
        QCOMPARE(matches[c], std::uint8_t(1));
        QCOMPARE(matches[b], std::uint8_t(0));
        index.clear();
        QCOMPARE(index.entryCount(), 0u);
        QVERIFY(index.text().empty());
    }

    void foldingIgnoresCaseAndDiacritics_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        QTest::newRow("ascii") << "MiXeD 123" << "mixed 123";
        QTest::newRow("accents") << "Élève à Noël" << "eleve a noel";
        // The same letter can arrive as one code point or as E followed by a combining accent.
        // Both have to fold to "e", or titles that look alike would not match.
        QTest::newRow("decomposed input") << QString("E\u0301") << "e";
        QTest::newRow("greek") << "ΣΟΦΙΑ" << "σοφια";
        // The ends of the capitals fold; their neighbours stay.
        QTest::newRow("A") << "A" << "a";
        QTest::newRow("Z") << "Z" << "z";
        QTest::newRow("a") << "a" << "a";
        QTest::newRow("z") << "z" << "z";
        // ASCII capitals and small letters differ by 0x20. Applied one place too far at either
        // end, that step would turn "@" into "`" and "[" into "{".
        QTest::newRow("@ before A") << "@" << "@";
        QTest::newRow("[ after Z") << "[" << "[";
        QTest::newRow("` before a") << "`" << "`";
        QTest::newRow("{ after z") << "{" << "{";
    }
    void foldingIgnoresCaseAndDiacritics()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        // fold() gives a std::string, read back here as UTF-8, so the Greek row also checks that
        // multi-byte text survives.
        QCOMPARE(QString::fromStdString(ListSearchIndex::fold(text)), folded);
    }

private:
    std::unique_ptr<ListTestVault> _vault;
    std::unique_ptr<ListInScrollArea> _view;
    RecordingListDelegate _delegate;
};

TL_QTEST_MAIN(ListViewDataTest)
#include "TLMainWindowListViewData_test.moc"
