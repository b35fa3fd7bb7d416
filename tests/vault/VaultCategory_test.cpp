/*
 * Checks how a category is packed and encrypted into its row, and what happens when that row is
 * read back. A category is written by flush or when the object is released, and read by the
 * constructor that takes a row id. The tests decrypt the stored row to compare its bytes, or
 * overwrite the row and expect the next load to raise. A load that fails throws one fixed message,
 * whatever was wrong with the row.
 */
#include "VaultFixture.h"
#include "VaultTestHelpers.h"

#include "vault/VaultCategory.h"

#include <stdexcept>

using VaultCategoryTest = VaultFixture;

// The plaintext is four bytes of flags, four bytes of colour, both with the low byte first, and
// then the name in UTF-8 with a zero byte. Bit 0 of the flags says that a name follows. An empty
// or null name clears the bit and stores nothing after the colour, so colour 3 without a name
// gives 00000000 03000000.
TEST_F(VaultCategoryTest, PackedLayout)
{
    const struct
    {
        QString name;
        std::uint32_t color;
        const char *plaintext;
    } cases[] = {
        {"Work", 0, "01000000" "00000000" "576f726b00"},
        {"", 3, "00000000" "03000000"},
        {QString(), 6, "00000000" "06000000"},
        {QString::fromUtf8("Caf\xc3\xa9"), 2, "01000000" "02000000" "436166c3a900"},
        {QString("ab") + QChar(0) + "cd", 1, "01000000" "01000000" "616200"},
        {QChar(0xFEFF) + QString("Work"), 4, "01000000" "04000000" "efbbbf576f726b00"},
    };
    for (const auto &c : cases) {
        std::int64_t rowID = 0;
        {
            auto category = VaultCategory::initNewCategoryWithDatabase(&database);
            category->setName(c.name);
            category->setColor(c.color);
            ASSERT_TRUE(category->flush());
            rowID = category->rowID();
            EXPECT_NE(rowID, 0);
        }
        EXPECT_EQ(hexOf(packedPlaintext("category", rowID)), c.plaintext) << c.name.toStdString();
        VaultCategory loaded(&database, rowID);
        // The stored name ends at the first zero character, so "ab", zero, "cd" comes back as "ab"
        // and the expected text is cut in the same way.
        EXPECT_EQ(loaded.name(), c.name.section(QChar(0), 0, 0));
        // A null QString compares equal to an empty one, so the comparison above cannot tell them
        // apart. A name saved as null comes back empty but not null.
        EXPECT_FALSE(loaded.name().isNull());
        EXPECT_EQ(loaded.color(), c.color);
        EXPECT_FALSE(loaded.isDirty());
    }
}

// Colours 0 to 6 are valid. A refused colour must leave the object clean, and so must setting the
// colour it already has, while setName marks it dirty even for the same text.
TEST_F(VaultCategoryTest, ColourAndNameSetters)
{
    auto category = VaultCategory::initNewCategoryWithDatabase(&database);
    ASSERT_TRUE(category->flush());
    EXPECT_FALSE(category->isDirty());
    for (std::uint32_t bad : {7u, 8u, 0xFFFFFFFFu}) {
        try {
            category->setColor(bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), "Category color passed to setColor: is not valid");
        }
    }
    EXPECT_FALSE(category->isDirty());
    category->setColor(0); // the current colour
    EXPECT_FALSE(category->isDirty());
    category->setColor(6);
    EXPECT_TRUE(category->isDirty());
    ASSERT_TRUE(category->flush());
    category->setName(category->name()); // the name always dirties
    EXPECT_TRUE(category->isDirty());
}

// Releasing the object saves it without a call to flush, but only when something changed.
TEST_F(VaultCategoryTest, ReleaseSavesOnlyWhatChanged)
{
    std::int64_t rowID = 0;
    const int before = sqlite3_total_changes(db());
    {
        auto category = VaultCategory::initNewCategoryWithDatabase(&database);
        category->setName("Travel");
        EXPECT_EQ(category->rowID(), 0);
        // The object has no row yet, so the id is worked out ahead: SQLite gives the new row the
        // highest id plus one.
        rowID = std::int64_t(integer("SELECT MAX(id) FROM category")) + 1;
    }
    // The total counts every row inserted, updated or deleted on the connection, so one more means
    // a single write on release.
    EXPECT_EQ(sqlite3_total_changes(db()), before + 1);
    EXPECT_EQ(VaultCategory(&database, rowID).name(), "Travel");

    const int loaded = sqlite3_total_changes(db());
    { VaultCategory unchanged(&database, rowID); }
    EXPECT_EQ(sqlite3_total_changes(db()), loaded);
    {
        VaultCategory changed(&database, rowID);
        changed.setColor(4);
    }
    EXPECT_EQ(VaultCategory(&database, rowID).color(), 4u);
    // The two default categories of a new vault plus "Travel"; changing the colour updated its row
    // and added none.
    EXPECT_EQ(integer("SELECT COUNT(*) FROM category"), 3);
}

TEST_F(VaultCategoryTest, UnreadableRowsRaise)
{
    auto category = VaultCategory::initNewCategoryWithDatabase(&database);
    category->setName("Spare");
    ASSERT_TRUE(category->flush());
    const std::int64_t rowID = category->rowID();

    const struct
    {
        const char *what;
        VaultBytes plaintext;
        const char *password;
    } damaged[] = {
        {"name without its zero byte", bytesFromHex("0100000000000000616263"), kPassword},
        {"flags claim a name that is not there", bytesFromHex("0100000000000000"), kPassword},
        {"short header", bytesFromHex("01000000"), kPassword},
        {"another key", bytesFromHex("00000000000000000000"), "someone else"},
    };
    for (const auto &d : damaged) {
        // Each case overwrites the same row, so only the stored bytes or the password differ
        // between the loads.
        storePacked("category", rowID, d.plaintext, d.password);
        try {
            VaultCategory loaded(&database, rowID);
            ADD_FAILURE() << d.what;
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "Error loading & unpacking database category.") << d.what;
        }
    }
    // The stored colour is taken as it is.
    storePacked("category", rowID, bytesFromHex("0000000009000000"));
    // setColor would refuse 9, so the range is checked on setting and not on loading.
    EXPECT_EQ(VaultCategory(&database, rowID).color(), 9u);

    for (std::int64_t missing : {std::int64_t(9999), std::int64_t(-1)}) {
        EXPECT_THROW(VaultCategory(&database, missing), std::runtime_error) << missing;
    }
}

TEST_F(VaultCategoryTest, StoredStreamsAtTheEdgesOfTheirLength)
{
    auto category = VaultCategory::initNewCategoryWithDatabase(&database);
    category->setName("Fifteen letters");
    ASSERT_TRUE(category->flush());
    const std::int64_t rowID = category->rowID();
    // With the object gone, nothing but storeStream writes this row from here on.
    category.reset();
    // Flags, colour and the name with its zero byte: 24 bytes, two whole blocks with the header.
    const VaultBytes plaintext = bytesFromHex("01000000" "00000000" "4669667465656e206c65747465727300");
    for (const StreamEdge &edge : streamLengthEdges(packedStream(plaintext))) {
        SCOPED_TRACE(edge.name);
        storeStream("category", rowID, edge.stream);
        if (edge.loads) {
            EXPECT_EQ(VaultCategory(&database, rowID).name(), "Fifteen letters");
            continue;
        }
        try {
            VaultCategory loaded(&database, rowID);
            ADD_FAILURE() << "loaded";
        } catch (const std::runtime_error &e) {
            EXPECT_STREQ(e.what(), "Error loading & unpacking database category.");
        }
    }
}

// Each call lacks the connection or at least one of the two cipher objects, and a missing one is
// enough to raise. This holds for loading a row as well as for starting a new category.
TEST_F(VaultCategoryTest, MissingConnectionOrCipherRaises)
{
    VaultDatabase closed;
    expectNilValues([&] { VaultCategory(&closed, 1); });
    expectNilValues([&] { VaultCategory::initNewCategoryWithDatabase(&closed); });
    expectNilValues([&] { VaultCategory::initNewCategoryWithDatabase(nullptr); });
    expectNilValues([&] { VaultCategory(db(), nullptr, database.crypto(), 1); });
    expectNilValues([&] { VaultCategory(db(), database.crypto(), nullptr, 0); });
    expectNilValues([&] { VaultCategory(nullptr, database.crypto(), database.crypto(), 0); });
}
