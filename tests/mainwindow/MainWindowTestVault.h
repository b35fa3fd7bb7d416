#pragma once

// A real temporary vault for the main-window tests: opened on the shared database object,
// filled by the test through the storage classes, closed again at the end.

#include "vault/VaultCategory.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"

#include <QDir>

#include <cstdint>

struct MainWindowTestVault
{
    MainWindowTestVault()
    {
        database()->closeDatabase();
        QDir(VaultDatabase::pathForDatabase()).removeRecursively();
        VaultDatabase::createDirectoryForDatabaseIfNotExist();
        opened = database()->openDatabase(VaultDatabase::pathForDatabaseFile(), QStringLiteral("correct horse"),
                                          VaultDatabase::OpenMode::CreateIfMissing) == 0;
    }
    ~MainWindowTestVault() { database()->closeDatabase(); }

    static VaultDatabase *database() { return VaultDatabase::getInstance(); }

    std::int64_t addCategory(const QString &name, std::uint32_t color) const
    {
        auto category = VaultCategory::initNewCategoryWithDatabase(database());
        category->setName(name);
        category->setColor(color);
        category->flush();
        return category->rowID();
    }
    std::int64_t addItem(std::int64_t categoryRowID, std::int32_t type = 0) const
    {
        auto record = VaultRecord::initNewRecordWithDatabase(database(), type);
        record->setCategoryRowID(categoryRowID);
        record->flush();
        return record->rowID();
    }

    bool opened = false;
};
