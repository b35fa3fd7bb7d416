/*
 * Tests how `VaultRecord` packs itself into a database row, when it saves and which rows it
 * refuses to load. Some tests save a record and compare the decrypted row with bytes built by
 * `Expected`; others store bytes of their own and load them through the constructor. Records often
 * live in inner blocks, because one that is dirty when destroyed saves itself, and the row is only
 * looked at afterwards. `rowID()` is read after a flush, since a record that was never stored has
 * the id 0. `kMemberBits` links string fields to their type and presence bit, and drives the round
 * trip over the types.
 */
#include "VaultFixture.h"
#include "VaultTestHelpers.h"

#include "support/FreedMemoryWatch.h"
#include "vault/VaultRecord.h"

#include <QDateTime>

#include <bit>
#include <chrono>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using F = VaultRecordField;

// Builds an expected packed record the way the layout describes it.
class Expected
{
public:
    // Appends the value low byte first whatever the machine's own byte order: 0x80000000 becomes
    // 00 00 00 80. Returning the object lets a record be written as one chain in packing order.
    Expected &u32(std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            bytes.push_back(std::uint8_t(v >> (8 * i)));
        return *this;
    }
    // Stores the bit pattern of the double, low byte first, so dates are compared exactly and not
    // through rounded text. 1.0 has the bits 0x3FF0000000000000 and ends in the bytes F0 3F.
    Expected &f64(double v)
    {
        const auto bits = std::bit_cast<std::uint64_t>(v);
        for (int i = 0; i < 8; ++i)
            bytes.push_back(std::uint8_t(bits >> (8 * i)));
        return *this;
    }
    // The `+ 1` takes the zero byte along, as that is what ends a packed string: "Bank" adds five
    // bytes. No length is stored in front.
    Expected &str(const char *utf8)
    {
        bytes.insert(bytes.end(), utf8, utf8 + std::strlen(utf8) + 1);
        return *this;
    }
    // Open to the tests, so that damaged records can be made by appending raw bytes that the
    // methods above would not produce.
    VaultBytes bytes;
};

// Every string member with its presence bit, as the layout table gives them.
struct MemberBit
{
    std::int32_t type;
    F field;
    int word; // 0 = flags, 1 = flags2
    std::uint32_t bit;
};
// Bits 0x1 and 0x2 of the first word belong to title and note, so members start at 0x4. The top
// bit, 0x80000000, says that a second word follows, which types 8 and 9 use for their members.
// Type 6 has no row because it has no string members, and a card's type and expiry have no bit
// because they are stored even when unset.
const MemberBit kMemberBits[] = {
    {0, F::PasswdUsername, 0, 0x4}, {0, F::PasswdPassword, 0, 0x8}, {0, F::PasswdURL, 0, 0x10},
    {1, F::CreditCardNumber, 0, 0x20}, {1, F::CreditCardMemberSince, 0, 0x40},
    {1, F::CreditCardName, 0, 0x80}, {1, F::CreditCardPIN, 0, 0x100},
    {1, F::CreditCardCustServicePhoneNumber, 0, 0x200},
    {1, F::CreditCardCustServiceIntlPhoneNumber, 0, 0x400}, {1, F::CreditCardBank, 0, 0x800},
    {2, F::CallingCardAccessPhoneNumber, 0, 0x1000}, {2, F::CallingCardPIN, 0, 0x2000},
    {3, F::FreqFlyerProgramName, 0, 0x4000}, {3, F::FreqFlyerName, 0, 0x8000},
    {3, F::FreqFlyerNumber, 0, 0x10000}, {3, F::FreqFlyerExpiry, 0, 0x20000},
    {4, F::InsurancePolicyNumber, 0, 0x40000}, {4, F::InsuranceGroupNumber, 0, 0x80000},
    {4, F::InsuranceInsured, 0, 0x100000}, {4, F::InsurancePhoneNumber, 0, 0x200000},
    {4, F::InsuranceExpiry, 0, 0x400000},
    {5, F::BankAcctNumber, 0, 0x800000}, {5, F::BankAcctPIN, 0, 0x1000000},
    {5, F::BankAcctName, 0, 0x2000000}, {5, F::BankAcctBranch, 0, 0x4000000},
    {5, F::BankAcctPhoneNumber, 0, 0x8000000},
    {7, F::SafeDepositBoxFilename, 0, 0x10000000},
    {8, F::SerialNumProductName, 1, 0x1}, {8, F::SerialNumOwnerName, 1, 0x2},
    {8, F::SerialNumEmail, 1, 0x4}, {8, F::SerialNumOrganization, 1, 0x8},
    {8, F::SerialNumSerial, 1, 0x10},
    {9, F::WirelessKeySecurity, 1, 0x20}, {9, F::WirelessKeySSID, 1, 0x40},
    {9, F::WirelessKeyKey, 1, 0x80},
};

// Puts the field's number into the text, so two members stored in each other's place would be
// noticed. The last two characters take two and three bytes in UTF-8, which also tests the
// encoding.
QString valueFor(F field)
{
    return QString::fromUtf8("v%1 \xc3\xa9\xe2\x82\xac").arg(int(field));
}

// Blanks the one part of a row that a new save is expected to change. The date comes after flags,
// type, colour and creation date, 4 + 4 + 4 + 8 = 20 bytes, or 24 when the top flag bit announces
// a second flags word. The row is taken by value, so the caller's bytes stay as they are; it must
// hold a complete header, as its length is not checked.
std::string hexOfRecordWithoutModifiedDate(VaultBytes packed)
{
    const std::size_t modified = (le32At(packed, 0) & 0x80000000u) ? 24 : 20;
    std::fill_n(packed.begin() + std::ptrdiff_t(modified), 8, 0);
    return hexOf(packed);
}

} // namespace

using VaultRecordTest = VaultFixture;

TEST_F(VaultRecordTest, PackedLayoutByteByByte)
{
    struct Case
    {
        const char *what;
        std::int32_t type;
        void (*fill)(VaultRecord &);
        Expected (*expected)(const VaultRecord &);
    };
    // Builds the header for types with a single flags word. Both dates are read from the record,
    // so it has to be called after the flush, which sets the modified date that was stored.
    const auto header = [](std::uint32_t flags, const VaultRecord &r) {
        Expected e;
        e.u32(flags).u32(std::uint32_t(r.recordType())).u32(std::uint32_t(r.color()));
        return e.f64(r.creationDate()).f64(r.modifiedDate());
    };
    // The cases hold plain function pointers, and a lambda converts to one only if it captures
    // nothing. A static pointer can be used without a capture. It points to a local, so it is good
    // only while this test runs.
    static decltype(header) *h = nullptr;
    h = &header;
    const Case cases[] = {
        {"password with a title", 0, [](VaultRecord &r) { r.setTitle("Bank"); },
         [](const VaultRecord &r) { return (*h)(0x1, r).str("Bank"); }},
        {"empty secure note", 6, [](VaultRecord &) {},
         [](const VaultRecord &r) { return (*h)(0, r); }},
        {"empty credit card keeps its fixed values", 1, [](VaultRecord &) {},
         [](const VaultRecord &r) { return (*h)(0, r).u32(0).u32(0).u32(0); }},
        {"credit card",
         1,
         [](VaultRecord &r) {
             r.setColor(3);
             r.setNote("n");
             r.setCreditCardType(2);
             r.setCreditCardNumber("4111");
             r.setCreditCardExpiryMonth(12);
             r.setCreditCardExpiryYear(2030);
             r.setCreditCardBank("B");
         },
         [](const VaultRecord &r) {
             // The flags are 0x822: note, number and bank. The three fixed values have no bit and
             // stand between the strings, the card type before the number and month and year after
             // it.
             return (*h)(0x2 | 0x20 | 0x800, r).str("n").u32(2).str("4111").u32(12).u32(2030).str("B");
         }},
        {"serial number with a serial", 8, [](VaultRecord &r) { r.setSerialNumSerial("ABC"); },
         [](const VaultRecord &r) {
             Expected e;
             // Written out by hand because the second flags word stands between the first one and
             // the type, where `header` has no place for it. The serial's own bit, 0x10, is in
             // that second word.
             e.u32(0x80000000u).u32(0x10).u32(8).u32(0).f64(r.creationDate()).f64(r.modifiedDate());
             return e.str("ABC");
         }},
        {"serial number without members", 8, [](VaultRecord &r) { r.setTitle("S"); },
         [](const VaultRecord &r) { return (*h)(0x1, r).str("S"); }},
        {"wireless key",
         9,
         [](VaultRecord &r) {
             r.setWirelessKeySecurity("WPA2");
             r.setWirelessKeyKey("k");
         },
         [](const VaultRecord &r) {
             Expected e;
             // The second word is 0xA0, for security and key. The network name was not set, so it
             // has no bit and leaves no empty string between the two.
             e.u32(0x80000000u).u32(0x20 | 0x80).u32(9).u32(0).f64(r.creationDate()).f64(r.modifiedDate());
             return e.str("WPA2").str("k");
         }},
        {"password members in order",
         0,
         [](VaultRecord &r) {
             // Set in the reverse of packing order. The row must still hold title, user name and
             // URL in that order, with the flags 0x15.
             r.setPasswdURL("u");
             r.setPasswdUsername("me");
             r.setTitle("t");
         },
         [](const VaultRecord &r) { return (*h)(0x1 | 0x4 | 0x10, r).str("t").str("me").str("u"); }},
        {"unknown type keeps header, title and note", 42,
         [](VaultRecord &r) { r.setNote("x"); },
         [](const VaultRecord &r) { return (*h)(0x2, r).str("x"); }},
    };
    for (const Case &c : cases) {
        auto record = VaultRecord::initNewRecordWithDatabase(&database, c.type);
        c.fill(*record);
        ASSERT_TRUE(record->flush()) << c.what;
        const VaultBytes packed = packedPlaintext("record", record->rowID());
        // The expected bytes are made only now, after the flush, so that they carry the same
        // modified date as the row. As hex text, a mismatch shows which bytes differ.
        EXPECT_EQ(hexOf(packed), hexOf(c.expected(*record).bytes)) << c.what;
    }
}

TEST_F(VaultRecordTest, AllTenTypesRoundTrip)
{
    for (std::int32_t type = 0; type <= 9; ++type) {
        std::int64_t rowID = 0;
        double created = 0;
        // Starts with the bits of title and note, which every type gets here; the loop below adds
        // those of the type's own members.
        std::uint32_t expectedFlags[2] = {0x1 | 0x2, 0};
        {
            auto record = VaultRecord::initNewRecordWithDatabase(&database, type);
            EXPECT_EQ(record->recordType(), type);
            EXPECT_TRUE(record->isDirty());
            record->setTitle(QString("Title %1").arg(type));
            record->setNote("Line one\nline two");
            // Runs from 10 down to 1 over the types, so it is never 0, the colour of a record that
            // was given none.
            record->setColor(10 - type);
            record->setCategoryRowID(type % 3);
            for (const MemberBit &m : kMemberBits) {
                if (m.type == type) {
                    record->setStringField(m.field, valueFor(m.field));
                    expectedFlags[m.word] |= m.bit;
                }
            }
            if (type == VaultRecordTypeCreditCard) {
                record->setCreditCardType(4);
                record->setCreditCardExpiryMonth(7);
                record->setCreditCardExpiryYear(2031);
            }
            // Read before the flush, so the later comparison also shows that saving leaves the
            // creation date alone.
            created = record->creationDate();
            ASSERT_TRUE(record->flush());
            rowID = record->rowID();
        }
        // The top bit is expected only if the second word is in use. Type 8 sets all five of its
        // members, giving 0x1F there and 0x80000003 in the first word.
        if (expectedFlags[1])
            expectedFlags[0] |= 0x80000000u;
        const VaultBytes packed = packedPlaintext("record", rowID);
        EXPECT_EQ(le32At(packed, 0), expectedFlags[0]) << type;
        if (expectedFlags[1])
            EXPECT_EQ(le32At(packed, 4), expectedFlags[1]) << type;

        VaultRecord loaded(&database, rowID);
        EXPECT_FALSE(loaded.isDirty());
        // Loading decrypts into the cipher object's output stream, which outlives the record, so
        // it must be empty again once the constructor returns.
        EXPECT_FALSE(database.crypto()->outputStream().size()) << "plaintext left behind";
        EXPECT_EQ(loaded.recordType(), type);
        EXPECT_EQ(loaded.title(), QString("Title %1").arg(type));
        EXPECT_EQ(loaded.note(), "Line one\nline two");
        EXPECT_EQ(loaded.color(), 10 - type);
        EXPECT_EQ(loaded.categoryRowID(), type % 3);
        EXPECT_EQ(loaded.creationDate(), created);
        EXPECT_GE(loaded.modifiedDate(), created);
        // Goes through the members of the other types too: those must read as empty, not as some
        // value that belongs to this type.
        for (const MemberBit &m : kMemberBits)
            EXPECT_EQ(loaded.stringField(m.field), m.type == type ? valueFor(m.field) : QString(""))
                << type << " field " << int(m.field);
        // Records that are not cards answer -1 for the card type, since 0 is a real one, and 0 for
        // month and year.
        EXPECT_EQ(loaded.creditCardType(), type == 1 ? 4 : -1);
        EXPECT_EQ(loaded.creditCardExpiryMonth(), type == 1 ? 7u : 0u);
        EXPECT_EQ(loaded.creditCardExpiryYear(), type == 1 ? 2031u : 0u);
    }
    // The named accessors reach the same members.
    auto card = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeCreditCard);
    card->setCreditCardCustServiceIntlPhoneNumber("+1");
    EXPECT_EQ(card->stringField(F::CreditCardCustServiceIntlPhoneNumber), "+1");
    auto wifi = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeWirelessKey);
    wifi->setStringField(F::WirelessKeySSID, "home");
    EXPECT_EQ(wifi->wirelessKeySSID(), "home");
}

TEST_F(VaultRecordTest, StringsComeBackExactlyAsStored)
{
    // U+FEFF at the start of a text is also the byte-order mark, which a decoder may drop. Here it
    // is part of the user's text and has to survive, be it alone, doubled, in the middle or at the
    // end.
    const QChar mark(0xFEFF);
    const QString texts[] = {
        mark + QString("Bank"),
        QString(mark),
        QString(mark) + mark + QString::fromUtf8("caf\xc3\xa9"),
        QString("a") + mark + "b",
        QString::fromUtf8("\xef\xbf\xbe\xf0\x9f\x94\x91 end") + mark,
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        std::int64_t rowID = 0;
        {
            auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypePassword);
            record->setTitle(text);
            record->setNote(text);
            record->setPasswdPassword(text);
            ASSERT_TRUE(record->flush());
            rowID = record->rowID();
        }
        VaultRecord loaded(&database, rowID);
        EXPECT_EQ(loaded.title(), text);
        EXPECT_EQ(loaded.note(), text);
        EXPECT_EQ(loaded.passwdPassword(), text);
        // Nothing was changed, so without this the flush would write nothing. With it the loaded
        // strings are packed again, and a character lost in that second pass would show.
        loaded.setDirty(true);
        ASSERT_TRUE(loaded.flush());
        EXPECT_EQ(VaultRecord(&database, rowID).title(), text) << "a second save keeps it too";
    }
}

TEST_F(VaultRecordTest, SettersOfAnotherTypeAndUnchangedValues)
{
    auto card = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeCreditCard);
    // A new record starts out dirty. Saving it first means that a dirty flag seen below can only
    // come from the setter under test.
    ASSERT_TRUE(card->flush());
    // Members of another type are ignored: nothing is kept and the record stays clean.
    card->setPasswdUsername("someone");
    card->setWirelessKeyKey("k");
    EXPECT_FALSE(card->isDirty());
    EXPECT_EQ(card->passwdUsername(), "");
    // 5 and -1 are refused as out of range; 4 is still accepted, as the round trip above shows.
    for (std::int32_t ignored : {5, -1, 0}) { // 0 is the current type
        card->setCreditCardType(ignored);
        EXPECT_FALSE(card->isDirty()) << ignored;
    }
    // Zero is what an unset month and year already hold, so these calls change nothing. The number
    // setters compare before they mark the record dirty.
    card->setCreditCardExpiryMonth(0);
    card->setCreditCardExpiryYear(0);
    EXPECT_FALSE(card->isDirty());
    card->setCreditCardExpiryMonth(13); // no range check
    EXPECT_TRUE(card->isDirty());
    EXPECT_EQ(card->creditCardExpiryMonth(), 13u);

    auto password = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypePassword);
    ASSERT_TRUE(password->flush());
    EXPECT_EQ(password->creditCardType(), -1);
    password->setCreditCardType(1);
    password->setCreditCardExpiryYear(2030);
    EXPECT_FALSE(password->isDirty());
    EXPECT_EQ(password->creditCardExpiryYear(), 0u);
    // Unlike the number setters, this one marks the record dirty even when the text is the same,
    // so the next flush or release writes the row.
    password->setPasswdPassword(password->passwdPassword()); // unchanged, still dirty
    EXPECT_TRUE(password->isDirty());
}

TEST_F(VaultRecordTest, EmptyValueRemovesTheMember)
{
    std::int64_t rowID = 0;
    {
        auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypePassword);
        record->setTitle("kept");
        record->setPasswdUsername("user");
        record->setPasswdPassword("secret");
        record->flush();
        rowID = record->rowID();
    }
    {
        VaultRecord record(&database, rowID);
        // An empty string and a null one are treated alike: both leave the member out of the row.
        // There is no flush here; the release at the end of the block saves the change.
        record.setPasswdPassword("");
        record.setNote(QString());
    }
    // 0x5 is title and user name. The password's 0x8 is gone, and the note's 0x2 was not added by
    // setting it to null.
    EXPECT_EQ(le32At(packedPlaintext("record", rowID), 0), 0x1u | 0x4u);
    VaultRecord reloaded(&database, rowID);
    EXPECT_EQ(reloaded.passwdPassword(), "");
    EXPECT_EQ(reloaded.passwdUsername(), "user");
    EXPECT_EQ(reloaded.title(), "kept");
}

TEST_F(VaultRecordTest, ResaveChangesOnlyTheModifiedDate)
{
    std::int64_t rowID = 0;
    {
        auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeBankAccount);
        record->setBankAcctNumber("12-34");
        record->flush();
        rowID = record->rowID();
    }
    const VaultBytes before = packedPlaintext("record", rowID);
    // SQLite counts the rows changed since the connection was opened, so an equal count before and
    // after proves that no write took place, not even one with the same contents.
    const int changes = sqlite3_total_changes(db());
    { VaultRecord untouched(&database, rowID); }
    EXPECT_EQ(sqlite3_total_changes(db()), changes) << "a clean release writes nothing";
    EXPECT_EQ(packedPlaintext("record", rowID), before);

    double modified = 0;
    {
        VaultRecord record(&database, rowID);
        // Forces a save with no change in content, which leaves the modified date as the only
        // possible difference.
        record.setDirty(true);
        ASSERT_TRUE(record.flush());
        modified = record.modifiedDate();
    }
    const VaultBytes after = packedPlaintext("record", rowID);
    EXPECT_EQ(hexOfRecordWithoutModifiedDate(after), hexOfRecordWithoutModifiedDate(before));
    double stored = 0;
    // A bank account has one flags word, so the modified date starts at byte 20. Copying the bytes
    // avoids reading a double from an address that may not be aligned.
    std::memcpy(&stored, after.data() + 20, 8);
    EXPECT_EQ(stored, modified);
    // Still a single row: the second save updated it and did not insert another.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM record"), 1);
}

TEST_F(VaultRecordTest, ASaveALittleLaterStoresAStrictlyLaterModifiedDate)
{
    struct Case
    {
        const char *what;
        void (*save)(VaultDatabase &, std::int64_t rowID);
    };
    const Case cases[] = {
        {"flushed after setDirty", [](VaultDatabase &d, std::int64_t id) {
             VaultRecord record(&d, id);
             record.setDirty(true);
             // This flush leaves the record clean, so its release does not save a second time with
             // a later date.
             record.flush();
         }},
        {"released after a change", [](VaultDatabase &d, std::int64_t id) { VaultRecord(&d, id).setNote("later"); }},
    };
    for (const Case &c : cases) {
        std::int64_t rowID = 0;
        double created = 0;
        {
            auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeSecureNote);
            ASSERT_TRUE(record->flush());
            rowID = record->rowID();
            created = record->creationDate();
        }
        const double first = VaultRecord(&database, rowID).modifiedDate();
        // A little later: the clock moves past the first stamp.
        const qint64 firstMs = qint64(std::ceil(first * 1000.0));
        while (QDateTime::currentMSecsSinceEpoch() <= firstMs)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        const double beforeSave = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
        c.save(database, rowID);
        const VaultRecord stored(&database, rowID);
        EXPECT_GT(stored.modifiedDate(), first) << c.what;
        // Equality is allowed here, as the save may fall in the same millisecond in which the
        // clock was read.
        EXPECT_GE(stored.modifiedDate(), beforeSave) << c.what;
        EXPECT_EQ(stored.creationDate(), created) << c.what;
    }
}

TEST_F(VaultRecordTest, ReleaseWhileDirtySavesAndADeletedRowIsInsertedAgain)
{
    std::int64_t rowID = 0;
    {
        auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeSecureNote);
        record->setNote("written on release");
        ASSERT_TRUE(record->flush());
        rowID = record->rowID();
        // Changed after the flush and not flushed again, so only the release can bring this text
        // into the row.
        record->setNote("changed before release");
    }
    EXPECT_EQ(VaultRecord(&database, rowID).note(), "changed before release");

    // Takes a higher id than the first row. If the deleted row came back under its old id, the
    // comparison with this one would show it.
    auto later = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeSecureNote);
    ASSERT_TRUE(later->flush());
    VaultRecord record(&database, rowID);
    // Deleted behind the back of a record that is already loaded and still holds the old id. Its
    // next save finds no row to update and must insert one.
    exec(CreateStringWithFormat("DELETE FROM record WHERE id='%lld'", (long long)rowID));
    record.setTitle("back");
    ASSERT_TRUE(record.flush());
    EXPECT_GT(record.rowID(), later->rowID());
    EXPECT_EQ(VaultRecord(&database, record.rowID()).title(), "back");
    // The row of `later` and the inserted one; the first row is gone.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM record"), 2);
}

TEST_F(VaultRecordTest, FailedSaveIsReportedToFlushOnly)
{
    auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypePassword);
    record->setTitle("lost");
    // Without its table the insert must fail, while the connection itself still works.
    exec("DROP TABLE record");
    EXPECT_FALSE(record->flush());
    // A failed save clears the dirty flag as well, so neither a second flush nor the release tries
    // again. The text stays in memory, and the row id stays 0 because nothing was stored.
    EXPECT_FALSE(record->isDirty());
    EXPECT_EQ(record->rowID(), 0);
    EXPECT_EQ(record->title(), "lost");
    EXPECT_TRUE(record->flush()); // nothing left to save
}

TEST_F(VaultRecordTest, UnreadableRowsRaise)
{
    auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypePassword);
    record->setTitle("x");
    ASSERT_TRUE(record->flush());
    const std::int64_t rowID = record->rowID();
    record.reset();

    // A header of 28 bytes with colour 0 and the fixed dates 1 and 2, for rows that are written
    // without a record.
    const auto header = [](std::uint32_t flags, std::int32_t type) {
        Expected e;
        return e.u32(flags).u32(std::uint32_t(type)).u32(0).f64(1).f64(2);
    };
    // Each entry breaks one rule of the layout. The 27 zero bytes are one short of a header, and
    // the card has the first of its three fixed values but not the other two. The last entry is a
    // sound record encrypted with a different password, so there it is the key that does not fit.
    const struct
    {
        const char *what;
        VaultBytes plaintext;
        const char *password;
    } damaged[] = {
        {"last string lacks its zero byte", [&] { auto e = header(0x1, 0); e.bytes.push_back('a'); return e.bytes; }(), kPassword},
        {"flags claim a member that is not there", header(0x1 | 0x4, 0).str("t").bytes, kPassword},
        {"credit card without its fixed values", header(0, 1).u32(2).bytes, kPassword},
        {"flags2 missing", [] { VaultBytes b(4, 0); b[3] = 0x80; return b; }(), kPassword},
        {"header cut short", VaultBytes(27, 0), kPassword},
        {"another key", header(0, 6).bytes, "not the vault password"},
    };
    for (const auto &d : damaged) {
        // Overwrites the same row each time, so an entry does not depend on those before it.
        storePacked("record", rowID, d.plaintext, d.password);
        try {
            VaultRecord loaded(&database, rowID);
            ADD_FAILURE() << d.what;
        } catch (const std::runtime_error &e) {
            // Whatever the cause, the caller gets the same message and cannot tell a wrong key
            // from a damaged row.
            EXPECT_STREQ(e.what(), "Error loading & unpacking database record.") << d.what;
        }
    }
    // Four raw bytes in place of an encrypted stream, so loading fails before there is any record
    // to unpack.
    exec(CreateStringWithFormat("UPDATE record SET packed_data=x'00112233' WHERE id='%lld'", (long long)rowID));
    EXPECT_THROW(VaultRecord(&database, rowID), std::runtime_error);
    EXPECT_THROW(VaultRecord(&database, 4242), std::runtime_error);

    // Invalid UTF-8 in one member loads that member as none.
    Expected valid = header(0x1 | 0x4, 0);
    valid.str("title");
    // An "a", a byte that UTF-8 never uses, and the closing zero. The layout is intact, so unlike
    // the rows above this one loads, and the title in front of the bad member is kept.
    valid.bytes.insert(valid.bytes.end(), {0x61, 0xff, 0x00});
    storePacked("record", rowID, valid.bytes);
    VaultRecord loaded(&database, rowID);
    EXPECT_EQ(loaded.title(), "title");
    EXPECT_EQ(loaded.passwdUsername(), "");
}

TEST_F(VaultRecordTest, StoredStreamsAtTheEdgesOfTheirLength)
{
    auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypeSecureNote);
    ASSERT_TRUE(record->flush());
    const std::int64_t rowID = record->rowID();
    record.reset();
    // A note with a title of 11 letters: 28 bytes of header and 12 of title with its zero
    // byte, three whole blocks with the stream's header.
    Expected plain;
    plain.u32(0x1).u32(std::uint32_t(VaultRecordTypeSecureNote)).u32(0).f64(1).f64(2).str("eleven char");
    // Guards the sum above, 28 + 12. With another length the stream would no longer end on a block
    // boundary, and the edge cases would test something else.
    ASSERT_EQ(plain.bytes.size(), 40u);
    // Each edge is a variant of one sound stream and says itself whether it should load. Those
    // that should must give the full title, and the others the usual loading error.
    for (const StreamEdge &edge : streamLengthEdges(packedStream(plain.bytes))) {
        SCOPED_TRACE(edge.name);
        storeStream("record", rowID, edge.stream);
        if (edge.loads) {
            EXPECT_EQ(VaultRecord(&database, rowID).title(), "eleven char");
            continue;
        }
        try {
            VaultRecord loaded(&database, rowID);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "Error loading & unpacking database record.");
        }
    }
}

TEST_F(VaultRecordTest, MissingConnectionOrCipherRaises)
{
    // Never opened, so it has neither a connection nor a cipher to hand to a record.
    VaultDatabase closed;
    expectNilValues([&] { VaultRecord(&closed, 1); });
    expectNilValues([&] { VaultRecord::initNewRecordWithDatabase(&closed, 0); });
    // Connection and saving cipher are both present here, so it is the missing cipher for loading
    // that raises. The next call has both ciphers and lacks the connection.
    expectNilValues([&] { VaultRecord(db(), nullptr, database.crypto(), 1); });
    expectNilValues([&] { VaultRecord::initNewRecordWithSQLite(nullptr, database.crypto(), database.crypto(), 0); });
}

TEST_F(VaultRecordTest, TwoCipherObjectsLoadWithOneAndSaveWithTheOther)
{
    std::int64_t rowID = 0;
    {
        auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypePassword);
        record->setPasswdPassword("p");
        record->flush();
        rowID = record->rowID();
    }
    // Declared outside the block below, because the record there gets only a plain pointer to it
    // and needs it when it saves.
    auto newKey = NewCryptoObjectWithPassword("new password");
    {
        // The first cipher object decrypts the row and the second encrypts it on saving, which
        // moves a row to a new key in one load and one flush.
        VaultRecord record(db(), database.crypto(), newKey.get(), rowID);
        // The content is the same as before, so the record is clean and has to be marked, or the
        // flush would leave the row under the old key.
        record.setDirty(true);
        ASSERT_TRUE(record.flush());
    }
    // The old key no longer opens the row, which proves that it was encrypted anew. Loading it
    // with the new key then shows that the content came through.
    EXPECT_THROW(VaultRecord(&database, rowID), std::runtime_error);
    VaultRecord reencrypted(db(), newKey.get(), newKey.get(), rowID);
    EXPECT_EQ(reencrypted.passwdPassword(), "p");
}

TEST_F(VaultRecordTest, TheDecryptedRowIsWipedBeforeItsMemoryIsFreed)
{
    std::int64_t rowID = 0;
    {
        auto record = VaultRecord::initNewRecordWithDatabase(&database, VaultRecordTypePassword);
        record->setTitle("bank");
        record->setPasswdPassword("correct horse battery staple");
        record->flush();
        rowID = record->rowID();
    }
    // A cipher object whose output already holds a larger block: the row is decrypted into
    // that block, whose address is known before the load.
    auto reader = NewCryptoObjectWithPassword(kPassword);
    // Far larger than the row, which packs to 62 bytes: 28 of header, 5 for the title and 29 for
    // the password, each with its zero byte. Decrypting it therefore needs no bigger block, and
    // the watched address stays the right one.
    const VaultBytes filler(4096, 0x5A);
    ASSERT_EQ(reader->packAndEncryptStream(filler.data(), filler.size()), 0);
    FreedMemoryWatch watch(reader->outputStream().data(), 64);
    VaultRecord record(db(), reader.get(), reader.get(), rowID);
    // The record has its own copy of the text, so wiping the decrypted row does not touch it.
    EXPECT_EQ(record.passwdPassword(), "correct horse battery staple");
    // Stops the test if the block is still in use, since the bytes read next are those recorded at
    // the moment it was freed.
    ASSERT_TRUE(watch.freed());
    const std::vector<std::uint8_t> freed = watch.bytesWhenFreed();
    EXPECT_TRUE(watch.wipedWhenFreed()) << hexOf(freed.data(), freed.size());
}
