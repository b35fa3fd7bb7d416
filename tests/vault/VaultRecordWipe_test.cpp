// An item's texts leave no copy behind in freed memory.
#include "VaultFixture.h"
#include "support/FreedMemoryWatch.h"

#include "vault/BHSecureString.h"
#include "vault/BurnText.h"
#include "vault/VaultCategory.h"
#include "vault/VaultRecord.h"

#include <functional>
#include <memory>

namespace {

const QString kSecret = QStringLiteral("wipe-me secret text 1234");

// Watches the buffer that `text` shares.
std::unique_ptr<FreedMemoryWatch> watchBufferOf(const QString &text)
{
    // `constData()` does not detach, so the address is that of the shared buffer and not of a
    // private copy. The length is in bytes, two for each UTF-16 unit, without the terminator.
    return std::make_unique<FreedMemoryWatch>(text.constData(), std::size_t(text.size()) * sizeof(QChar));
}

} // namespace

using VaultRecordWipeTest = VaultFixture;

// Each case loads the saved row into a new record, so the watched text comes from loading. A text
// set straight from `kSecret` could share that constant's data, which is not freed while the test
// runs.
TEST_F(VaultRecordWipeTest, TextsAreZerosWhenTheRecordLetsThemGo)
{
    struct Case
    {
        const char *what;
        std::function<QString(const VaultRecord &)> read;
        // Lets the watched text go: the record is destroyed, or the text replaced.
        std::function<void(std::unique_ptr<VaultRecord> &)> letGo;
    };
    const auto destroy = [](std::unique_ptr<VaultRecord> &record) { record.reset(); };
    // The replacing cases change the stored row, since a record that is dirty when released saves
    // itself: after "title replaced" the row's title is "another". A later case must therefore
    // read a field that no earlier one has replaced, or its check against `kSecret` fails.
    const Case cases[] = {
        {"title, record destroyed", [](const VaultRecord &r) { return r.title(); }, destroy},
        {"note, record destroyed", [](const VaultRecord &r) { return r.note(); }, destroy},
        {"password, record destroyed", [](const VaultRecord &r) { return r.passwdPassword(); }, destroy},
        {"title replaced", [](const VaultRecord &r) { return r.title(); },
         [](std::unique_ptr<VaultRecord> &r) { r->setTitle(QStringLiteral("another")); }},
        {"note replaced", [](const VaultRecord &r) { return r.note(); },
         [](std::unique_ptr<VaultRecord> &r) { r->setNote(QString()); }},
        {"user name replaced", [](const VaultRecord &r) { return r.passwdUsername(); },
         [](std::unique_ptr<VaultRecord> &r) { r->setPasswdUsername(QStringLiteral("x")); }},
    };
    std::int64_t rowID = 0;
    {
        auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypePassword);
        record->setTitle(kSecret);
        record->setNote(kSecret);
        record->setPasswdUsername(kSecret);
        record->setPasswdPassword(kSecret);
        ASSERT_TRUE(record->flush());
        rowID = record->rowID();
    }
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto record = std::make_unique<VaultRecord>(&database, rowID);
        ASSERT_EQ(c.read(*record), kSecret);
        // The getter's copy shares the record's buffer and is gone at the semicolon.
        const auto watch = watchBufferOf(c.read(*record));
        c.letGo(record);
        // Checked apart from the wipe: a buffer still held somewhere would otherwise look like one
        // that was freed without being cleared.
        EXPECT_TRUE(watch->freed());
        EXPECT_TRUE(watch->wipedWhenFreed());
    }
}

// A text that the test never holds in UTF-8 itself: the only UTF-8 copies are the program's.
constexpr std::string_view kStoredSecret = "zq stored secret 8152";
// The characters are ASCII, so each becomes a UTF-16 unit with a zero high byte. The bytes of
// `kStoredSecret` never stand next to each other in this string's buffer, and freeing it cannot
// count as a find.
QString storedSecret() { return QString::fromLatin1(kStoredSecret.data(), qsizetype(kStoredSecret.size())); }

TEST_F(VaultRecordWipeTest, ASavedRowsPlaintextIsZerosWhenFreed)
{
    struct Case
    {
        const char *what;
        std::function<bool(const VaultDatabase &)> save; // makes and saves a row holding the secret
    };
    const Case cases[] = {
        {"an item",
         [](const VaultDatabase &db) {
             auto record = VaultRecord::initNewRecordWithDatabase(&db, VaultRecordTypePassword);
             record->setTitle(storedSecret());
             record->setPasswdPassword(storedSecret());
             return record->flush();
         }},
        {"a category",
         [](const VaultDatabase &db) {
             auto category = VaultCategory::initNewCategoryWithDatabase(&db);
             category->setName(storedSecret());
             return category->flush();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The watch starts before the save and is read after it. The record or category is a local
        // of the lambda, so its release falls inside the watched span too.
        const FreedBytesWatch watch(kStoredSecret);
        EXPECT_TRUE(c.save(database));
        EXPECT_EQ(watch.blocksHolding(), 0);
    }
}

TEST_F(VaultRecordWipeTest, APasswordChangeLeavesNoPlaintextRowInFreedMemory)
{
    for (int i = 0; i < 3; ++i) {
        auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeSecureNote);
        record->setTitle(storedSecret());
        record->setNote(storedSecret());
        ASSERT_TRUE(record->flush());
    }
    auto category = VaultCategory::initNewCategoryWithDatabase(&database);
    category->setName(storedSecret());
    ASSERT_TRUE(category->flush());
    // The category is let go before the connection closes; the records already went at the end of
    // each loop turn.
    category.reset();
    database.closeDatabase();

    // Started only now, so that blocks freed while the rows were being made do not count, only
    // those freed by the password change.
    const FreedBytesWatch watch(kStoredSecret);
    bool completed = false;
    ASSERT_EQ(VaultDatabase::changeDatabaseFile(path, BHSecureString(kPassword), BHSecureString("a new password"), {},
                                                &completed),
              0);
    EXPECT_TRUE(completed);
    EXPECT_EQ(watch.blocksHolding(), 0);
}

TEST_F(VaultRecordWipeTest, ATextSharedElsewhereStaysWhole)
{
    std::int64_t rowID = 0;
    {
        auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypePassword);
        record->setTitle(kSecret);
        ASSERT_TRUE(record->flush());
        rowID = record->rowID();
    }
    QString kept;
    {
        VaultRecord record(&database, rowID);
        // `kept` may share the record's buffer when the record is destroyed at the end of this
        // block. Wiping without regard to other holders would turn `kept` into zeros.
        kept = record.title();
    }
    EXPECT_EQ(kept, kSecret);
}

TEST(BurnText, WipesOnlyBuffersNothingElseShares)
{
    struct Case
    {
        const char *what;
        std::function<QString()> make;
        bool shareIt;
        bool wiped;
    };
    const Case cases[] = {
        {"its own buffer", [] { return kSecret + QString(); }, false, true},
        {"spare room behind the text",
         [] {
             QString text = kSecret + kSecret;
             text.truncate(4); // the cut part stays in the buffer
             return text;
         },
         false, true},
        {"a buffer shared with another string", [] { return kSecret + QString(); }, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString text = c.make();
        // Gives `text` a buffer of its own if it still shares one. The truncated text is already
        // the sole holder, so it keeps its buffer and the 44 cut characters behind the 4 that
        // remain.
        text.detach();
        QString other = c.shareIt ? text : QString();
        // The watch covers the whole allocation and not just the text: it starts at any free room
        // in front, and the capacity includes the room behind. The length is capped at what the
        // watch can take.
        const QChar *start = text.constData() - text.data_ptr().freeSpaceAtBegin();
        const std::size_t bytes = std::size_t(text.capacity()) * sizeof(QChar);
        const auto watch = std::make_unique<FreedMemoryWatch>(start, std::min(bytes, FreedMemoryWatch::kMaxLength));
        burnAndRelease(text);
        EXPECT_TRUE(text.isNull());
        if (c.shareIt) {
            EXPECT_FALSE(watch->freed());
            EXPECT_EQ(other, kSecret);
            // The last holder lets go by plain assignment, without a burn, so the buffer is now
            // freed with the text still in it. That is why this case expects `wiped` to be false.
            other = QString();
        }
        EXPECT_TRUE(watch->freed());
        EXPECT_EQ(watch->wipedWhenFreed(), c.wiped);
    }
    // A literal's text is read-only: it is let go, never written.
    QString literal = QStringLiteral("a literal");
    // Shares the literal's data, so a write into that data would show up here as a changed text.
    const QString copy = literal;
    burnAndRelease(literal);
    EXPECT_TRUE(literal.isNull());
    EXPECT_EQ(copy, QString("a literal"));
}

TEST(BurnText, ReplacingATextWithItselfKeepsIt)
{
    struct Case
    {
        const char *what;
        bool sameString; // else a copy that shares the buffer
    };
    for (const Case &c : {Case{"the same string", true}, Case{"a string sharing its buffer", false}}) {
        SCOPED_TRACE(c.what);
        QString slot = kSecret + QString();
        const QString shared = c.sameString ? QString() : slot;
        const auto watch = watchBufferOf(slot);
        // In the first case the new value is a reference to `slot` itself. Clearing the old text
        // before taking hold of the new one would destroy the value being stored.
        burnAndReplace(slot, c.sameString ? slot : shared);
        EXPECT_EQ(slot, kSecret);
        EXPECT_FALSE(watch->freed()) << "the text's buffer went";
    }
}
