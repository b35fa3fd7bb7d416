/*
 * Checks how the vault lists, names, counts and deletes categories and items, including rows whose
 * data cannot be read. The helpers store rows through VaultCategory and VaultRecord, then some
 * tests spoil or redirect them with plain SQL. The results are read back both through the database
 * object and by direct queries, so the counts, the list and the stored rows must agree. Unfiled is
 * no row of its own: items with category 0 belong to it, as do those whose category does not
 * exist.
 */
#include "VaultFixture.h"
#include "VaultTestHelpers.h"

#include "vault/VaultCategory.h"
#include "vault/VaultRecord.h"
#include "vault/VaultSQLIterator.h"

#include <stdexcept>
#include <tuple>
#include <vector>

namespace {

using Entry = std::tuple<std::uint32_t, QString, std::uint32_t>; // flags, name, count

class CategoriesTest : public VaultFixture
{
protected:
    // The row ID is read after flush, which stores the new row. The check is an EXPECT because
    // gtest's ASSERT macros return without a value and so cannot be used in a function that
    // returns one.
    std::int64_t addCategory(const QString &name)
    {
        auto category = VaultCategory::initNewCategoryWithDatabase(&database);
        category->setName(name);
        EXPECT_TRUE(category->flush());
        return category->rowID();
    }
    // A categoryRowID of 0 files the item under Unfiled.
    std::int64_t addItem(std::int64_t categoryRowID, const QString &title = "item")
    {
        auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeSecureNote);
        record->setTitle(title);
        record->setCategoryRowID(categoryRowID);
        EXPECT_TRUE(record->flush());
        return record->rowID();
    }
    // Tries the row IDs 1 to 99 and compares the decrypted names, as a name cannot be looked up by
    // SQL in the packed data. The constructor throws for a row it cannot load, so gaps and damaged
    // rows are skipped. Returns 0 when nothing matches, which addItem would take as Unfiled.
    std::int64_t rowOfCategory(const char *storedName)
    {
        for (std::int64_t id = 1; id < 100; ++id) {
            try {
                if (VaultCategory(&database, id).name() == storedName)
                    return id;
            } catch (const std::exception &) {
            }
        }
        return 0;
    }
    // The ways a row's data becomes unreadable: stored with another key (no statement), or
    // overwritten by a statement on the table (%s) and row (%lld).
    struct Damage
    {
        const char *name;
        // Null means that the row is stored again under another password. Otherwise this is a
        // format string that takes the table first and the row ID second.
        const char *statement;
    };
    // On a blob, substr counts bytes from 1, so the short case keeps the first 16 bytes. The
    // garbage is also 16 bytes long, and NULL leaves no blob at all.
    static constexpr Damage kDamages[] = {
        {"another key", nullptr},
        {"garbage bytes", "UPDATE %s SET packed_data=x'00112233445566778899aabbccddeeff' WHERE id=%lld"},
        {"cut short", "UPDATE %s SET packed_data=substr(packed_data, 1, 16) WHERE id=%lld"},
        {"no data", "UPDATE %s SET packed_data=NULL WHERE id=%lld"},
    };
    // Replaces only the packed data; the row and its ID remain, so items that point to a damaged
    // category still do.
    void damage(const Damage &how, const char *table, std::int64_t rowID) const
    {
        if (how.statement == nullptr)
            storePacked(table, rowID, bytesOf("damaged"), "another password");
        else
            exec(CreateStringWithFormat(how.statement, table, (long long)rowID));
    }

    // The first column of the first row of `sql`, as text.
    QString text(const std::string &sql) const
    {
        sqlite3_stmt *statement = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db(), sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sql;
        QString value;
        // The text belongs to the statement and is gone after finalize, so it is copied into the
        // QString first. An SQL NULL comes back as a null pointer, which fromUtf8 turns into a
        // null string.
        if (statement && sqlite3_step(statement) == SQLITE_ROW)
            value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
        sqlite3_finalize(statement);
        return value;
    }
    // Flattens a list to the values that are the same in every run. Row IDs and colours are left
    // out and checked separately where they matter.
    std::vector<Entry> listed(int options)
    {
        std::vector<Entry> entries;
        const auto list = database.createCategoryList(options);
        EXPECT_NE(list, nullptr);
        if (list) {
            for (const auto &item : list->items)
                entries.emplace_back(item.flags, item.name, item.recordCount);
        }
        return entries;
    }
};

} // namespace

TEST_F(CategoriesTest, ANewVaultListsAllDefaultsAndUnfiled)
{
    // The order is part of the contract: All, the default categories, the user's own, then
    // Unfiled. The flags are written as numbers, so a changed constant fails here.
    EXPECT_EQ(listed(VaultCategoryListWithCounts),
              (std::vector<Entry>{{0x10000001, "All", 0}, {0x08000004, "Personal", 0},
                                  {0x08000008, "Work", 0}, {0x01000002, "Unfiled", 0}}));
    EXPECT_EQ(listed(VaultCategoryListWithoutAll),
              (std::vector<Entry>{{0x08000004, "Personal", 0}, {0x08000008, "Work", 0}, {0x01000002, "Unfiled", 0}}));
    database.closeDatabase();
    EXPECT_EQ(database.createCategoryList(0), nullptr);
}

// The categories are added as beta, Alpha, alpha but listed as Alpha, alpha, beta: the order comes
// from the names, not the row IDs. Comparison is by character code, so the capital A (65) comes
// before the small a (97).
TEST_F(CategoriesTest, UserCategoriesSortLiterallyWithTheirCounts)
{
    const std::int64_t beta = addCategory("beta");
    addCategory("Alpha");
    addCategory("alpha");
    const std::int64_t personal = rowOfCategory("Personal");
    addItem(beta);
    addItem(beta);
    addItem(personal);
    addItem(0);
    const auto list = database.createCategoryList(VaultCategoryListWithCounts);
    ASSERT_NE(list, nullptr);
    // All is the sum of the others: 1 in Personal, 2 in beta and 1 in Unfiled make 4. Empty
    // categories are listed as well.
    EXPECT_EQ(listed(VaultCategoryListWithCounts),
              (std::vector<Entry>{{0x10000001, "All", 4},
                                  {0x08000004, "Personal", 1},
                                  {0x08000008, "Work", 0},
                                  {0x04000000, "Alpha", 0},
                                  {0x04000000, "alpha", 0},
                                  {0x04000000, "beta", 2},
                                  {0x01000002, "Unfiled", 1}}));
    // Counts are only made when asked for.
    for (const auto &[flags, name, count] : listed(0))
        EXPECT_EQ(count, 0u) << name.toStdString();
    // Index 5 is beta, after All, Personal, Work, Alpha and alpha. All has no row behind it, hence
    // ID 0.
    EXPECT_EQ(list->items[5].rowID, beta);
    EXPECT_EQ(list->items[0].rowID, 0);
}

// A category row whose data cannot be read is listed untitled with its items, so that the
// counts agree and the user can remove it; until then the row stays as it was stored.
TEST_F(CategoriesTest, ACategoryThatCannotBeReadIsListedUntitledAndRemoved)
{
    // All rounds share one vault. Each leaves its three items in Unfiled, so the later
    // expectations are built on a count read anew: 0, 3, 6 and 9 over the four rounds.
    for (const Damage &how : kDamages) {
        SCOPED_TRACE(how.name);
        const std::int64_t damaged = addCategory("damaged");
        const std::int64_t fine = addCategory("fine");
        addItem(damaged, "first");
        addItem(damaged, "second");
        addItem(fine);
        damage(how, "category", damaged);
        // quote() renders the blob as hex text, and a NULL as the word NULL, so every kind of
        // damage can be compared as a string.
        const std::string stored = CreateStringWithFormat("SELECT quote(packed_data) FROM category WHERE id=%lld",
                                                          (long long)damaged);
        const QString storedBefore = text(stored);
        // Makes sure the damage took effect; with a readable row the checks below would prove
        // nothing.
        ASSERT_THROW(VaultCategory(&database, damaged), std::runtime_error);

        // Listed untitled, first of the user's categories, with as many items as it holds.
        const std::uint32_t unfiled = database.numRowsInCategoryWithRowID(0, VaultCategoryFlagUnfiled);
        EXPECT_EQ(listed(VaultCategoryListWithCounts),
                  (std::vector<Entry>{{0x10000001, "All", unfiled + 3},
                                      {0x08000004, "Personal", 0},
                                      {0x08000008, "Work", 0},
                                      {0x04000000, "Untitled", 2},
                                      {0x04000000, "fine", 1},
                                      {0x01000002, "Unfiled", unfiled}}));
        const auto list = database.createCategoryList(VaultCategoryListWithoutAll);
        ASSERT_NE(list, nullptr);
        // Without All the indexes move down by one: Personal is 0, Work 1 and the damaged category
        // 2.
        EXPECT_EQ(list->items[2].rowID, damaged);
        EXPECT_EQ(list->items[2].color, 0u);
        EXPECT_EQ(list->items[2].name, "Untitled");
        const VaultCategorySelector selector{VaultCategoryClassUser, damaged};
        EXPECT_EQ(database.localizedNameOfCategory(selector), "Untitled");
        // The clause selects the rows that are loaded for a category, so this compares the items
        // shown with the two ways of counting them.
        const std::string clause = VaultDatabase::recordClauseForCategory(selector);
        EXPECT_EQ(VaultSQLIterator::iteratorWithQueryForDatabase(&database, "record", clause).rowCount(), 2u);
        EXPECT_EQ(database.numRowsInCategoryWithRowID(damaged, VaultCategoryClassUser), 2u);
        EXPECT_EQ(database.recordCountsByCategory().countFor(selector.flags, damaged), 2u);

        // It takes no name, and the names after it are still found.
        EXPECT_TRUE(database.categoryExistsWithName("fine"));
        EXPECT_FALSE(database.categoryExistsWithName("damaged"));
        // "Untitled" is only a label for display. It must not count as a taken name.
        EXPECT_FALSE(database.categoryExistsWithName("Untitled"));
        EXPECT_EQ(database.numUnreadableCategories(), 1u);
        EXPECT_EQ(text(stored), storedBefore); // listing it wrote nothing

        // Removed like any other: its items go to Unfiled.
        EXPECT_TRUE(database.deleteCategoryWithRowID(damaged));
        // Only the two items of the damaged category have moved so far. The item of the other one
        // follows when that category is deleted at the end of the round.
        EXPECT_EQ(database.numRowsInCategoryWithRowID(0, VaultCategoryFlagUnfiled), unfiled + 2);
        EXPECT_EQ(database.numUnreadableCategories(), 0u);
        EXPECT_EQ(integer(CreateStringWithFormat("SELECT COUNT(*) FROM category WHERE id=%lld", (long long)damaged)),
                  0);
        EXPECT_TRUE(database.deleteCategoryWithRowID(fine));
    }
    database.closeDatabase();
    // With the vault closed there is nothing to read, and the answer is 0 rather than an error.
    EXPECT_EQ(database.numUnreadableCategories(), 0u);
}

TEST_F(CategoriesTest, SelectorsNameTheirCategory)
{
    const std::int64_t beta = addCategory("beta");
    const std::int64_t personal = rowOfCategory("Personal");
    // All and Unfiled are named by their flag alone. For the others the row must exist and fit the
    // flag: 999 is no row, and the row of Personal does not answer to the Work flag, so both give
    // an empty name.
    const std::vector<std::pair<VaultCategorySelector, QString>> cases = {
        {{VaultCategoryFlagAll, 0}, "All"},
        {{VaultCategoryFlagUnfiled, 0}, "Unfiled"},
        {{VaultCategoryFlagPersonal, personal}, "Personal"},
        {{VaultCategoryClassUser, beta}, "beta"},
        {{VaultCategoryClassUser, 999}, ""},
        {{VaultCategoryFlagWork, personal}, ""},
    };
    for (const auto &[selector, name] : cases)
        EXPECT_EQ(database.localizedNameOfCategory(selector), name) << selector.flags << " " << selector.rowID;
}

TEST_F(CategoriesTest, NamesAreTakenOnlyWhenEqualExactly)
{
    addCategory("beta");
    // Case matters, so "Beta" is free beside "beta". Empty and null names are never taken.
    const std::vector<std::pair<QString, bool>> cases = {
        {"Work", true}, {"work", false}, {"beta", true}, {"Beta", false}, {"", false}, {QString(), false},
    };
    for (const auto &[name, taken] : cases)
        EXPECT_EQ(database.categoryExistsWithName(name), taken) << name.toStdString();
}

// Starts with two items in beta, one in Unfiled and one in Work. After beta is deleted Unfiled
// holds 1 + 2 = 3, Work still 1, and All stays at 4, as no item is lost.
TEST_F(CategoriesTest, DeletingACategoryMovesItsItemsToUnfiled)
{
    const std::int64_t beta = addCategory("beta");
    addItem(beta);
    addItem(beta);
    addItem(0);
    const std::int64_t work = rowOfCategory("Work");
    const std::int64_t kept = addItem(work);
    EXPECT_EQ(database.numRowsInCategoryWithRowID(0, VaultCategoryFlagUnfiled), 1u);
    EXPECT_TRUE(database.deleteCategoryWithRowID(beta));
    EXPECT_EQ(database.numRowsInCategoryWithRowID(0, VaultCategoryFlagUnfiled), 3u);
    EXPECT_EQ(database.numRowsInCategoryWithRowID(beta, VaultCategoryClassUser), 0u);
    EXPECT_EQ(database.numRowsInCategoryWithRowID(work, VaultCategoryClassDefault | VaultCategoryFlagWork), 1u);
    EXPECT_EQ(database.numRowsInCategoryWithRowID(0, VaultCategoryFlagAll), 4u);
    // Read from the item itself, not from a count: an item of another category keeps its category.
    EXPECT_EQ(VaultRecord(&database, kept).categoryRowID(), work);
    EXPECT_FALSE(database.categoryExistsWithName("beta"));
    EXPECT_FALSE(database.deleteCategoryWithRowID(beta)); // gone already
    // 0 stands for Unfiled and is no row, so it cannot be deleted.
    EXPECT_FALSE(database.deleteCategoryWithRowID(0));
    database.closeDatabase();
    // Work still exists here, so the refusal comes from the closed vault alone.
    EXPECT_FALSE(database.deleteCategoryWithRowID(work));
}

TEST_F(CategoriesTest, DeletingAnItemRemovesItsRow)
{
    const std::int64_t item = addItem(0);
    const std::int64_t other = addItem(0);
    // ID 0 is refused with false, while an ID without a row throws below. Callers have to be ready
    // for both; deleting a missing category, by contrast, just returns false.
    EXPECT_FALSE(database.deleteRecordWithRowID(0));
    EXPECT_TRUE(database.deleteRecordWithRowID(item));
    EXPECT_EQ(integer("SELECT COUNT(*) FROM record"), 1);
    EXPECT_THROW(database.deleteRecordWithRowID(item), std::runtime_error); // no such row to load
    EXPECT_EQ(integer("SELECT COUNT(*) FROM record"), 1);
    EXPECT_EQ(VaultRecord(&database, other).rowID(), other); // the other item is untouched
}

// A row whose data cannot be read is shown as an untitled item, so the user must be able to
// delete it: the row goes, whatever its blob holds.
TEST_F(CategoriesTest, AnItemThatCannotBeReadIsStillDeleted)
{
    // Both items are deleted at the end of each round, so the number of unreadable records starts
    // from 0 again and must be exactly 1 after the damage.
    for (const Damage &how : kDamages) {
        SCOPED_TRACE(how.name);
        const std::int64_t kept = addItem(0, "kept");
        const std::int64_t damaged = addItem(0, "damaged");
        damage(how, "record", damaged);
        EXPECT_THROW(VaultRecord(&database, damaged), std::runtime_error);
        EXPECT_EQ(database.numUnreadableRecords(), 1u);
        // Deletion has to tell a row that exists but cannot be read from one that is missing: the
        // first is removed, the second throws, though loading either of them as a record throws.
        EXPECT_TRUE(database.deleteRecordWithRowID(damaged));
        EXPECT_EQ(integer(CreateStringWithFormat("SELECT COUNT(*) FROM record WHERE id=%lld", (long long)damaged)), 0);
        // The readable neighbour must still decrypt, which a count of rows would not show.
        EXPECT_EQ(VaultRecord(&database, kept).title(), "kept");
        EXPECT_EQ(database.numUnreadableRecords(), 0u);
        EXPECT_TRUE(database.deleteRecordWithRowID(kept));
    }
    database.closeDatabase();
    EXPECT_EQ(database.numUnreadableRecords(), 0u);
}

// Items whose category row is gone (or was never there) belong to no category the list
// shows: they are Unfiled, in the counts and in what the list loads.
TEST_F(CategoriesTest, ItemsOfACategoryThatDoesNotExistAreUnfiled)
{
    const std::int64_t beta = addCategory("beta");
    addItem(beta);
    addItem(0);
    const std::int64_t dangling = addItem(0, "dangling");
    const std::int64_t nowhere = addItem(0, "nowhere");
    // Set by SQL, so only the column changes. The two cases differ in a query: 999 matches no
    // category row, while a comparison with NULL is neither true nor false, so a condition such as
    // NOT IN alone would miss that item.
    exec(CreateStringWithFormat("UPDATE record SET category_id=999 WHERE id=%lld", (long long)dangling));
    exec(CreateStringWithFormat("UPDATE record SET category_id=NULL WHERE id=%lld", (long long)nowhere));

    // Unfiled holds the item stored with 0, the one with 999 and the one with NULL. With the one
    // in beta that makes the 4 of All.
    EXPECT_EQ(listed(VaultCategoryListWithCounts),
              (std::vector<Entry>{{0x10000001, "All", 4},
                                  {0x08000004, "Personal", 0},
                                  {0x08000008, "Work", 0},
                                  {0x04000000, "beta", 1},
                                  {0x01000002, "Unfiled", 3}}));
    const VaultCategoryCounts counts = database.recordCountsByCategory();
    const struct {
        VaultCategorySelector selector;
        std::uint32_t count;
    } selectors[] = {
        {{VaultCategoryFlagAll, 0}, 4},
        {{VaultCategoryFlagUnfiled, 0}, 3},
        {{VaultCategoryClassUser, beta}, 1},
    };
    // Each selector is counted in three ways: by a query for one category, from the counts made
    // for all categories at once, and by the rows its clause loads. If they differed, the number
    // beside a category would not match the items shown in it.
    for (const auto &[selector, count] : selectors) {
        SCOPED_TRACE(selector.rowID);
        EXPECT_EQ(database.numRowsInCategoryWithRowID(selector.rowID, selector.flags), count);
        EXPECT_EQ(counts.countFor(selector.flags, selector.rowID), count);
        const std::string clause = VaultDatabase::recordClauseForCategory(selector);
        EXPECT_EQ(VaultSQLIterator::iteratorWithQueryForDatabase(&database, "record", clause).rowCount(), count);
    }
}

// These functions are static and need no vault, so the test runs without the fixture.
TEST(VaultDatabaseNames, TablesGiveTheirNamesAndEmptyOutsideTheirRange)
{
    // Valid types run from 0 to 9. Both ends and the values just outside them are tried, and a
    // value out of range gives an empty name.
    const std::vector<std::pair<std::int32_t, QString>> types = {
        {-1, ""}, {0, "Password"}, {3, "Frequent Flyer Information"}, {7, "Safe Deposit Box"}, {9, "Wireless Key"}, {10, ""},
    };
    for (const auto &[type, name] : types)
        EXPECT_EQ(VaultDatabase::localizedNameOfRecordType(type), name) << type;
    // Same pattern with a range of 0 to 4.
    const std::vector<std::pair<std::int32_t, QString>> cards = {
        {-1, ""}, {0, "Generic"}, {2, "MasterCard (Gold)"}, {4, "American Express (Green)"}, {5, ""},
    };
    for (const auto &[type, name] : cards)
        EXPECT_EQ(VaultDatabase::localizedNameOfCreditCardType(type), name) << type;
    // Months count from 1, unlike the types above. The argument is unsigned: an unchecked month -
    // 1 would turn 0 into 4294967295, so 0 and the largest value are tried along with 13.
    const std::vector<std::pair<std::uint32_t, QString>> months = {
        {0, ""}, {1, "January"}, {9, "September"}, {12, "December"}, {13, ""}, {0xFFFFFFFFu, ""},
    };
    for (const auto &[month, name] : months)
        EXPECT_EQ(VaultDatabase::localizedNameOfCreditCardExpiryMonth(month), name) << month;
    EXPECT_EQ(VaultDatabase::localizedNameOfAllCategory(), "All");
    EXPECT_EQ(VaultDatabase::localizedNameOfUnfiledCategory(), "Unfiled");
    EXPECT_EQ(VaultDatabase::unlocalizedNameOfPersonalCategory(), "Personal");
    EXPECT_EQ(VaultDatabase::unlocalizedNameOfWorkCategory(), "Work");
}
