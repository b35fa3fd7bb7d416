#pragma once

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;
class VaultDatabase;

// What the item pane asks of the application: the commands its buttons, keys and drops
// start. The default forwards to the application controller; tests give the pane their own.
class TLListPaneCommands
{
public:
    virtual ~TLListPaneCommands() = default;
    virtual bool inModalMode() const = 0;
    virtual bool isApplicationActive() const = 0;
    virtual void createItem() = 0;
    virtual void createCategory() = 0;
    virtual void removeCategory() = 0;
    virtual void removeSelectedListViewItems() = 0;
    virtual void showItemInspector() = 0;
    // A new item of `type` in the category on show; its row id, 0 when none was stored.
    virtual std::int64_t createNewRecordWithType(std::int32_t type, bool showItemInspector) = 0;
    // A beep, for a drop that cannot be taken now.
    virtual void beep() = 0;

    // The application controller's commands.
    static TLListPaneCommands &application();
};

// One operation that adds dropped files to a new box item on a worker, with its progress,
// conflict and error sheets on `modalWindow`. The pane makes one per drop and keeps it until
// it reports its end.
class TLListPaneBoxOperation
{
public:
    virtual ~TLListPaneBoxOperation() = default;
    // Starts the operation: true when it runs, after which `willEnd` is called once on the
    // main thread as it ends (a failure's error sheet shown by the operation itself).
    virtual bool startAddFilesOperation(VaultDatabase *database, std::int64_t recordRowID,
                                        const QStringList &files, QWidget *modalWindow,
                                        std::function<void()> willEnd) = 0;

    // Makes the operation of a drop: by default one on the box controller; tests put their
    // own (an empty factory makes none).
    using Factory = std::function<std::unique_ptr<TLListPaneBoxOperation>()>;
    static void setFactory(Factory factory);
    // The default: operations on the box controller.
    static Factory boxControllerFactory();
    static std::unique_ptr<TLListPaneBoxOperation> make();
};
