#pragma once

// What the inspector tests share: an open vault of their own in the test's home folder,
// items made in it, the inspector's reports recorded, and fades that end at once.

#include "app/TLEditRecordDelegate.h"
#include "inspector/TLEditRecordController.h"
#include "inspector/TLWindowFader.h"
#include "vault/VaultCategory.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include <functional>
#include <sqlite3.h>

// Opens a new vault in the standard place (and removes the old one).
inline VaultDatabase &openFreshVault(const QString &password = QStringLiteral("test password"))
{
    VaultDatabase &db = *VaultDatabase::getInstance();
    db.closeDatabase();
    QDir(VaultDatabase::pathForDatabase()).removeRecursively();
    VaultDatabase::createDirectoryForDatabaseIfNotExist();
    if (db.openDatabase(VaultDatabase::pathForDatabaseFile(), password, VaultDatabase::OpenMode::CreateIfMissing) != 0)
        qFatal("cannot open a test vault");
    return db;
}

// Closes and opens the vault again, as a lock and unlock do.
inline void lockAndUnlock(VaultDatabase &db, const QString &password = QStringLiteral("test password"))
{
    db.closeDatabase();
    if (db.openDatabase(VaultDatabase::pathForDatabaseFile(), password) != 0)
        qFatal("cannot reopen the test vault");
}

inline qint64 addRecord(VaultDatabase &db, std::int32_t type, const QString &title = QStringLiteral("Item"),
                        const std::function<void(VaultRecord &)> &fill = {})
{
    auto record = VaultRecord::initNewRecordWithDatabase(&db, type);
    record->setTitle(title);
    if (fill)
        fill(*record);
    record->flush();
    return record->rowID();
}

inline qint64 addCategory(VaultDatabase &db, const QString &name, std::uint32_t color)
{
    auto category = VaultCategory::initNewCategoryWithDatabase(&db);
    category->setName(name);
    category->setColor(color);
    category->flush();
    return category->rowID();
}

// Makes the open vault refuse writes from now on (or accept them again).
inline void setVaultReadOnly(VaultDatabase &db, bool readOnly)
{
    const char *sql = readOnly ? "PRAGMA query_only = 1" : "PRAGMA query_only = 0";
    sqlite3_exec(db.sqlite3_db_handle(), sql, nullptr, nullptr, nullptr);
}

// Records what the inspector reports.
class RecordingEditDelegate final : public TLEditRecordDelegate
{
public:
    struct Saved
    {
        qint64 rowID;
        bool makeVisible;
        bool operator==(const Saved &o) const { return rowID == o.rowID && makeVisible == o.makeVisible; }
    };
    QList<Saved> saved;
    QList<qint64> categoryChanges, deletes, prints;
    QList<bool> visibility;

    void clear() { *this = RecordingEditDelegate(); }
    void editRecordItemSavedWithRowID(qint64 rowID, bool makeVisible) override { saved.append({rowID, makeVisible}); }
    void editRecordItemCategoryDidChangeToRowID(qint64 rowID) override { categoryChanges << rowID; }
    void editRecordDeleteItemWithRowID(qint64 rowID) override { deletes << rowID; }
    void editRecordPrintItemWithRowID(qint64 rowID) override { prints << rowID; }
    void editRecordWindowVisibilityDidChange(bool visible) override { visibility << visible; }
};

// The inspector with fades that end at once, showing nothing and reporting to `delegate`.
inline TLEditRecordController &resetInspector(RecordingEditDelegate &delegate)
{
    TLWindowFader::setDefaultDuration(0);
    TLEditRecordController &inspector = TLEditRecordController::defaultController();
    inspector.fader().setDuration(0);
    inspector.setDelegate(nullptr);
    inspector.loadNoRecord();
    inspector.setDelegate(&delegate);
    delegate.clear();
    return inspector;
}

// The inspector hidden, showing nothing, reporting to nobody: what a case leaves behind.
inline void closeInspector()
{
    TLEditRecordController &inspector = TLEditRecordController::defaultController();
    inspector.setDelegate(nullptr);
    inspector.loadNoRecord();
    inspector.hideHUDWindow();
}

// A control of the inspector's current form by name.
template <typename T = QLineEdit>
T *formControl(TLEditRecordController &inspector, const char *name)
{
    return inspector.window()->findChild<T *>(QString::fromLatin1(name));
}

inline double modifiedDateOf(VaultDatabase &db, qint64 rowID) { return VaultRecord(&db, rowID).modifiedDate(); }
