/*
 * Exercises changing a vault's password in place: rows and container files must end up readable
 * under the new password, or the old vault must come back byte for byte after a cancel, a failure
 * or a kill. A TestVault builds a vault under the old password and snapshots its decrypted rows
 * and raw files. A test then runs the change, sometimes after damaging the vault or in a child
 * process, and compares the snapshots with what is there afterwards. Where a change was cut off,
 * recovery has to run before the vault is opened and compared.
 */
#include "VaultTestHelpers.h"
#include "support/TempHome.h"
#include "vault/BHSecureString.h"
#include "vault/NewCryptoObjectWithPassword.h"
#include "vault/VaultCategory.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultDatabaseHelpers.h"
#include "vault/VaultFileCrypto.h"
#include "vault/VaultRecord.h"
#include "vault/VaultRecordLayout.h"
#include "vault/VaultRecordType.h"
#include "vault/VaultSQLIterator.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <string>
#include <vector>

namespace {

// The new password holds a two-byte UTF-8 letter, so the change and the helpers that build a key
// from toUtf8() must agree on the encoding. With plain ASCII a mismatch would go unnoticed.
const BHSecureString kOld("old password");
const BHSecureString kNew("n\xC3\xABw password");

// A file that cannot be opened gives a marker instead of empty bytes, so snapshots tell a missing
// file from an empty one, and a file missing both before and after compares equal.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// The ASSERT macros return from this helper only. The failure is recorded, but the calling test
// goes on.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Draws on Qt's global generator, which the seed of the kill test does not reach. A replayed kill
// test therefore gets the same random slice positions but other container bytes.
QByteArray randomBytes(int size)
{
    QByteArray bytes(size, '\0');
    for (char &c : bytes)
        c = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

// Everything a vault holds, read with one password; rows that do not load count as "!".
struct Contents
{
    // Keyed by row id, so a row that moved to another id or vanished makes the comparison fail,
    // not just one whose text changed.
    std::map<std::int64_t, std::string> categories;
    std::map<std::int64_t, std::string> records;
    // Holds the loaded items only; a row marked "!" has no entry here.
    std::map<std::int64_t, double> modified;
    // The modified dates are left out on purpose: the change stamps each item anew, so two
    // snapshots around a successful change would otherwise never be equal. Tests that care about
    // the dates look at `modified` themselves.
    bool operator==(const Contents &o) const { return categories == o.categories && records == o.records; }
};

// A private home with a vault of its own, and what the tests ask of it.
class TestVault
{
public:
    struct Box
    {
        // A bare name inside the `boxes` folder, the same text that the item's row stores.
        QString fileName;
        QByteArray plain;
    };

    // The members are constructed before this body runs, so `home` is in place when VaultDatabase
    // is asked for its paths. The checks are EXPECT because ASSERT contains a return statement
    // that a constructor does not allow.
    TestVault()
    {
        EXPECT_EQ(VaultDatabase::createDirectoryForDatabaseIfNotExist(), Paths::FolderResult::Ready);
        path = VaultDatabase::pathForDatabaseFile();
        boxes = VaultDatabase::pathForSafeDepositBoxes();
        scratch = home.path() + "/scratch";
        EXPECT_TRUE(QDir().mkpath(scratch));
    }

    // A vault with the two default categories, one more, an item of every type and box items
    // whose containers hold `boxSizes` random bytes (two items share the first container).
    void makeFullVault(std::vector<int> boxSizes = {0, 5, 40000})
    {
        // With the default sizes this makes 3 categories and 14 items (10 types, 3 containers, 1
        // sharing item), so 17 rows. Other tests aim at fixed ids such as item 7, item 9 and
        // category 3, so the order and number of rows made here must stay in step with them.
        VaultDatabase database;
        ASSERT_EQ(database.openDatabase(path, kOld.toQString(), VaultDatabase::OpenMode::CreateIfMissing), 0);
        auto category = VaultCategory::initNewCategoryWithDatabase(&database);
        category->setName(QStringLiteral("Trips \u2708"));
        category->setColor(4);
        ASSERT_TRUE(category->flush());
        const std::int64_t trips = category->rowID();
        for (std::int32_t type = 0; type <= 9; ++type) {
            auto record = VaultRecord::initNewRecordWithDatabase(&database, type);
            record->setTitle(QStringLiteral("Item of type %1").arg(type));
            record->setNote(QStringLiteral("note %1").arg(type));
            // Odd types go into the added category and even ones get category 0, so a change that
            // lost or mixed up the category column would show in the snapshot.
            record->setCategoryRowID(type % 2 ? trips : 0);
            // Only fields that the layout assigns to this type are filled, each with a value
            // naming its type and field, so swapped fields are noticed. The container name is left
            // out because a name without a container file behind it would make the change fail.
            for (int f = 0; f < VaultRecordFieldCount; ++f)
                if (VaultRecordLayout::typeOfField(VaultRecordField(f)) == type
                    && VaultRecordField(f) != VaultRecordField::SafeDepositBoxFilename)
                    record->setStringField(VaultRecordField(f), QStringLiteral("value %1/%2").arg(type).arg(f));
            ASSERT_TRUE(record->flush());
        }
        // Numbers are padded to eight digits, so index 2 gives "00000002.safedepositbox". That is
        // the 40000-byte container of the default sizes, which several tests damage by name.
        for (std::size_t i = 0; i < boxSizes.size(); ++i)
            addBox(database, QStringLiteral("%1.safedepositbox").arg(i, 8, 10, QLatin1Char('0')), boxSizes[i]);
        // front() needs at least one container. The extra item adds a row but no entry in
        // `boxesMade`, so the change meets the same file name twice and must still leave it
        // encrypted once under the new key.
        if (!boxSizes.empty())
            addBoxItem(database, boxesMade.front().fileName); // a second item naming the same container
    }

    // The two default categories and three items, one of them a box with a container.
    void makeSmallVault()
    {
        // Two categories and three items make five rows, which gives the progress test round steps
        // of 20 percent.
        VaultDatabase database;
        ASSERT_EQ(database.openDatabase(path, kOld.toQString(), VaultDatabase::OpenMode::CreateIfMissing), 0);
        for (std::int32_t type : {VaultRecordTypePassword, VaultRecordTypeSecureNote}) {
            auto record = VaultRecord::initNewRecordWithDatabase(&database, type);
            record->setTitle(QStringLiteral("small %1").arg(type));
            ASSERT_TRUE(record->flush());
        }
        addBox(database, QStringLiteral("00000000.safedepositbox"), 100);
    }

    // Encrypts with the open database's own crypto object, so the container shares the vault's
    // key. The plain bytes are kept in `boxesMade` for later comparison, and the item naming the
    // container is saved last, when the file already exists.
    void addBox(VaultDatabase &database, const QString &fileName, int size)
    {
        const QString plainPath = scratch + "/plain";
        const QByteArray plain = randomBytes(size);
        writeAll(plainPath, plain);
        VaultFileCrypto encrypter(database.crypto());
        ASSERT_EQ(encrypter.encryptFile(plainPath, boxes + "/" + fileName, 0), 0);
        QFile::remove(plainPath);
        boxesMade.push_back({fileName, plain});
        addBoxItem(database, fileName);
    }

    // Writes only the row and does not look for the container, which lets a test store names that
    // have no file or have another form.
    void addBoxItem(VaultDatabase &database, const QString &fileName)
    {
        auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeSafeDepositBox);
        record->setTitle(QStringLiteral("Box ") + fileName);
        record->setSafeDepositBoxFilename(fileName);
        ASSERT_TRUE(record->flush());
    }

    // Hands back the result code and not a bool, so that callers can tell a wrong password from a
    // vault that fails to open for another reason. It uses the default open mode, without asking
    // for a missing vault to be created.
    int opens(const BHSecureString &password) const
    {
        VaultDatabase database;
        const int result = database.openDatabase(path, password.toQString());
        database.closeDatabase();
        return result;
    }

    Contents contents(const BHSecureString &password) const
    {
        // An open that fails is recorded as a test failure and gives empty maps, so the caller's
        // comparison fails too unless it expected nothing.
        Contents c;
        VaultDatabase database;
        EXPECT_EQ(database.openDatabase(path, password.toQString()), 0);
        if (!database.isDatabaseOpen())
            return c;
        const auto categories = VaultSQLIterator::iteratorWithQueryForDatabase(&database, "category");
        for (std::uint32_t i = 0; i < categories.rowCount(); ++i) {
            const std::int64_t id = categories.rowIDAtIndex(i);
            try {
                // Loading throws for a row that cannot be read. Catching it per row keeps the rest
                // of the snapshot and leaves "!" under the id, so one bad row does not hide the
                // others.
                VaultCategory category(&database, id);
                c.categories[id] = category.name().toStdString() + "/" + std::to_string(category.color());
            } catch (const std::exception &) {
                c.categories[id] = "!";
            }
        }
        const auto records = VaultSQLIterator::iteratorWithQueryForDatabase(&database, "record");
        for (std::uint32_t i = 0; i < records.rowCount(); ++i) {
            const std::int64_t id = records.rowIDAtIndex(i);
            try {
                VaultRecord record(&database, id);
                // The text starts with type and category, so an item of type 0 in category 2
                // begins "0|2|". All string fields follow, whatever the item's type, so a value
                // that lands in a field of another type shows up as well.
                std::string s = std::to_string(record.recordType()) + "|" + std::to_string(record.categoryRowID())
                                + "|" + record.title().toStdString() + "|" + record.note().toStdString();
                for (int f = 0; f < VaultRecordFieldCount; ++f)
                    s += "|" + record.stringField(VaultRecordField(f)).toStdString();
                c.records[id] = s;
                c.modified[id] = record.modifiedDate();
            } catch (const std::exception &) {
                c.records[id] = "!";
            }
        }
        return c;
    }

    // The plain bytes of a container decrypted with `password`'s key.
    QByteArray containerPlain(const QString &fileName, const BHSecureString &password) const
    {
        // The key is made from the password alone and not taken from an open vault, so this proves
        // that the container itself was re-encrypted, independently of the rows.
        const auto crypto = NewCryptoObjectWithPassword(password.toQString().toUtf8().constData());
        VaultFileCrypto decrypter(crypto.get());
        const QString out = scratch + "/decrypted";
        // Output of an earlier call must not be there, or it could be mistaken for the result of
        // this one.
        QFile::remove(out);
        if (decrypter.decryptFile(boxes + "/" + fileName, out, 0) != 0)
            return QByteArray("<undecryptable>");
        const QByteArray plain = readAll(out);
        QFile::remove(out);
        return plain;
    }

    // The raw bytes of the vault and of every container.
    std::map<QString, QByteArray> fileBytes() const
    {
        // The vault is keyed by its full path and the containers by their bare names. Tests that
        // erase or look up an entry have to use the matching form.
        std::map<QString, QByteArray> files{{path, readAll(path)}};
        for (const Box &box : boxesMade)
            files[box.fileName] = readAll(boxes + "/" + box.fileName);
        return files;
    }

    // Files that a change may make and must not leave behind.
    QStringList leftovers() const
    {
        QStringList found;
        // Looks at the vault's folder first and the containers' folder second, without going into
        // subfolders, and returns bare names in that order. Expected lists must be written the
        // same way.
        for (const QString &folder : {VaultDatabase::pathForDatabase(), boxes})
            for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden))
                if (name.endsWith(".bak") || name.endsWith(".tmp") || name.endsWith("-journal"))
                    found << name;
        return found;
    }

    // The vault opens with `password` only and holds `expected`; each container decrypts
    // with its key to the bytes it was made of.
    void expectVaultUnder(const BHSecureString &password, const BHSecureString &other, const Contents &expected)
    {
        // Both passwords are tried because opening with the right one does not prove that the
        // other has stopped working. The containers are checked one by one, since a vault can open
        // well while a container still has the other key.
        EXPECT_EQ(opens(password), 0);
        EXPECT_EQ(opens(other), VaultDatabaseResultWrongPassword);
        EXPECT_EQ(contents(password), expected);
        for (const Box &box : boxesMade)
            EXPECT_EQ(containerPlain(box.fileName, password), box.plain) << box.fileName.toStdString();
    }

    // Declared first, so it is built before the other members and destroyed after them.
    TempHome home;
    QString path, boxes, scratch;
    std::vector<Box> boxesMade;
};

} // namespace

// Report number i states i * 100 / 5 percent for the five rows: 0, 20, 40, 60, 80. There is no
// report of 100; the end is told by the result and by `completed`.
TEST(ChangePasswordTest, ReportsProgressPerRowAndOpensWithTheNewPasswordOnly)
{
    TestVault t;
    t.makeSmallVault();
    const Contents before = t.contents(kOld);
    ASSERT_EQ(before.categories.size() + before.records.size(), 5u);
    const double start = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;

    std::vector<float> reports;
    bool completed = false;
    const int result = VaultDatabase::changeDatabaseFile(
        t.path, kOld, kNew,
        [&](const QString &reportedPath, float percent) {
            EXPECT_EQ(reportedPath, t.path);
            reports.push_back(percent);
            return true;
        },
        &completed);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(completed);
    const std::vector<float> expected{0.0f, 20.0f, 40.0f, 60.0f, 80.0f};
    ASSERT_EQ(reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(reports[i], expected[i]);
    t.expectVaultUnder(kNew, kOld, before);
    // The second taken off `start` is leeway for the comparison of clock values. Only a date left
    // over from well before the change would fail.
    for (const auto &[id, date] : t.contents(kNew).modified)
        EXPECT_GE(date, start - 1) << "every item is saved again by the change";
    EXPECT_EQ(t.leftovers(), QStringList());
}

TEST(ChangePasswordTest, ReencryptsEveryRowTypeAndContainer)
{
    TestVault t;
    t.makeFullVault();
    const Contents before = t.contents(kOld);
    auto filesBefore = t.fileBytes();
    bool completed = false;
    // No progress callback is given here, so the change must also run with an empty function
    // object.
    EXPECT_EQ(VaultDatabase::changeDatabaseFile(t.path, kOld, kNew, {}, &completed), 0);
    EXPECT_TRUE(completed);
    t.expectVaultUnder(kNew, kOld, before);
    for (const TestVault::Box &box : t.boxesMade) {
        // An empty container has no content to encrypt, so its bytes are not required to differ
        // between the two keys.
        if (!box.plain.isEmpty()) {
            EXPECT_NE(readAll(t.boxes + "/" + box.fileName), filesBefore.at(box.fileName)) << "new ciphertext";
        }
    }
    EXPECT_EQ(t.leftovers(), QStringList());

    // And back again: the kept state of the first change is gone, nothing blocks a second.
    EXPECT_EQ(VaultDatabase::changeDatabaseFile(t.path, kNew, kOld, {}, &completed), 0);
    EXPECT_TRUE(completed);
    t.expectVaultUnder(kOld, kNew, before);
    auto filesAfter = t.fileBytes();
    filesAfter.erase(t.path);
    // With the vault taken out of both maps, what remains are the containers, which must return to
    // their exact first bytes after changing to the new password and back.
    filesBefore.erase(t.path); // the vault itself changes: every item's modified date is new
    EXPECT_EQ(filesAfter, filesBefore) << "the same key gives the same container bytes";
}

namespace {

// A packed record's plaintext, written field by field.
struct Plain
{
    std::vector<std::uint8_t> bytes;
    // Least significant byte first: 0x80000001 is stored as 01 00 00 80, which is why the highest
    // flag bit is found in the fourth byte.
    Plain &u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(v >> (8 * i)));
        return *this;
    }
    Plain &f64(double v)
    {
        // Copies the bit pattern of the double instead of converting its value, then writes it low
        // byte first as u32 does.
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(std::uint8_t(bits >> (8 * i)));
        return *this;
    }
    // The bytes as stored, and the zero byte.
    Plain &str(const std::string &s)
    {
        // A std::string made from a literal ends at the literal's first zero byte, so the texts
        // written here cannot hold a zero of their own, and the byte added below ends the string.
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
        return *this;
    }
    // flags, [flags2], type, colour 5, creation and modified date.
    static Plain header(std::uint32_t flags, std::int32_t type, std::uint32_t flags2 = 0)
    {
        Plain p;
        p.u32(flags);
        // The highest flag bit announces the second word, so the word is written only when that
        // bit is set. It moves all that follows by four bytes: the modified date starts at 4 + 4 +
        // 4 + 8 = 20 without it and at 24 with it.
        if (flags & 0x80000000u)
            p.u32(flags2);
        p.u32(std::uint32_t(type)).u32(5).f64(1000.5).f64(2000.25);
        return p;
    }
};

// The plaintext of every item row of the vault at `path`, decrypted with `password`'s key,
// with the modified date (the eight bytes before the title) taken out into `modified`.
std::map<std::int64_t, std::vector<std::uint8_t>> itemPlaintexts(const QString &path, const BHSecureString &password,
                                                                 std::map<std::int64_t, double> *modified = nullptr)
{
    std::map<std::int64_t, std::vector<std::uint8_t>> rows;
    const auto crypto = NewCryptoObjectWithPassword(password.toQString().toUtf8().constData());
    sqlite3 *db = nullptr;
    EXPECT_EQ(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_stmt *select = nullptr;
    // Goes to the table through SQLite and not through VaultRecord, so the bytes compared are
    // those really stored and not what loading would make of them.
    sqlite3_prepare_v2(db, "SELECT id, packed_data FROM record ORDER BY id", -1, &select, nullptr);
    while (sqlite3_step(select) == SQLITE_ROW) {
        const auto *blob = static_cast<const std::uint8_t *>(sqlite3_column_blob(select, 1));
        // A row that does not decrypt is reported and left out of the map. A later at() for its id
        // then throws and fails the test instead of comparing rubbish.
        if (crypto->decryptAndUnpackStream(blob, std::size_t(sqlite3_column_bytes(select, 1))) != 0) {
            ADD_FAILURE() << "row " << sqlite3_column_int64(select, 0) << " does not decrypt";
            continue;
        }
        // A vector of its own, because the date bytes are overwritten below and the crypto object
        // is used again for the next row.
        std::vector<std::uint8_t> plain = crypto->outputStream();
        // Same offsets as in Plain::header: the fourth byte carries the highest flag bit, and with
        // a second flag word the date begins at 24 instead of 20.
        const std::size_t at = (plain.size() >= 4 && (plain[3] & 0x80)) ? 24 : 20;
        if (modified && plain.size() >= at + 8) {
            double date;
            std::memcpy(&date, plain.data() + at, 8);
            (*modified)[sqlite3_column_int64(select, 0)] = date;
        }
        // The date differs from one save to the next, so it is zeroed to let the rest be compared
        // exactly. Rows too short to hold a date are kept as they are.
        if (plain.size() >= at + 8)
            std::fill(plain.begin() + std::ptrdiff_t(at), plain.begin() + std::ptrdiff_t(at + 8), 0);
        rows[sqlite3_column_int64(select, 0)] = plain;
    }
    sqlite3_finalize(select);
    sqlite3_close(db);
    return rows;
}

} // namespace

// Each case is a plaintext encrypted by hand and put straight into the table, so it can hold what
// the normal save would not write. The result of the change is then compared twice: with the bytes
// spelled out in the case and with what loading and saving the same row produces.
TEST(ChangePasswordTest, ItemsComeOutAsLoadingAndSavingThemMakesThem)
{
    using P = Plain;
    struct Case
    {
        const char *name;
        std::vector<std::uint8_t> stored;
        std::vector<std::uint8_t> expected; // with the modified date zeroed
    };
    // Takes its argument by value, so the plaintext used as the stored form keeps its date while
    // the expected form has zeros there, as itemPlaintexts returns it.
    const auto zeroDate = [](P p) {
        const std::size_t at = (p.bytes[3] & 0x80) ? 24 : 20;
        std::fill(p.bytes.begin() + std::ptrdiff_t(at), p.bytes.begin() + std::ptrdiff_t(at + 8), 0);
        return p.bytes;
    };
    // 0x1F sets the five lowest bits, one for each of the five strings that follow. A cleared bit
    // means that its string is absent from the bytes, not stored as empty.
    const P everyLoginMember = P::header(0x1F, 0).str("Bank").str("note").str("me").str("pw").str("https://b.example");
    // Valid but awkward UTF-8: a four-byte character, the line separator U+2028, the replacement
    // character U+FFFD, and the range ends U+0080 and U+10FFFF. A genuine U+FFFD must survive, so
    // a conversion cannot take its presence as the sign of a broken string.
    const P exactText = P::header(0x07, 0).str("caf\xc3\xa9 \xf0\x9f\x94\x91").str("\xe2\x80\xa8\xef\xbf\xbd").str("\xc2\x80\xf4\x8f\xbf\xbf");
    // The second flag word 0x11 has two bits set, for the two strings after the title.
    const P serial = P::header(0x80000001, 8, 0x11).str("Serial").str("Product").str("ABC-123");
    // 0x121 has bits 0, 5 and 8 set, matching the three strings. The numbers 3, 12 and 2031 have
    // no bit of their own and are stored in fixed places between them.
    const P card = P::header(0x121, 1).str("Card").u32(3).str("4111").u32(12).u32(2031).str("1234");
    // The strings that are not UTF-8 cover four kinds: an overlong form, a surrogate, a sequence
    // cut short and a code point above U+10FFFF. A dropped string must take its flag bit along, or
    // a reader would look for bytes that are not there: 0x1F with only the title left becomes
    // 0x01.
    const std::vector<Case> cases = {
        {"a login with every member", everyLoginMember.bytes, zeroDate(everyLoginMember)},
        {"text beyond ASCII stays exact", exactText.bytes, zeroDate(exactText)},
        {"strings that are not UTF-8 go, with their bits",
         P::header(0x1F, 0).str("ok").str("\xc0\xaf").str("\xed\xa0\x80").str("abc\xe2\x82").str("\xf4\x90\x80\x80").bytes,
         zeroDate(P::header(0x01, 0).str("ok"))},
        {"empty strings go, with their bits", P::header(0x0B, 0).str("t").str("").str("").bytes,
         zeroDate(P::header(0x01, 0).str("t"))},
        {"bits of other types and unused bits go", P::header(0x60000021, 0).str("t").bytes,
         zeroDate(P::header(0x01, 0).str("t"))},
        {"a second flag word on a type without one goes", P::header(0x80000001, 0, 0x10).str("t").bytes,
         zeroDate(P::header(0x01, 0).str("t"))},
        {"a serial number keeps its second flag word", serial.bytes, zeroDate(serial)},
        {"a second flag word of empty members goes", P::header(0x80000000, 8, 0x10).str("").bytes,
         zeroDate(P::header(0, 8))},
        {"a credit card keeps its fixed values", card.bytes, zeroDate(card)},
        {"an unknown type keeps header, title and note; what follows goes",
         P::header(0x07, 42).str("t").str("n").str("more").str("junk").bytes, zeroDate(P::header(0x03, 42).str("t").str("n"))},
    };

    TestVault t;
    {
        // Creates the vault and closes it again at the end of this block, before the file is
        // opened below as a plain SQLite database.
        VaultDatabase database;
        ASSERT_EQ(database.openDatabase(t.path, kOld.toQString(), VaultDatabase::OpenMode::CreateIfMissing), 0);
    }
    const auto oldCrypto = NewCryptoObjectWithPassword(kOld.toQString().toUtf8().constData());
    sqlite3 *db = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(t.path).constData(), &db), SQLITE_OK);
    std::vector<std::int64_t> ids;
    for (const Case &c : cases) {
        ASSERT_EQ(oldCrypto->packAndEncryptStream(c.stored.data(), c.stored.size()), 0);
        // A reference into the crypto object, whose content changes with the next encryption, so
        // the row is inserted before the loop goes on.
        const VaultBytes &stream = oldCrypto->outputStream();
        ASSERT_EQ(ExecuteDatabaseStatementWithBlob(db, "INSERT INTO record(category_id, packed_data) VALUES('2', ?)",
                                                   stream.data(), stream.size()),
                  SQLITE_OK);
        // Keeps the row id of each case at the index of that case, since the loops below find a
        // case's row by position.
        ids.push_back(sqlite3_last_insert_rowid(db));
    }
    sqlite3_close(db);

    // What the normal load and save makes of each row, on a copy of the vault.
    const QString copy = t.scratch + "/normal.vaultdb";
    ASSERT_TRUE(QFile::copy(t.path, copy));
    {
        VaultDatabase database;
        ASSERT_EQ(database.openDatabase(copy, kOld.toQString()), 0);
        for (const std::int64_t id : ids) {
            VaultRecord record(&database, id);
            // Nothing was edited, so the item is marked as changed to have flush() write it again.
            record.setDirty(true);
            ASSERT_TRUE(record.flush());
        }
    }
    const auto normal = itemPlaintexts(copy, kOld);

    const double before = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    ASSERT_EQ(VaultDatabase::changeDatabaseFile(t.path, kOld, kNew), 0);
    std::map<std::int64_t, double> modified;
    const auto changed = itemPlaintexts(t.path, kNew, &modified);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // Compared as hex text so that a mismatch can be read in the test's output.
        EXPECT_EQ(hexOf(changed.at(ids[i]).data(), changed.at(ids[i]).size()),
                  hexOf(cases[i].expected.data(), cases[i].expected.size()));
        EXPECT_EQ(changed.at(ids[i]), normal.at(ids[i])) << "as the normal save makes it";
        EXPECT_GE(modified.at(ids[i]), before) << "stamped by the change";
    }
    // The category column stays.
    EXPECT_EQ(t.contents(kNew).records.at(ids[0]).substr(0, 4), "0|2|");
}

// A single vault is used for all stops, so each cancelled change must also leave nothing that
// would hinder the next. With the default vault the loop stops at each of 17 reports, from the
// first, when nothing has been rewritten, to the last.
TEST(ChangePasswordTest, CancelAtAnyReportPutsEverythingBack)
{
    TestVault t;
    t.makeFullVault();
    const Contents before = t.contents(kOld);
    const auto filesBefore = t.fileBytes();
    const int total = int(before.categories.size() + before.records.size());
    for (int stopAt = 0; stopAt < total; ++stopAt) {
        SCOPED_TRACE(stopAt);
        int seen = 0;
        // Starts as true so that the check below proves that the change itself set it to false.
        bool completed = true;
        // The callback refuses report number stopAt, counted from 0: with stopAt 2 it returns
        // true, true, false, and `seen` ends at 3. More calls would mean that the change went on
        // after the refusal. A cancel is no error, so the result is 0 and only `completed` tells
        // it from success.
        EXPECT_EQ(VaultDatabase::changeDatabaseFile(
                      t.path, kOld, kNew, [&](const QString &, float) { return seen++ < stopAt; }, &completed),
                  0);
        EXPECT_FALSE(completed);
        EXPECT_EQ(seen, stopAt + 1);
        EXPECT_EQ(t.fileBytes(), filesBefore);
        EXPECT_EQ(t.leftovers(), QStringList());
    }
    t.expectVaultUnder(kOld, kNew, before);
}

TEST(ChangePasswordTest, FailuresLeaveTheOldVaultByteForByte)
{
    struct Case
    {
        const char *name;
        std::function<void(TestVault &)> prepare;
        // "-" stands for an empty path handed to the change, since an empty value here already
        // means the usual one.
        QString vaultPath; // empty: the fixture's path
        BHSecureString current, next;
        // Holds either one of the vault's own result codes or an SQLite code that the change
        // passes on, such as SQLITE_CONSTRAINT.
        int result;
        QStringList expectedLeftovers;
    };
    // Opens the vault file directly, so a case can damage rows or add triggers that stay in the
    // file and act when the change writes to it later.
    const auto sql = [](TestVault &t, const char *statement) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(t.path).constData(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, statement, nullptr, nullptr, nullptr), SQLITE_OK) << statement;
        sqlite3_close(db);
    };
    const std::vector<Case> cases = {
        {"wrong current password", {}, {}, BHSecureString("not it"), kNew, VaultDatabaseResultWrongPassword, {}},
        {"empty new password", {}, {}, kOld, BHSecureString(), VaultDatabaseResultNewPasswordEmpty, {}},
        {"empty current password", {}, {}, BHSecureString(), kNew, VaultDatabaseResultBadArgument, {}},
        {"no path", {}, QStringLiteral("-"), kOld, kNew, VaultDatabaseResultBadArgument, {}},
        {"a backup exists", [](TestVault &t) { writeAll(t.path + ".bak", "stale"); }, {}, kOld, kNew,
         VaultDatabaseResultBackupFailed, {"Tessaloom.vaultdb.bak"}},
        {"a container is missing",
         [](TestVault &t) { QFile::remove(t.boxes + "/00000002.safedepositbox"); }, {}, kOld, kNew,
         VaultDatabaseResultBoxNotReencrypted, {}},
        {"a container's temporary file exists",
         [](TestVault &t) { writeAll(t.boxes + "/00000001.safedepositbox.tmp", "x"); }, {}, kOld, kNew,
         VaultDatabaseResultBoxNotReencrypted, {"00000001.safedepositbox.tmp"}},
        {"a container is damaged",
         [](TestVault &t) {
             QFile file(t.boxes + "/00000002.safedepositbox");
             ASSERT_TRUE(file.resize(file.size() - 20));
         },
         {}, kOld, kNew, VaultDatabaseResultBoxNotReencrypted, {}},
        {"an item's save fails",
         [&](TestVault &t) {
             // RAISE(ABORT) makes the update fail with SQLITE_CONSTRAINT. The refused item is
             // neither the first nor the last, so the failure comes in the middle of the work on
             // the items.
             sql(t, "CREATE TRIGGER refuse BEFORE UPDATE ON record WHEN old.id = 7 "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
         },
         {}, kOld, kNew, SQLITE_CONSTRAINT, {}},
        {"a category's save fails",
         [&](TestVault &t) {
             sql(t, "CREATE TRIGGER refuse BEFORE UPDATE ON category WHEN old.id = 3 "
                    "BEGIN SELECT RAISE(ABORT, 'refused'); END");
         },
         {}, kOld, kNew, SQLITE_CONSTRAINT, {}},
        {"an item does not load", [&](TestVault &t) { sql(t, "UPDATE record SET packed_data=x'00' WHERE id=9"); },
         {}, kOld, kNew, VaultDatabaseResultNotAVault, {}},
        {"the last item has no stored data",
         [&](TestVault &t) { sql(t, "UPDATE record SET packed_data=NULL WHERE id=(SELECT MAX(id) FROM record)"); },
         {}, kOld, kNew, VaultDatabaseResultNotAVault, {}},
        {"a category does not load",
         [&](TestVault &t) { sql(t, "UPDATE category SET packed_data=substr(packed_data, 1, 16) WHERE id=2"); },
         {}, kOld, kNew, VaultDatabaseResultNotAVault, {}},
        // Everything re-encrypts, but the file that results does not open with the new
        // password: the last check before the commit must catch it and roll back.
        {"the old key check comes back under the change",
         [&](TestVault &t) {
             // The trigger puts the old value back whenever the column is updated. Its own update
             // does not set it off again, because SQLite leaves recursive triggers off by default.
             sql(t, "CREATE TRIGGER keepOldKeyCheck AFTER UPDATE OF magic_encrypted ON tessaloom_general "
                    "BEGIN UPDATE tessaloom_general SET magic_encrypted=old.magic_encrypted; END");
         },
         {}, kOld, kNew, VaultDatabaseResultWrongPassword, {}},
        {"the general row goes under the change",
         [&](TestVault &t) {
             // Deletes the general row as soon as the first item is rewritten, so the file looks
             // sound at the start of the change and stops being a vault halfway through.
             sql(t, "CREATE TRIGGER dropGeneral AFTER UPDATE OF packed_data ON record "
                    "BEGIN DELETE FROM tessaloom_general; END");
         },
         {}, kOld, kNew, VaultDatabaseResultNotAVault, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestVault t;
        t.makeFullVault();
        if (c.prepare)
            c.prepare(t);
        // Taken after prepare, so the damage belongs to the state that must be kept. A container
        // that was removed is recorded as "<missing>" and has to stay missing.
        const auto filesBefore = t.fileBytes();
        // Where no backup existed this is the "<missing>" marker, so the comparison below also
        // proves that no backup was left. A stale backup from before must keep its own bytes.
        const QString backupBefore = readAll(t.path + ".bak");
        bool completed = true;
        const QString vaultPath = c.vaultPath == "-" ? QString() : t.path;
        EXPECT_EQ(VaultDatabase::changeDatabaseFile(vaultPath, c.current, c.next, {}, &completed), c.result);
        EXPECT_FALSE(completed);
        EXPECT_EQ(t.fileBytes(), filesBefore);
        EXPECT_EQ(readAll(t.path + ".bak"), backupBefore);
        EXPECT_EQ(t.leftovers(), c.expectedLeftovers);
        // Both passwords are tried after each case: the file may hold damaged rows, but opening
        // must still accept the old password and refuse the new one.
        EXPECT_EQ(t.opens(kOld), VaultDatabaseResultOK);
        EXPECT_EQ(t.opens(kNew), VaultDatabaseResultWrongPassword);
    }
}

TEST(ChangePasswordTest, AContainerStatingAnImpossiblePlainSizeIsRefused)
{
    // Sizes whose rounding up to whole blocks passes 2^64, and huge ones that do not: none of
    // them has the data it claims, so the change must give up on it and put everything back.
    const std::vector<std::uint64_t> statedSizes{
        UINT64_MAX, UINT64_MAX - 1, UINT64_MAX - 14, UINT64_MAX - 15, UINT64_MAX - 16, 1ull << 63, 40001,
    };
    for (const std::uint64_t stated : statedSizes) {
        SCOPED_TRACE(stated);
        TestVault t;
        t.makeFullVault();
        const Contents before = t.contents(kOld);
        {
            QFile container(t.boxes + "/00000002.safedepositbox");
            ASSERT_TRUE(container.open(QIODevice::ReadWrite));
            // The container states its plain size in the eight bytes from offset 4, low byte
            // first. Only these are overwritten, so the file's length and its encrypted data stay
            // as they were.
            ASSERT_TRUE(container.seek(4));
            char size[8];
            for (int i = 0; i < 8; ++i)
                size[i] = char(stated >> (8 * i));
            ASSERT_EQ(container.write(size, 8), 8);
        }
        const auto filesBefore = t.fileBytes();
        bool completed = true;
        EXPECT_EQ(VaultDatabase::changeDatabaseFile(t.path, kOld, kNew, {}, &completed), VaultDatabaseResultBoxNotReencrypted);
        EXPECT_FALSE(completed);
        EXPECT_EQ(t.fileBytes(), filesBefore);
        EXPECT_EQ(t.leftovers(), QStringList());
        EXPECT_EQ(t.opens(kOld), 0);
        // Compares the rows only; the altered container is covered by the byte comparison above,
        // as it no longer states its true size.
        EXPECT_EQ(t.contents(kOld), before);
    }
}

TEST(ChangePasswordTest, RowsOfEverySizeAndScatteredIdsAreEachSavedOnce)
{
    TestVault t;
    std::map<std::int64_t, QByteArray> storedBefore;
    {
        VaultDatabase database;
        ASSERT_EQ(database.openDatabase(t.path, kOld.toQString(), VaultDatabase::OpenMode::CreateIfMissing), 0);
        // Notes from none to many pages long, so that rows and their overflow pages are
        // rewritten while the read of the table goes on.
        for (int i = 0; i < 60; ++i) {
            auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeSecureNote);
            record->setTitle(QStringLiteral("note %1").arg(i));
            // The lengths jump about instead of growing steadily: 0 for i = 0, 37 for i = 1, 88837
            // for i = 49, then 92500 % 90001 = 2499 for i = 50. Small and large rows therefore lie
            // next to each other.
            record->setNote(QString(i * i * 37 % 90001, QChar(u'a' + i % 26)));
            record->setCategoryRowID(i % 3);
            ASSERT_TRUE(record->flush());
        }
        sqlite3 *db = database.sqlite3_db_handle();
        // Leaves gaps in the ids, so the change cannot count from 1 upwards. With ids 1 to 60 this
        // takes out 3, 10, 17 and so on up to 59, nine rows, and 51 remain.
        ASSERT_EQ(sqlite3_exec(db, "DELETE FROM record WHERE id % 7 = 3", nullptr, nullptr, nullptr), SQLITE_OK);
        const auto ids = VaultSQLIterator::iteratorWithQueryForSQLite(db, "record");
        for (std::uint32_t i = 0; i < ids.rowCount(); ++i) {
            VaultBytes blob;
            ASSERT_EQ(ReadDatabaseBlob(db, "packed_data", "record",
                                       CreateStringWithFormat("id='%lld'", (long long)ids.rowIDAtIndex(i)).c_str(), blob),
                      SQLITE_OK);
            // Copies the bytes, as `blob` is gone at the end of this pass.
            storedBefore[ids.rowIDAtIndex(i)] = QByteArray(reinterpret_cast<const char *>(blob.data()), qsizetype(blob.size()));
        }
    }
    const Contents before = t.contents(kOld);
    ASSERT_EQ(before.records.size(), storedBefore.size());
    const double start = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    int reports = 0;
    // ++reports > 0 holds on each call, so the callback counts and lets the change go on. A count
    // above the number of rows would mean that a row was visited again after its rewrite.
    EXPECT_EQ(VaultDatabase::changeDatabaseFile(t.path, kOld, kNew, [&](const QString &, float) { return ++reports > 0; }),
              VaultDatabaseResultOK);
    EXPECT_EQ(reports, int(before.categories.size() + before.records.size()));
    t.expectVaultUnder(kNew, kOld, before);
    const Contents after = t.contents(kNew);
    for (const auto &[id, date] : after.modified)
        EXPECT_GE(date, start - 1) << id;
    VaultDatabase database;
    ASSERT_EQ(database.openDatabase(t.path, kNew.toQString()), 0);
    for (const auto &[id, blob] : storedBefore) {
        VaultBytes now;
        ASSERT_EQ(ReadDatabaseBlob(database.sqlite3_db_handle(), "packed_data", "record",
                                   CreateStringWithFormat("id='%lld'", (long long)id).c_str(), now),
                  SQLITE_OK);
        // Only the date and the key change, so the stored length must stay the same while the
        // bytes differ.
        EXPECT_EQ(now.size(), std::size_t(blob.size())) << id;
        EXPECT_NE(QByteArray(reinterpret_cast<const char *>(now.data()), qsizetype(now.size())), blob) << id;
    }
}

// Only names of the form that addBox's callers use, eight digits and the suffix, are treated as
// containers. Other names are skipped without an error, unlike a missing container with a proper
// name, which makes the change fail. The rows holding such names are still re-encrypted.
TEST(ChangePasswordTest, ContainerNamesOfAnotherFormAreLeftAlone)
{
    TestVault t;
    t.makeSmallVault();
    const QString outside = t.home.path() + "/outside.safedepositbox";
    writeAll(outside, "not a container");
    {
        VaultDatabase database;
        ASSERT_EQ(database.openDatabase(t.path, kOld.toQString()), 0);
        for (const char *name : {"../../../outside.safedepositbox", "box.safedepositbox", "/etc/passwd"})
            t.addBoxItem(database, QString::fromUtf8(name));
    }
    const Contents before = t.contents(kOld);
    EXPECT_EQ(VaultDatabase::changeDatabaseFile(t.path, kOld, kNew), 0);
    EXPECT_EQ(readAll(outside), QByteArray("not a container"));
    t.expectVaultUnder(kNew, kOld, before);
}

TEST(ChangePasswordTest, RecoveryUndoesAnUncommittedChangeAndTidiesACommittedOne)
{
    TestVault t;
    t.makeFullVault({10, 20});
    const Contents before = t.contents(kOld);
    const auto filesBefore = t.fileBytes();
    const QString box0 = t.boxes + "/00000000.safedepositbox";

    EXPECT_EQ(VaultDatabase::recoverInterruptedPasswordChange(), VaultDatabase::PasswordChangeRecovery::NothingToDo);

    // A change cut off after its first container: the backup and the kept container are
    // there, the vault and the container are half new, the journal of the open transaction
    // lies beside the vault.
    ASSERT_TRUE(QFile::copy(t.path, t.path + ".bak"));
    ASSERT_TRUE(QFile::rename(box0, box0 + ".bak"));
    writeAll(box0, "re-encrypted");
    writeAll(t.boxes + "/00000001.safedepositbox.tmp", "half");
    // The journal does not belong to the vault that the backup restores. If it stayed beside the
    // restored file, SQLite would find it at the next open and could try to play it back, so
    // recovery must remove it.
    writeAll(t.path + "-journal", randomBytes(4096));
    writeAll(t.path, randomBytes(8192));
    writeAll(t.path + ".bak.tmp", "half a backup");
    EXPECT_EQ(VaultDatabase::recoverInterruptedPasswordChange(), VaultDatabase::PasswordChangeRecovery::RolledBack);
    EXPECT_EQ(t.fileBytes(), filesBefore);
    EXPECT_EQ(t.leftovers(), QStringList());
    t.expectVaultUnder(kOld, kNew, before);

    // A change that committed but was cut off before it dropped the old containers.
    ASSERT_EQ(VaultDatabase::changeDatabaseFile(t.path, kOld, kNew), 0);
    // Only a container's backup exists now, with no backup of the vault. That is what tells a
    // committed change from an open one: recovery must drop the old container and not put it back,
    // since the vault already has the new key.
    writeAll(box0 + ".bak", filesBefore.at("00000000.safedepositbox"));
    EXPECT_EQ(VaultDatabase::recoverInterruptedPasswordChange(), VaultDatabase::PasswordChangeRecovery::CleanedUp);
    EXPECT_EQ(t.leftovers(), QStringList());
    t.expectVaultUnder(kNew, kOld, before);
}

namespace {

// Where a kill lands: `pauseMicroseconds` after the child's report number `afterReports`
// (0: after the child was started), or nowhere (the change runs to its end).
struct KillPoint
{
    int afterReports = 0;
    qint64 pauseMicroseconds = 0;
    bool kill = true;
};

// A change run in a child process: its wait status, and for a run to the end the times (in
// microseconds from the start) of its first and last progress report and of its end.
struct ChildRun
{
    // Keeps -1 when the pipe or the child could not be made.
    int status = -1;
    qint64 firstReport = 0, lastReport = 0, end = 0;
};

// Runs a change in a child process that tells each progress report down a pipe, and kills
// the child at `point` unless it ended first.
ChildRun runChangeInChild(const TestVault &t, const KillPoint &point)
{
    ChildRun run;
    int fds[2];
    if (::pipe(fds) != 0)
        return run;
    // Started before the fork, so the times include the start of the child, just as the pauses of
    // a kill point do.
    QElapsedTimer sinceStart;
    sinceStart.start();
    const pid_t child = ::fork();
    if (child < 0)
        return run;
    // The child sends one byte per report and leaves through _exit, which skips destructors and
    // exit handlers. A normal exit would run the clean-up of objects copied from the parent,
    // including those for the temporary home that the parent still needs.
    if (child == 0) {
        ::close(fds[0]);
        const int result = VaultDatabase::changeDatabaseFile(t.path, kOld, kNew, [&](const QString &, float) {
            const char tick = 1;
            return ::write(fds[1], &tick, 1) == 1;
        });
        ::_exit(result == 0 ? 0 : 1);
    }
    ::close(fds[1]);
    char tick;
    int reports = 0;
    // Returns false when the child has ended: read() gives 0 once no write end is open, and for
    // that the parent has closed its own. With it open, this would wait for ever.
    const auto readReport = [&] {
        if (::read(fds[0], &tick, 1) != 1)
            return false;
        const qint64 now = sinceStart.nsecsElapsed() / 1000;
        if (reports++ == 0)
            run.firstReport = now;
        run.lastReport = now;
        return true;
    };
    if (point.kill) {
        // Waits for the wanted number of reports or for the end of the child, whichever comes
        // first. With afterReports 0 nothing is read. Reports that arrive during the pause stay in
        // the pipe's buffer, so the child is not held up.
        bool running = true;
        while (running && reports < point.afterReports)
            running = readReport();
        // The child may end by itself during the pause. The kill is then still aimed at the right
        // process, because its id is not reused before waitpid has collected it.
        if (point.pauseMicroseconds > 0)
            ::usleep(useconds_t(point.pauseMicroseconds));
        ::kill(child, SIGKILL);
    } else {
        // Reads to the end of the pipe, so the last successful read leaves the time of the last
        // report.
        while (readReport()) {
        }
    }
    ::waitpid(child, &run.status, 0);
    run.end = sinceStart.nsecsElapsed() / 1000;
    ::close(fds[0]);
    return run;
}

// The seed of the kill points: TL_KILL_TEST_SEED when set (to replay a failed run), else a
// new one.
quint32 killTestSeed()
{
    bool ok = false;
    // A variable that is unset or not a number leaves `ok` false, which gives a fresh seed. A
    // value of 0 is accepted as a seed.
    const quint32 fromEnvironment = qEnvironmentVariable("TL_KILL_TEST_SEED").toUInt(&ok);
    return ok ? fromEnvironment : QRandomGenerator::system()->generate();
}

} // namespace

TEST(ChangePasswordTest, KilledChangeAlwaysRecoversToOnePasswordAndEveryItem)
{
    // Two large containers lengthen the stretch in which files are re-encrypted, so that more of
    // the kill points fall inside it.
    const std::vector<int> boxSizes{300000, 1, 200000};
    const quint32 seed = killTestSeed();
    std::cout << "[   seed   ] TL_KILL_TEST_SEED=" << seed << std::endl;
    ::testing::Test::RecordProperty("TL_KILL_TEST_SEED", std::to_string(seed));
    SCOPED_TRACE("replay with TL_KILL_TEST_SEED=" + std::to_string(seed));
    QRandomGenerator random(seed);

    // One change run to its end measures the change's three stretches here: up to its first
    // report (the check of the current password and the backup), the reports (the rows and
    // containers), and after the last (commit, check, clean-up).
    ChildRun measured;
    int total = 0;
    {
        TestVault t;
        t.makeFullVault(boxSizes);
        const Contents before = t.contents(kOld);
        total = int(before.categories.size() + before.records.size());
        measured = runChangeInChild(t, KillPoint{0, 0, false});
        ASSERT_TRUE(WIFEXITED(measured.status) && WEXITSTATUS(measured.status) == 0);
        EXPECT_EQ(t.opens(kNew), VaultDatabaseResultOK);
    }
    // At least 1, so that the slices computed from it never have a length of zero.
    const qint64 length = std::max<qint64>(measured.end, 1);

    // Kill points spread over the measured length, one in each of `rounds - 3` equal slices,
    // each counted from the start of the stretch it falls in, so that it lands in that
    // stretch however fast this run is. Three more pin the ends of the stretches: a kill at
    // once, one right after the first report (the backup is whole), and a run to the end.
    const int rounds = 30;
    std::map<std::string, int> outcomes;
    for (int round = 0; round < rounds; ++round) {
        // Round 0 keeps the defaults: no reports waited for, no pause, so the kill comes as soon
        // as the child was started.
        KillPoint point;
        if (round == 1) {
            point = {1, 0, true};
        } else if (round == rounds - 1) {
            point.kill = false;
        } else if (round > 1) {
            // Rounds 2 to 28 cover 27 slices. Round 5 with a random 0.5 gives 3.5 / 27, about
            // 0.13, so a measured length of 270000 us puts the kill at about 35000 us. If the
            // first report came at 20000 us, the point becomes 15000 us after report 1.
            const double slice = (round - 2 + random.generateDouble()) / (rounds - 3);
            const qint64 at = qint64(slice * double(length));
            if (at < measured.firstReport)
                point = {0, at, true};
            else if (at < measured.lastReport)
                point = {1, at - measured.firstReport, true};
            else
                point = {total, at - measured.lastReport, true};
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ": after report " << point.afterReports << " + "
                                        << point.pauseMicroseconds << " us" << (point.kill ? "" : ", no kill"));
        TestVault t;
        t.makeFullVault(boxSizes);
        const Contents before = t.contents(kOld);
        const ChildRun run = runChangeInChild(t, point);
        // A child that finished before the kill is fine, but then it must have succeeded. An exit
        // with another code means that the change itself failed.
        ASSERT_TRUE(WIFSIGNALED(run.status) || (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0));

        // Runs before the first open, while the files are still just as the kill left them.
        const auto recovery = VaultDatabase::recoverInterruptedPasswordChange();
        EXPECT_NE(recovery, VaultDatabase::PasswordChangeRecovery::Failed);
        EXPECT_EQ(t.leftovers(), QStringList());
        const bool isNew = t.opens(kNew) == VaultDatabaseResultOK;
        EXPECT_NE(isNew, t.opens(kOld) == VaultDatabaseResultOK) << "exactly one password opens the vault";
        t.expectVaultUnder(isNew ? kNew : kOld, isNew ? kOld : kNew, before);
        // "Kept old" covers a kill so early that recovery had no vault to roll back, though it may
        // have tidied up a half-made backup.
        ++outcomes[isNew ? "committed"
                   : recovery == VaultDatabase::PasswordChangeRecovery::RolledBack ? "rolled back"
                                                                                    : "kept old"];
    }
    std::cout << "[ outcomes ] kept old " << outcomes["kept old"] << ", rolled back " << outcomes["rolled back"]
              << ", committed " << outcomes["committed"] << std::endl;
    // Without this the test could pass while all kills landed in the same stretch. Round 0, round
    // 1 and the last round aim at one outcome each, and the measured times in the message help to
    // see why one did not occur.
    for (const char *outcome : {"kept old", "rolled back", "committed"})
        EXPECT_GT(outcomes[outcome], 0) << outcome << " never came about; measured: first report "
                                        << measured.firstReport << " us, last " << measured.lastReport
                                        << " us, end " << measured.end << " us";
}
