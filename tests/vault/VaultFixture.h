#pragma once

#include "support/TempHome.h"
#include "vault/NewCryptoObjectWithPassword.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultDatabaseHelpers.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>
#include <vector>

// A fresh home with a new vault created in its standard place and open.
class VaultFixture : public ::testing::Test
{
protected:
    static constexpr const char *kPassword = "fixture password";

    void SetUp() override
    {
        ASSERT_EQ(VaultDatabase::createDirectoryForDatabaseIfNotExist(), Paths::FolderResult::Ready);
        path = VaultDatabase::pathForDatabaseFile();
        ASSERT_EQ(database.openDatabase(path, QString::fromUtf8(kPassword),
                                        VaultDatabase::OpenMode::CreateIfMissing),
                  0);
    }

    sqlite3 *db() const { return database.sqlite3_db_handle(); }

    std::int64_t integer(const std::string &sql) const
    {
        std::int64_t value = -1;
        EXPECT_EQ(QueryDatabaseInteger(db(), sql, value), SQLITE_OK) << sql;
        return value;
    }

    void exec(const std::string &sql) const
    {
        ASSERT_EQ(sqlite3_exec(db(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    }

    // The decrypted packed plaintext of a row's blob.
    VaultBytes packedPlaintext(const char *table, std::int64_t rowID) const
    {
        VaultBytes stream;
        const std::string condition = CreateStringWithFormat("id='%lld'", (long long)rowID);
        EXPECT_EQ(ReadDatabaseBlob(db(), "packed_data", table, condition.c_str(), stream), 0);
        auto reader = NewCryptoObjectWithPassword(kPassword);
        EXPECT_EQ(reader->decryptAndUnpackStream(stream.data(), stream.size()), 0);
        return reader->outputStream();
    }

    // `plaintext` packed with `password`.
    static VaultBytes packedStream(const VaultBytes &plaintext, const char *password = kPassword)
    {
        auto writer = NewCryptoObjectWithPassword(password);
        EXPECT_EQ(writer->packAndEncryptStream(plaintext.data(), plaintext.size()), 0);
        return writer->outputStream();
    }

    // Stores `stream` as the row's blob, as it is.
    void storeStream(const char *table, std::int64_t rowID, const VaultBytes &stream) const
    {
        ASSERT_EQ(ExecuteDatabaseStatementWithBlob(
                      db(),
                      CreateStringWithFormat("UPDATE %s SET packed_data=? WHERE id='%lld'", table,
                                             (long long)rowID),
                      stream.data(), stream.size()),
                  SQLITE_OK);
    }

    // Stores `plaintext` packed with `password` as the row's blob.
    void storePacked(const char *table, std::int64_t rowID, const VaultBytes &plaintext,
                     const char *password = kPassword) const
    {
        storeStream(table, rowID, packedStream(plaintext, password));
    }

    // Streams at the edges of the reader's length check, made from `whole`, a stream of the
    // vault's key whose plaintext fills its last block to the end: `whole` itself, which
    // loads, and forms one byte or one block shorter than their header needs, or whose
    // header states one byte more or a length near 2^32, which do not.
    struct StreamEdge
    {
        const char *name;
        VaultBytes stream;
        bool loads;
    };
    static std::vector<StreamEdge> streamLengthEdges(const VaultBytes &whole)
    {
        auto key = NewCryptoObjectWithPassword(kPassword);
        VaultBytes block0(whole.begin(), whole.begin() + 16);
        key->decryptBuffer(block0.data(), 1);
        const std::uint32_t n = std::uint32_t(block0[4]) | std::uint32_t(block0[5]) << 8
                                | std::uint32_t(block0[6]) << 16 | std::uint32_t(block0[7]) << 24;
        EXPECT_EQ((n + 8) % 16, 0u) << "the plaintext must fill its last block";
        const auto stating = [&](std::uint32_t length) {
            VaultBytes stream = whole;
            VaultBytes header = block0;
            for (int i = 0; i < 4; ++i)
                header[4 + i] = std::uint8_t(length >> (8 * i));
            key->encryptBuffer(header.data(), 1);
            std::copy(header.begin(), header.end(), stream.begin());
            return stream;
        };
        return {
            {"exactly enough blocks", whole, true},
            {"one byte short", VaultBytes(whole.begin(), whole.end() - 1), false},
            {"one block short", VaultBytes(whole.begin(), whole.end() - 16), false},
            {"the header states one byte more", stating(n + 1), false},
            {"the header states 2^32 - 1 bytes", stating(0xFFFFFFFFu), false},
            {"the header states 2^32 - 23 bytes", stating(0xFFFFFFE9u), false},
            {"the header states 2^31 bytes", stating(0x80000000u), false},
        };
    }

    // Expects `make` to raise std::invalid_argument("nil values not allowed").
    template <typename Make> static void expectNilValues(const Make &make)
    {
        try {
            make();
            ADD_FAILURE() << "no exception";
        } catch (const std::invalid_argument &e) {
            EXPECT_STREQ(e.what(), "nil values not allowed");
        }
    }

    TempHome home;
    VaultDatabase database;
    QString path;
};
