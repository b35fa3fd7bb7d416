// The category-level operations of VaultDatabase: the name tables, the sorted category list
// with its counts, name checks, and the deletion of categories and items.
#include "vault/VaultDatabase.h"

#include "vault/VaultCategory.h"
#include "vault/VaultDatabaseHelpers.h"
#include "vault/VaultRecord.h"
#include "vault/VaultRecordRows.h"
#include "vault/VaultRecordType.h"
#include "vault/VaultSQLIterator.h"

#include "platform/core/L10n.h"

#include <sqlite3.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace {

// The position in this table is the stored record type number, so 0 gives "Password" and 7 gives
// "Safe Deposit Box". Inserting or reordering entries would rename the types of existing items; a
// new type goes at the end.
const char *const kRecordTypeNames[] = {
    "Password",      "Credit Card",      "Calling Card",   "Frequent Flyer Information",
    "Insurance Information", "Bank Account", "Secure Note", "Safe Deposit Box",
    "Serial Number", "Wireless Key",
};
const char *const kCreditCardTypeNames[] = {
    "Generic", "Visa (Blue)", "MasterCard (Gold)", "Discover (Classic)", "American Express (Green)",
};
const char *const kMonthNames[] = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December",
};

// N is deduced from the array, so the range check follows a table when entries are added. The
// index is a long long so that a negative int32 and a large uint32 both arrive with their value
// unchanged.
template <size_t N>
QString localizedEntry(const char *const (&table)[N], long long index)
{
    // An unknown number gives an empty but non-null string instead of a read outside the table.
    if (index < 0 || index >= static_cast<long long>(N))
        return QStringLiteral("");
    return L10n::localized(QString::fromUtf8(table[index]));
}

// The items of Unfiled: category 0, and any category that has no row (none at all, or one
// that was removed behind the program's back), so that every item is counted once outside All.
const char *const kUnfiledCondition =
    "(category_id IS NULL OR category_id=0 OR category_id NOT IN (SELECT id FROM category))";

// The SQLite error text is dropped and callers learn only whether it worked. The statement is run
// as plain text with nothing bound; the callers here format only integers into it.
bool runStatement(sqlite3 *db, const std::string &sql)
{
    return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Larger sort class first; within a class an entry without a name first, then names in plain
// (case-sensitive, unlocalized) order.
bool categoryListItemBefore(const VaultCategoryListItem &a, const VaultCategoryListItem &b)
{
    // The top byte of the flags is the sort class and the lower 24 bits do not affect the order.
    // Flags 0x03000001 would give class 3 and sort ahead of 0x02000004, which gives class 2.
    const std::uint32_t classA = a.flags >> 24, classB = b.flags >> 24;
    if (classA != classB)
        return classA > classB;
    // When both names are empty this test is passed over and the comparison below gives false both
    // ways, so such entries count as equal, as a strict ordering requires.
    if (a.name.isEmpty() != b.name.isEmpty())
        return a.name.isEmpty();
    return QString::compare(a.name, b.name, Qt::CaseSensitive) < 0;
}

} // namespace

QString VaultDatabase::localizedNameOfRecordType(std::int32_t recordType)
{
    return localizedEntry(kRecordTypeNames, recordType);
}

QString VaultDatabase::localizedNameOfCreditCardType(std::int32_t cardType)
{
    return localizedEntry(kCreditCardTypeNames, cardType);
}

QString VaultDatabase::localizedNameOfCreditCardExpiryMonth(std::uint32_t month)
{
    // Months count from 1 and the table from 0: 12 becomes index 11, "December", while 0 becomes
    // -1 and 13 becomes 12, both out of range and so an empty string.
    return localizedEntry(kMonthNames, static_cast<long long>(month) - 1);
}

QString VaultDatabase::localizedNameOfAllCategory()
{
    return L10n::localized(unlocalizedNameOfAllCategory());
}

QString VaultDatabase::localizedNameOfUnfiledCategory()
{
    return L10n::localized(unlocalizedNameOfUnfiledCategory());
}

std::string VaultDatabase::recordClauseForCategory(VaultCategorySelector selector)
{
    // All is tested first and wins if both flags are set. The empty clause means no WHERE at all,
    // so every item matches. The selector's row id is used only when neither flag is set.
    if (selector.flags & VaultCategoryFlagAll)
        return {};
    if (selector.flags & VaultCategoryFlagUnfiled)
        return std::string("WHERE ") + kUnfiledCondition;
    return CreateStringWithFormat("WHERE category_id='%lld'", (long long)selector.rowID);
}

std::uint32_t VaultDatabase::numRowsInCategoryWithRowID(std::int64_t rowID, std::uint32_t flags) const
{
    return VaultSQLIterator::iteratorWithQueryForDatabase(this, "record", recordClauseForCategory({flags, rowID}))
        .rowCount();
}

std::uint32_t VaultDatabase::numUnreadableRecords() const
{
    std::uint32_t unreadable = 0;
    VaultRecordRows rows(this);
    VaultStoredRow::StoredRow row;
    while (rows.next(row)) {
        // Constructing the record is the whole test: a runtime_error from it marks the row as
        // unreadable. Other exceptions, such as bad_alloc, are not counted and reach the caller.
        try {
            const VaultRecord record(_db, _crypto.get(), _crypto.get(), row);
        } catch (const std::runtime_error &) {
            ++unreadable;
        }
    }
    return unreadable;
}

std::uint32_t VaultDatabase::numUnreadableCategories() const
{
    std::uint32_t unreadable = 0;
    const VaultSQLIterator rows = VaultSQLIterator::iteratorWithQueryForDatabase(this, "category");
    for (std::uint32_t i = 0; i < rows.rowCount(); ++i) {
        try {
            const VaultCategory category(this, rows.rowIDAtIndex(i));
        } catch (const std::runtime_error &) {
            ++unreadable;
        }
    }
    return unreadable;
}

VaultCategoryCounts VaultDatabase::recordCountsByCategory() const
{
    VaultCategoryCounts counts;
    if (!isDatabaseOpen())
        return counts;
    sqlite3_stmt *statement = nullptr;
    // One pass over the items replaces a count query per category. GROUP BY 1 groups by the CASE
    // result, so all Unfiled items share key 0. With categories 1 and 2 present, items in
    // categories 1, 1, NULL and 9 give 2 under key 1, 2 under key 0, and a total of 4.
    const std::string query = std::string("SELECT CASE WHEN ") + kUnfiledCondition
                              + " THEN 0 ELSE category_id END, COUNT(*) FROM record GROUP BY 1";
    if (sqlite3_prepare_v2(_db, query.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        return counts;
    }
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto n = std::uint32_t(sqlite3_column_int64(statement, 1));
        counts.byCategory[sqlite3_column_int64(statement, 0)] += n;
        counts.total += n;
    }
    sqlite3_finalize(statement);
    // If stepping ended in an error, the groups read so far are dropped, so a partial tally is
    // never returned as if it were whole.
    if (step != SQLITE_DONE)
        return VaultCategoryCounts();
    return counts;
}

std::unique_ptr<VaultCategoryList> VaultDatabase::createCategoryList(int options) const
{
    if (!isDatabaseOpen())
        return nullptr;
    const bool counts = options & VaultCategoryListWithCounts;
    try {
        // Without the counts option the record table is not queried; the empty tally still serves
        // the countFor calls below, so they need no branch.
        const VaultCategoryCounts tally = counts ? recordCountsByCategory() : VaultCategoryCounts();
        auto list = std::make_unique<VaultCategoryList>();
        const VaultSQLIterator rows = VaultSQLIterator::iteratorWithQueryForDatabase(this, "category");
        // The two extra places are for the All and Unfiled entries, which have no row of their
        // own.
        list->items.reserve(rows.rowCount() + 2);
        for (std::uint32_t i = 0; i < rows.rowCount(); ++i) {
            VaultCategoryListItem item;
            item.rowID = rows.rowIDAtIndex(i);
            try {
                const VaultCategory category(this, item.rowID);
                item.name = category.name();
                item.color = category.color();
            } catch (const std::runtime_error &) {
                // A row that cannot be read is listed untitled, with colour 0, so that its items
                // show under it and it can be removed; the row itself is left as it is.
            }
            // The built-in categories are recognised by their stored, unlocalized name, so this
            // comparison must come before the name is replaced by its translation.
            if (item.name == unlocalizedNameOfPersonalCategory()) {
                item.flags = VaultCategoryClassDefault | VaultCategoryFlagPersonal;
                item.name = L10n::localized(item.name);
            } else if (item.name == unlocalizedNameOfWorkCategory()) {
                item.flags = VaultCategoryClassDefault | VaultCategoryFlagWork;
                item.name = L10n::localized(item.name);
            } else {
                item.flags = VaultCategoryClassUser;
            }
            item.recordCount = tally.countFor(item.flags, item.rowID);
            list->items.push_back(std::move(item));
        }
        const auto addVirtual = [&](std::uint32_t flags, const QString &name) {
            VaultCategoryListItem item;
            item.flags = flags;
            item.name = name;
            item.recordCount = tally.countFor(flags, 0);
            list->items.push_back(std::move(item));
        };
        // The option leaves out only All; Unfiled is added in either case.
        if (!(options & VaultCategoryListWithoutAll))
            addVirtual(VaultCategoryClassAll | VaultCategoryFlagAll, localizedNameOfAllCategory());
        addVirtual(VaultCategoryClassUnfiled | VaultCategoryFlagUnfiled, localizedNameOfUnfiledCategory());
        // The sort comes after translation, so entries are ordered by the names shown. Being
        // stable, it keeps entries with equal names in the order the query gave them.
        std::stable_sort(list->items.begin(), list->items.end(), categoryListItemBefore);
        // Sorted first of their class while nameless, shown by a name the user can read.
        for (VaultCategoryListItem &item : list->items)
            if (item.name.isEmpty())
                item.name = L10n::localized(QStringLiteral("Untitled"));
        return list;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

QString VaultDatabase::localizedNameOfCategory(VaultCategorySelector selector) const
{
    // Option 0 skips the counting and keeps All in the list, so a selector for All can be found
    // too.
    const std::unique_ptr<VaultCategoryList> list = createCategoryList(0);
    if (list) {
        for (const VaultCategoryListItem &item : list->items) {
            // At least one flag bit must be shared, so a selector with flags 0 matches nothing and
            // gives the empty string, even when its row id exists.
            if ((item.flags & selector.flags) != 0 && item.rowID == selector.rowID)
                return item.name;
        }
    }
    return QStringLiteral("");
}

bool VaultDatabase::categoryExistsWithName(const QString &name) const
{
    // Only a null name is refused; an empty one is compared like any other.
    if (name.isNull() || !isDatabaseOpen())
        return false;
    const VaultSQLIterator rows = VaultSQLIterator::iteratorWithQueryForDatabase(this, "category");
    for (std::uint32_t i = 0; i < rows.rowCount(); ++i) {
        const std::int64_t rowID = rows.rowIDAtIndex(i);
        if (rowID == 0)
            continue;
        try {
            // The match is exact and case-sensitive, against the stored name and not the
            // translated one that the category list shows.
            if (VaultCategory(this, rowID).name() == name)
                return true;
        } catch (const std::runtime_error &) {
            // A row that cannot be read holds no name to take; the rows after it still count.
        }
    }
    return false;
}

bool VaultDatabase::deleteCategoryWithRowID(std::int64_t rowID)
{
    if (!isDatabaseOpen())
        return false;
    const std::string condition = CreateStringWithFormat("id='%lld'", (long long)rowID);
    if (!DatabaseHasRow(_db, "category", condition.c_str()))
        return false;
    // The items move to category 0 before the category row goes. If this update fails, the
    // category is still there with its items; for row 5, category_id 5 becomes 0 first, and only
    // then is row 5 deleted.
    if (!runStatement(_db, CreateStringWithFormat("UPDATE record SET category_id='%lld' WHERE category_id='%lld'",
                                                  0LL, (long long)rowID)))
        return false;
    return runStatement(_db, CreateStringWithFormat("DELETE FROM category WHERE id='%lld'", (long long)rowID));
}

bool VaultDatabase::deleteRecordWithRowID(std::int64_t rowID)
{
    if (!isDatabaseOpen() || rowID == 0)
        return false;
    try {
        VaultRecord record(this, rowID);
        // The container's name is known only from the item's row, so the file has to be dealt with
        // before the row is deleted.
        if (record.recordType() == VaultRecordTypeSafeDepositBox) {
            // Only a name of the form this program makes names a container (see
            // isSafeDepositBoxFilename); nothing is removed through any other.
            deleteSafeDepositBoxFile(record.safeDepositBoxFilename());
            record.setSafeDepositBoxFilename(QString());
            record.flush(); // the row no longer names the removed file
        }
    } catch (const std::runtime_error &) {
        // A row that is there but cannot be read goes all the same; a missing one raises.
        if (!DatabaseHasRow(_db, "record", CreateStringWithFormat("id='%lld'", (long long)rowID).c_str()))
            throw;
    }
    return runStatement(_db, CreateStringWithFormat("DELETE FROM record WHERE id='%lld'", (long long)rowID));
}
