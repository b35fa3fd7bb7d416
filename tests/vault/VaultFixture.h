#pragma once

#include "support/TempHome.h"
#include "vault/NewCryptoObjectWithPassword.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultDatabaseHelpers.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <stdexcept>
#include <string>

// A fresh home with a new vault created in its standard place and open.
class VaultFixture : public ::testing::Test
{
protected:
    static constexpr const char *kPassword = "fixture password";

    void SetUp() override
    {
        ASSERT_TRUE(VaultDatabase::createDirectoryForDatabaseIfNotExist());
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

    // Stores `plaintext` packed with `password` as the row's blob.
    void storePacked(const char *table, std::int64_t rowID, const VaultBytes &plaintext,
                     const char *password = kPassword) const
    {
        auto writer = NewCryptoObjectWithPassword(password);
        ASSERT_EQ(writer->packAndEncryptStream(plaintext.data(), plaintext.size()), 0);
        const VaultBytes &stream = writer->outputStream();
        ASSERT_EQ(ExecuteDatabaseStatementWithBlob(
                      db(),
                      CreateStringWithFormat("UPDATE %s SET packed_data=? WHERE id='%lld'", table,
                                             (long long)rowID),
                      stream.data(), stream.size()),
                  SQLITE_OK);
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
