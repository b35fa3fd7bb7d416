/*
 * Checks a VaultRecordArray as an ordered list of row ids: editing by index, filling from an SQL
 * iterator and sorting by title. The editing test works on bare numbers without a database, while
 * the fixture tests first save real password items, since a sort has to look their titles up
 * through the database. Each test flattens the array with idsOf and compares it with a plain list
 * of ids. The fixture also fixes the default locale, so that title order does not vary with the
 * machine.
 */
#include "VaultFixture.h"

#include "vault/VaultRecord.h"
#include "vault/VaultRecordArray.h"
#include "vault/VaultSQLIterator.h"

#include <QLocale>

#include <stdexcept>
#include <vector>

namespace {

// Goes through the public accessors, so the order checked is the one a caller sees, and a failed
// comparison prints whole lists.
std::vector<std::int64_t> idsOf(const VaultRecordArray &array)
{
    std::vector<std::int64_t> ids;
    for (std::uint32_t i = 0; i < array.count(); ++i)
        ids.push_back(array.rowIDOfRecordAtIndex(i));
    return ids;
}

class RecordArrayTest : public VaultFixture
{
protected:
    void SetUp() override
    {
        VaultFixture::SetUp();
        // A default-constructed QLocale is a copy of the current default, so it has to be taken
        // before setDefault replaces it.
        saved = QLocale();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void TearDown() override { QLocale::setDefault(saved); }

    // Items with these titles (null: no title), their ids in the same order.
    std::vector<std::int64_t> items(const std::vector<QString> &titles)
    {
        std::vector<std::int64_t> ids;
        for (const QString &title : titles) {
            auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypePassword);
            // A null title is never set, which makes an item without a title, while an empty
            // string still goes through setTitle.
            if (!title.isNull())
                record->setTitle(title);
            // The save has to come before rowID(), because the row gets its id when it is
            // inserted.
            EXPECT_TRUE(record->flush());
            ids.push_back(record->rowID());
        }
        return ids;
    }
    VaultRecordArray arrayOf(const std::vector<std::int64_t> &ids)
    {
        VaultRecordArray array;
        for (std::int64_t id : ids)
            array.addRecordWithRowID(id);
        return array;
    }
    // The default locale belongs to the whole process, so the earlier value is kept here and put
    // back after each test.
    QLocale saved;
};

} // namespace

TEST(VaultRecordArrayEditing, InsertRemoveAndCopyKeepTheOrder)
{
    VaultRecordArray array;
    // An index at or past the count gives 0 instead of raising, here on an empty array.
    EXPECT_EQ(array.rowIDOfRecordAtIndex(0), 0);
    array.addRecordWithRowID(10);
    array.addRecordWithRowID(20);
    array.insertRecordWithRowID(5, 0);   // first
    // The list is 5, 10, 20 at this point, so index 2 puts 15 in front of 20.
    array.insertRecordWithRowID(15, 2);  // between
    array.insertRecordWithRowID(99, 50); // beyond the end: appended
    EXPECT_EQ(idsOf(array), (std::vector<std::int64_t>{5, 10, 15, 20, 99}));
    EXPECT_EQ(array.rowIDOfRecordAtIndex(array.count()), 0);
    // Taken before the removals, so the later checks show that the copy shares nothing with the
    // original.
    VaultRecordArray copy = array.copy();
    array.removeRecordAtIndex(1);
    array.removeRecordAtIndex(7); // out of range: nothing
    EXPECT_EQ(idsOf(array), (std::vector<std::int64_t>{5, 15, 20, 99}));
    EXPECT_EQ(idsOf(copy), (std::vector<std::int64_t>{5, 10, 15, 20, 99}));
    array.removeAllRecords();
    EXPECT_EQ(array.count(), 0u);
    EXPECT_EQ(copy.count(), 5u);
}

TEST_F(RecordArrayTest, AnIteratorGivesItsIdsInOrder)
{
    const auto ids = items({"x", "y", "z"});
    const auto array = VaultRecordArray::vaultRecordArrayWithSQLIterator(
        VaultSQLIterator::iteratorWithQueryForDatabase(&database, "record"));
    EXPECT_EQ(idsOf(array), ids);
}

TEST_F(RecordArrayTest, SortingByTitleFollowsTheLanguageAndKeepsEqualTitlesInOrder)
{
    struct Case {
        std::vector<QString> titles;
        std::vector<int> order; // indexes into titles
    };
    // In the last case "other" comes first, the two equal "same" titles keep their order 0, 2, and
    // "Same" follows: letter case only breaks a tie, lower case first.
    const std::vector<Case> cases = {
        {{"b", "A", "c"}, {1, 0, 2}},
        {{"c", "B", "a"}, {2, 1, 0}},                 // not byte order, where "B" < "a"
        {{"zeta", QString(), "alpha", ""}, {1, 3, 2, 0}}, // untitled first, in their order
        {{"same", "Same", "same", "other"}, {3, 0, 2, 1}},
    };
    for (const auto &c : cases) {
        const auto ids = items(c.titles);
        VaultRecordArray array = arrayOf(ids);
        array.sortWithMethod(VaultRecordArraySortByTitle, &database);
        // Turns indexes into ids: with ids 1, 2, 3 the order {1, 0, 2} expects 2, 1, 3.
        std::vector<std::int64_t> expected;
        for (int i : c.order)
            expected.push_back(ids[static_cast<size_t>(i)]);
        EXPECT_EQ(idsOf(array), expected) << c.titles[0].toStdString();
    }
}

TEST_F(RecordArrayTest, OtherMethodsAndUnloadableItemsLeaveTheOrder)
{
    const auto ids = items({"c", "b", "a"});
    VaultRecordArray array = arrayOf(ids);
    array.sortWithMethod(1, &database);
    EXPECT_EQ(idsOf(array), ids);
    // With its row gone the middle item cannot be loaded, so the title sort raises, and the array
    // must come out of that in its old order.
    ASSERT_TRUE(database.deleteRecordWithRowID(ids[1]));
    EXPECT_THROW(array.sortWithMethod(VaultRecordArraySortByTitle, &database), std::runtime_error);
    EXPECT_EQ(idsOf(array), ids);
    VaultRecordArray one = arrayOf({ids[1]});
    EXPECT_NO_THROW(one.sortWithMethod(VaultRecordArraySortByTitle, &database)); // nothing to compare
}
