#pragma once

// What the item-list tests share: the shared vault opened on a fresh file, items made in it,
// a list inside a shown scroll area, and a delegate that records what the list tells it.

#include "mainwindow/TLMainWindowListView.h"
#include "mainwindow/TLMainWindowListViewDelegate.h"
#include "vault/VaultCategory.h"
#include "vault/VaultDatabase.h"
#include "vault/VaultRecord.h"
#include "widgets/HUDBlkScroller.h"

#include <QDir>
#include <QFile>
#include <QScrollArea>
#include <QTest>

#include <sqlite3.h>

#include <functional>
#include <memory>

// The shared vault on a new file for as long as it lives.
struct ListTestVault
{
    ListTestVault()
    {
        VaultDatabase *db = VaultDatabase::getInstance();
        db->closeDatabase();
        VaultDatabase::createDirectoryForDatabaseIfNotExist();
        QFile::remove(VaultDatabase::pathForDatabaseFile());
        if (db->openDatabase(VaultDatabase::pathForDatabaseFile(), QStringLiteral("list test"),
                             VaultDatabase::OpenMode::CreateIfMissing) != 0)
            qFatal("cannot open the test vault");
    }
    ~ListTestVault() { VaultDatabase::getInstance()->closeDatabase(); }

    // A new item of `type`, set up by `fill`; its row id.
    static std::int64_t add(std::int32_t type, const QString &title, std::int32_t color = 0,
                            const std::function<void(VaultRecord &)> &fill = {},
                            std::int64_t category = 0)
    {
        auto record = VaultRecord::initNewRecordWithDatabase(VaultDatabase::getInstance(), type);
        record->setTitle(title);
        record->setColor(color);
        record->setCategoryRowID(category);
        if (fill)
            fill(*record);
        record->flush();
        return record->rowID();
    }

    // Whether the vault still holds a readable item (or category) with this row id.
    template <typename Row = VaultRecord>
    static bool holds(std::int64_t rowID)
    {
        try {
            Row row(VaultDatabase::getInstance(), rowID);
            return true;
        } catch (const std::exception &) {
            return false;
        }
    }

    // Replaces the row's stored blob by bytes that do not decrypt.
    static void damage(std::int64_t rowID)
    {
        const QByteArray sql = QByteArray("UPDATE record SET packed_data=x'00112233445566778899aabbccddeeff' WHERE id=")
                               + QByteArray::number(rowID);
        sqlite3_exec(VaultDatabase::getInstance()->sqlite3_db_handle(), sql.constData(), nullptr, nullptr, nullptr);
    }

    // Makes the vault refuse to delete the row.
    static void keep(std::int64_t rowID)
    {
        const QByteArray sql = QByteArray("CREATE TRIGGER keep") + QByteArray::number(rowID)
                               + " BEFORE DELETE ON record WHEN old.id=" + QByteArray::number(rowID)
                               + " BEGIN SELECT RAISE(ABORT, 'kept'); END";
        sqlite3_exec(VaultDatabase::getInstance()->sqlite3_db_handle(), sql.constData(), nullptr, nullptr, nullptr);
    }
};

// Counts each message of the list.
class RecordingListDelegate : public TLMainWindowListViewDelegate,
                              public TLMainWindowListViewDeleteKeyDelegate,
                              public TLMainWindowListViewCmdPlusAKeyDelegate
{
public:
    int selectionChanges = 0, clicks = 0, enters = 0, deletes = 0, selectAlls = 0;
    QList<QStringList> drops;

    void mainWindowListViewSelectionDidChange(TLMainWindowListView &) override { ++selectionChanges; }
    void mainWindowListViewMouseDidClick(TLMainWindowListView &) override { ++clicks; }
    void mainWindowListViewEnterKeyPressed(TLMainWindowListView &) override { ++enters; }
    void mainWindowListViewDidReceiveDragWithFilenames(const QStringList &files) override { drops << files; }
    void mainWindowListViewDeleteKeyPressed(TLMainWindowListView &) override { ++deletes; }
    void mainWindowListViewCmdPlusAKeyPressed(TLMainWindowListView &) override { ++selectAlls; }
};

// A list in a shown scroll area of the given size, as its pane sets it up.
struct ListInScrollArea
{
    explicit ListInScrollArea(int width = 600, int height = 400)
    {
        area.setFrameShape(QFrame::NoFrame);
        area.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area.setVerticalScrollBar(new HUDBlkScroller(Qt::Vertical));
        list = new TLMainWindowListView;
        list->setScrollView(&area);
        area.setWidget(list);
        // Like the pane's scroll area, nothing under the list but what the window draws.
        area.viewport()->setAutoFillBackground(false);
        list->setAutoFillBackground(false);
        area.resize(width, height);
        area.show();
        list->updateFrameSize();
    }
    void resize(int width, int height)
    {
        area.resize(width, height);
        list->updateFrameSize();
        list->repositionAllItems();
    }
    QStringList titles(bool visibleOnly = true) const
    {
        QStringList out;
        for (const ListViewItem &item : list->items())
            if (!visibleOnly || ListViewItemIsVisible(item))
                out << item.title;
        return out;
    }
    QScrollArea area;
    TLMainWindowListView *list = nullptr;
};
